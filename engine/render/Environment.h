#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// The light and air of a scene: sky, sun, ambient light and fog. A scene
// without one gets a clear afternoon.
class Environment : public Component {
public:
    std::string_view className() const override { return "Environment"; }
    Color skyTop{0.26f, 0.52f, 0.86f};
    Color skyHorizon{0.74f, 0.86f, 0.96f};
    Color ground{0.42f, 0.44f, 0.40f};       // ambient light from below
    Color sunColor{1.0f, 0.95f, 0.84f};
    float sunIntensity = 1.0f;
    vec3 sunDirection{-0.45f, -0.8f, -0.35f};  // the way the light travels, world space
    float ambient = 0.55f;                    // strength of the sky's fill light
    float fogStart = 0.35f;                   // fraction of the draw distance where fog begins
    // A scene on a small stage can keep the sun's shadows to it, sharp:
    // the shadow map then covers shadowReach metres round shadowCentre
    // (0: the renderer's own reach round the view).
    vec3 shadowCentre{0.0f};
    float shadowReach = 0.0f;
};

}  // namespace eng
