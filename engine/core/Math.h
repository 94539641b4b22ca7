#pragma once

// World convention: right-handed, +Y up, an object's forward is -Z and its
// right is +X (as OpenGL and glm::quatLookAt). Angles in the API are degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// A colour of 0..1 components with alpha, as materials, vertices and UI
// graphics take it.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
};

// Euler angles in degrees, applied Z, then X, then Y (yaw last), as a scene
// editor shows them.
quat quatFromEulerDegrees(vec3 eulerDeg);
vec3 eulerDegreesFromQuat(const quat& q);

}  // namespace eng
