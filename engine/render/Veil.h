#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace eng {

// A plain colour laid over the whole screen. Blending it over every pixel
// costs a software rasteriser as much as a tenth of a frame; folded into
// the shaders of what lies beneath, it costs nothing: a pixel x (colour
// premultiplied by its alpha) becomes add + (1 - cover) * x.
struct Veil {
    vec3 add{0.0f};
    float cover = 0.0f;

    static Veil of(Color c) {
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        return {vec3(c.r, c.g, c.b) * a, a};
    }
    // This veil with `later` laid over it.
    Veil then(const Veil& later) const {
        return {later.add + (1.0f - later.cover) * add, 1.0f - (1.0f - later.cover) * (1.0f - cover)};
    }
    // As the shaders take it; all zero (the default of an unset uniform) is no veil.
    vec4 uniform() const { return vec4(add, cover); }
    vec3 over(vec3 x) const { return add + (1.0f - cover) * x; }
    friend bool operator==(const Veil&, const Veil&) = default;
};

}  // namespace eng
