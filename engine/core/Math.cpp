#include "engine/core/Math.h"

#include <cmath>

namespace eng {

namespace {
// glm::angleAxis, without the sine and cosine of a zero angle (most joints
// turn about one or two axes): the same quaternion to the bit, the zero's
// sign included.
quat turnAbout(float angle, vec3 axis) {
    if (angle == 0.0f) return quat(1.0f, axis * (angle * 0.5f));
    return glm::angleAxis(angle, axis);
}
}  // namespace

quat quatFromEulerDegrees(vec3 e) {
    vec3 r = glm::radians(e);
    quat qx = turnAbout(r.x, vec3(1, 0, 0));
    quat qy = turnAbout(r.y, vec3(0, 1, 0));
    quat qz = turnAbout(r.z, vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

vec3 eulerDegreesFromQuat(const quat& qIn) {
    // Inverse of qy * qx * qz: R = Ry Rx Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; element (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    vec3 d = glm::degrees(vec3(x, y, z));
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(d.x), wrap(d.y), wrap(d.z)};
}

}  // namespace eng
