// The cab from the driver's seat: what the driver's view has in front.
#include <cmath>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/Models.h"

namespace game::models {

namespace {
const Color kDash{0.2f, 0.21f, 0.24f};
const Color kDashTop{0.13f, 0.13f, 0.15f};
const Color kTrim{0.32f, 0.33f, 0.37f};
const Color kWheel{0.06f, 0.06f, 0.07f};
const Color kDialFace{0.92f, 0.93f, 0.9f};
const Color kGlass{0.45f, 0.55f, 0.65f};
}  // namespace

vec3 cabMirror(const CabShape& s, float side) {
    return {side < 0 ? s.left - 0.4f : s.right + 0.4f, s.mirrorY, -s.screen - 0.15f};
}

void buildCab(eng::GameObject& cab, const CabShape& s) {
    eng::MeshBuilder m;
    const float w = s.right - s.left, mid = (s.left + s.right) * 0.5f, z0 = -s.screen;
    // The dashboard from wall to wall, its top falling away from the screen.
    m.box({mid, s.dash - 0.3f, z0 + 0.35f}, {w, 0.6f, 0.7f}, kDash);
    m.box({mid, s.dash + 0.01f, z0 + 0.3f}, {w, 0.04f, 0.6f}, kDashTop);
    // The hood over the driver's gauges and the two dials under it.
    m.box({0.0f, s.dash + 0.08f, z0 + 0.62f}, {0.62f, 0.12f, 0.22f}, kDashTop);
    for (float x : {-0.14f, 0.14f}) {
        m.disc({x, s.dash + 0.01f, z0 + 0.735f}, glm::normalize(vec3(0, 0.35f, 1)), 0.085f, 16, kDialFace);
        m.box({x + 0.02f, s.dash + 0.02f, z0 + 0.74f}, {0.06f, 0.008f, 0.004f}, {0.85f, 0.15f, 0.1f});
    }
    // The wheel, leaning back towards the driver.
    const vec3 hub(0.0f, s.dash - 0.04f, -0.82f);
    const eng::quat lean = eng::quatFromEulerDegrees({-55, 0, 0});
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16.0f;
        const vec3 at = hub + lean * vec3(std::cos(a) * 0.21f, std::sin(a) * 0.21f, 0.0f);
        m.box(at, {0.035f, 0.035f, 0.035f}, kWheel, lean * eng::quatFromEulerDegrees({0, 0, glm::degrees(a)}));
    }
    m.cylinderAlong(hub, lean * vec3(0, 0, 1), 0.06f, 0.05f, 10, kTrim);
    for (float a : {0.0f, 3.14159f, 4.712f})
        m.box(hub + lean * vec3(std::cos(a) * 0.11f, std::sin(a) * 0.11f, 0.0f), {0.2f, 0.03f, 0.02f}, kWheel,
              lean * eng::quatFromEulerDegrees({0, 0, glm::degrees(a)}));
    m.cylinderAlong(hub + lean * vec3(0, 0, 0.25f), lean * vec3(0, 0, 1), 0.035f, 0.45f, 8, kDash);
    // Ticket machine on the right of the wheel.
    m.box({0.55f, s.dash + 0.1f, z0 + 0.85f}, {0.3f, 0.2f, 0.22f}, kTrim);
    m.box({0.55f, s.dash + 0.16f, z0 + 0.962f}, {0.2f, 0.07f, 0.01f}, {0.2f, 0.6f, 0.35f});
    // Pillars at the windscreen's sides, the roof's edge over it, the side
    // windows' sills.
    for (float x : {s.left + 0.05f, s.right - 0.05f})
        m.box({x, (s.dash + s.roof) * 0.5f, z0 + 0.02f}, {0.08f, s.roof - s.dash + 0.1f, 0.1f}, kTrim,
              eng::quatFromEulerDegrees({-12, 0, 0}));
    m.box({mid, s.roof + 0.1f, z0 + 0.5f}, {w, 0.22f, 1.2f}, kTrim);
    m.box({mid, s.roof - 0.02f, z0 + 0.04f}, {w, 0.06f, 0.1f}, kDash);
    for (float x : {s.left + 0.03f, s.right - 0.03f})
        m.box({x, s.dash - 0.02f, z0 + 1.2f}, {0.06f, 0.06f, 2.4f}, kTrim);
    // Wipers resting on the screen's foot, outside.
    for (float x : {mid - 0.5f, mid + 0.45f})
        m.box({x, s.dash + 0.03f, z0 - 0.08f}, {0.8f, 0.025f, 0.025f}, kWheel, eng::quatFromEulerDegrees({0, 0, 6}));
    // The mirrors on their arms.
    for (float side : {-1.0f, 1.0f}) {
        const vec3 g = cabMirror(s, side);
        const float wall = side < 0 ? s.left : s.right;
        m.box({(wall + g.x) * 0.5f, s.mirrorY + 0.2f, g.z + 0.05f}, {std::abs(g.x - wall), 0.035f, 0.035f}, kWheel);
        m.box(g, {0.07f, 0.44f, 0.22f}, kWheel);
        m.box(g + vec3(0, 0, 0.04f), {0.055f, 0.38f, 0.18f}, kGlass);
    }
    auto* r = cab.getComponent<eng::MeshRenderer>();
    if (!r) r = &cab.addComponent<eng::MeshRenderer>();
    r->mesh = m.build("cab");
    r->castShadows = false;
    // The shell's shade falls on it; a little light of its own keeps the
    // dashboard from being a black slab.
    r->material.emissive = 0.3f;
}

}  // namespace game::models
