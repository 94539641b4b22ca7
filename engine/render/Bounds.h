#pragma once

// Boxes against the view: what the world renderer culls by.

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace eng {

// Frustum planes (a, b, c, d with the normal pointing inwards) of a
// view-projection matrix.
struct Frustum {
    std::array<vec4, 6> planes;
    explicit Frustum(const mat4& m) {
        mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (vec4& p : planes) p /= glm::length(vec3(p));
    }
    bool visible(vec3 mn, vec3 mx) const {
        for (const vec4& p : planes) {
            vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
            if (glm::dot(vec3(p), v) + p.w < 0) return false;
        }
        return true;
    }
};

// The world-space box around a local box taken through m.
inline void worldBounds(const mat4& m, vec3 mn, vec3 mx, vec3& outMin, vec3& outMax) {
    vec3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
    vec3 wc = vec3(m * vec4(c, 1.0f));
    vec3 we(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) we[i] += std::abs(m[j][i]) * e[j];
    outMin = wc - we;
    outMax = wc + we;
}

inline float distanceToBox(vec3 p, vec3 mn, vec3 mx) {
    vec3 d = glm::max(glm::max(mn - p, p - mx), vec3(0.0f));
    return glm::length(d);
}

}  // namespace eng
