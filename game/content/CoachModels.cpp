// The six coaches: shells, wheels, doors, lamps and camera poses.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "game/content/Sounds.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshRenderer;

namespace {

// Length, colour and shape tell the six apart at a glance: a short white
// city bus up to a long black luxury coach.
const std::array<CoachSpec, kCoachCount> kCoaches{{
    {"City Hopper", 10.6f, 2.50f, 3.05f, 0.50f, -3.05f, 2.55f, 0.0f, 2.05f, -4.35f, 1.05f, 2.15f,
     {0.95f, 0.95f, 0.93f}, {0.10f, 0.45f, 0.85f}, {0.20f, 0.22f, 0.25f}, 0},
    {"Metro Line", 11.4f, 2.52f, 3.15f, 0.50f, -3.30f, 2.90f, 0.0f, 2.05f, -4.75f, 1.05f, 2.15f,
     {0.98f, 0.74f, 0.10f}, {0.15f, 0.15f, 0.18f}, {0.25f, 0.25f, 0.28f}, 1},
    {"Regional", 12.0f, 2.55f, 3.35f, 0.52f, -3.55f, 3.10f, 0.0f, 2.08f, -5.05f, 1.00f, 2.20f,
     {0.18f, 0.62f, 0.36f}, {0.96f, 0.96f, 0.94f}, {0.22f, 0.24f, 0.24f}, 2},
    {"Intercity", 12.6f, 2.55f, 3.60f, 0.53f, -3.75f, 2.70f, 3.95f, 2.08f, -5.40f, 1.00f, 2.25f,
     {0.82f, 0.14f, 0.14f}, {0.80f, 0.82f, 0.85f}, {0.18f, 0.18f, 0.20f}, 3},
    {"Skyliner", 13.1f, 2.55f, 3.95f, 0.54f, -3.95f, 2.85f, 4.10f, 2.08f, -5.65f, 1.00f, 2.25f,
     {0.10f, 0.20f, 0.48f}, {0.95f, 0.74f, 0.22f}, {0.12f, 0.14f, 0.20f}, 4},
    {"Royal Express", 13.6f, 2.55f, 3.75f, 0.54f, -4.15f, 3.00f, 4.25f, 2.08f, -5.90f, 1.00f, 2.25f,
     {0.09f, 0.09f, 0.11f}, {0.55f, 0.28f, 0.75f}, {0.75f, 0.76f, 0.80f}, 5},
}};

const Color kGlass{0.16f, 0.23f, 0.32f};
const Color kGlassLight{0.30f, 0.42f, 0.55f};
const Color kRubber{0.07f, 0.07f, 0.08f};
const Color kDarkTrim{0.14f, 0.14f, 0.16f};
const Color kChrome{0.78f, 0.80f, 0.83f};
const Color kInterior{0.05f, 0.05f, 0.06f};

constexpr float kFloor = 0.34f;  // underside of the body above the road

eng::GameObject& part(eng::GameObject& parent, std::string name, eng::MeshPtr mesh, Color tint = Color::white(),
                      float glow = 0.0f, bool flat = true) {
    eng::GameObject& g = parent.addChild(std::move(name));
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.color = tint;
    r.material.emissive = glow;
    r.material.flatShaded = flat;
    return g;
}

// Side silhouette (z, y) of a coach: where the windscreen leans back and
// how the roof meets the rear.
std::vector<vec2> profile(const CoachSpec& s) {
    float zf = -s.length * 0.5f, zr = s.length * 0.5f, H = s.height;
    float lean = std::array<float, 6>{0.12f, 0.25f, 0.55f, 0.45f, 0.30f, 0.95f}[std::size_t(s.shape)];
    float screenBase = std::array<float, 6>{1.05f, 1.0f, 1.05f, 1.25f, 1.1f, 0.95f}[std::size_t(s.shape)];
    std::vector<vec2> p;
    p.push_back({zf, kFloor});
    p.push_back({zr, kFloor});
    p.push_back({zr, H - 0.25f});
    p.push_back({zr - 0.25f, H});
    p.push_back({zf + lean + 0.2f, H});
    p.push_back({zf + lean, H - 0.12f});
    p.push_back({zf + 0.04f, screenBase});
    return p;
}

// The height of the front face at y: its z (the front leans back).
float frontZ(const CoachSpec& s, float y) {
    auto p = profile(s);
    vec2 a = p[6], b = p[5];  // windscreen base to top
    if (y <= a.y) return p[0].x + (a.x - p[0].x) * (y - kFloor) / std::max(a.y - kFloor, 0.01f);
    float t = std::clamp((y - a.y) / std::max(b.y - a.y, 0.01f), 0.0f, 1.0f);
    return a.x + (b.x - a.x) * t;
}

void halfDisc(MeshBuilder& mb, vec3 c, float side, float r, Color col) {
    // A wheel arch: the upper half of a disc on the side face (+X or -X).
    std::vector<vec3> ring;
    const int seg = 10;
    for (int i = 0; i <= seg; ++i) {
        float a = float(M_PI) * float(i) / float(seg);
        ring.push_back(c + vec3(0, std::sin(a) * r, std::cos(a) * r));
    }
    // Seen from its side the arc must run counter-clockwise.
    if (side > 0) std::reverse(ring.begin(), ring.end());
    mb.polygon(ring, col);
}

}  // namespace

const CoachSpec& coachSpec(int busIndex) { return kCoaches[std::size_t(std::clamp(busIndex, 0, kCoachCount - 1))]; }

std::vector<vec3> wheelPositions(int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    float x = s.track * 0.5f, y = s.wheelRadius;
    std::vector<vec3> w{{-x, y, s.frontAxle}, {x, y, s.frontAxle}, {-x, y, s.rearAxle}, {x, y, s.rearAxle}};
    if (s.tagAxle != 0.0f) {
        w.push_back({-x, y, s.tagAxle});
        w.push_back({x, y, s.tagAxle});
    }
    return w;
}

vec3 doorPosition(int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    return {s.width * 0.5f + 0.015f, kFloor + 0.02f, s.doorZ};
}

vec3 doorStep(int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    return {s.width * 0.5f + 0.6f, 0.0f, s.doorZ};
}

void buildCoachModel(eng::GameObject& body, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    const float W = s.width, hw = W * 0.5f, L = s.length, zf = -L * 0.5f, zr = L * 0.5f, H = s.height;
    MeshBuilder mb;
    mb.extrudeX(profile(s), -hw, hw, s.body);

    // Window bands on both sides, broken by pillars; the door's side keeps
    // its first bay for the door.
    auto band = [&](float y0, float y1, float zStart, float zEnd, float pitch) {
        for (float side : {-1.0f, 1.0f}) {
            float x = side * (hw + 0.012f);
            float zs = zStart;
            if (side > 0) zs = std::max(zStart, s.doorZ + s.doorWidth * 0.5f + 0.25f);
            mb.box({x, (y0 + y1) * 0.5f, (zs + zEnd) * 0.5f}, {0.02f, y1 - y0, zEnd - zs}, kGlass);
            for (float z = zEnd; z > zs + 0.3f; z -= pitch)
                mb.box({x + side * 0.006f, (y0 + y1) * 0.5f, z}, {0.02f, y1 - y0 + 0.02f, 0.12f}, s.body);
            mb.box({x + side * 0.006f, (y0 + y1) * 0.5f, zs}, {0.02f, y1 - y0 + 0.02f, 0.12f}, s.body);
        }
    };
    float winTop = H - 0.32f;
    float zStart = zf + 1.25f + (s.shape == 5 ? 0.6f : 0.0f);
    if (s.shape == 4) {
        band(1.30f, 1.95f, zStart, zr - 0.5f, 1.45f);
        band(2.35f, winTop, zStart - 0.2f, zr - 0.5f, 1.45f);
    } else if (s.shape == 3) {
        band(1.75f, winTop, zStart, zr - 0.55f, 1.55f);
    } else {
        band(s.shape == 0 ? 1.15f : 1.35f, winTop, zStart, zr - 0.45f, s.shape == 0 ? 1.25f : 1.5f);
    }
    // The driver's side window and the one beside the door.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (hw + 0.012f);
        float z0 = frontZ(s, 1.6f) + 0.15f;
        float z1 = side > 0 ? s.doorZ - s.doorWidth * 0.5f - 0.08f : zStart - 0.15f;
        if (z1 > z0 + 0.2f) mb.box({x, (1.25f + winTop) * 0.5f, (z0 + z1) * 0.5f}, {0.02f, winTop - 1.25f, z1 - z0}, kGlass);
    }
    // The door opening behind the leaves.
    mb.box({hw + 0.008f, kFloor + s.doorHeight * 0.5f + 0.02f, s.doorZ}, {0.02f, s.doorHeight + 0.06f, s.doorWidth + 0.1f},
           kInterior);

    // Stripe along the sides and across the back.
    float stripeY = s.shape == 3 ? 1.45f : 1.0f;
    mb.box({0, stripeY, 0.25f}, {W + 0.035f, 0.16f, L - 1.0f}, s.stripe);
    if (s.shape >= 2) mb.box({0, stripeY - 0.24f, 0.25f}, {W + 0.035f, 0.05f, L - 1.0f}, s.stripe);

    // Windscreen on the leaning front face.
    {
        auto p = profile(s);
        vec2 a = p[6], b = p[5];
        vec2 d = glm::normalize(b - a);
        vec2 n(-d.y, d.x);  // outward in (z, y): towards -z
        if (n.x > 0) n = -n;
        float inset = 0.18f;
        vec2 a2 = a + d * 0.08f + n * 0.012f, b2 = b - d * 0.06f + n * 0.012f;
        mb.quad({hw - inset, a2.y, a2.x}, {-hw + inset, a2.y, a2.x}, {-hw + inset, b2.y, b2.x}, {hw - inset, b2.y, b2.x},
                kGlass);
        // Wipers rest at the bottom of the screen.
        mb.box({-0.45f, a2.y + 0.06f, a2.x - 0.01f}, {0.8f, 0.03f, 0.03f}, kDarkTrim);
        mb.box({0.45f, a2.y + 0.06f, a2.x - 0.01f}, {0.8f, 0.03f, 0.03f}, kDarkTrim);
    }
    // Rear window and engine grille.
    mb.quad({-hw + 0.25f, H - 1.05f, zr + 0.012f}, {hw - 0.25f, H - 1.05f, zr + 0.012f}, {hw - 0.25f, H - 0.4f, zr + 0.012f},
            {-hw + 0.25f, H - 0.4f, zr + 0.012f}, kGlass);
    for (int i = 0; i < 5; ++i)
        mb.box({0, 0.62f + 0.09f * float(i), zr + 0.01f}, {W * 0.55f, 0.04f, 0.02f}, kDarkTrim);

    // Bumpers, skirts, wheel arches.
    mb.box({0, kFloor + 0.16f, frontZ(s, 0.5f) - 0.06f}, {W + 0.02f, 0.32f, 0.14f}, s.trim);
    mb.box({0, kFloor + 0.16f, zr + 0.06f}, {W + 0.02f, 0.32f, 0.14f}, s.trim);
    mb.box({0, kFloor + 0.06f, 0.0f}, {W + 0.03f, 0.12f, L - 0.6f}, s.trim);
    for (vec3 wp : wheelPositions(busIndex)) {
        float side = wp.x < 0 ? -1.0f : 1.0f;
        halfDisc(mb, {side * (hw + 0.02f), kFloor - 0.02f, wp.z}, side, s.wheelRadius + 0.12f, kInterior);
    }

    // Lamp housings (the lamps themselves light up in their groups).
    float fz = frontZ(s, 0.72f) - 0.015f;
    for (float side : {-1.0f, 1.0f}) {
        mb.box({side * (hw - 0.42f), 0.72f, fz}, {0.52f, 0.24f, 0.04f}, kChrome);
        mb.box({side * (hw - 0.42f), 0.72f, fz - 0.01f}, {0.44f, 0.16f, 0.03f}, {0.85f, 0.86f, 0.82f});
        mb.box({side * (hw - 0.12f), 0.72f, fz - 0.01f}, {0.14f, 0.16f, 0.03f}, {0.75f, 0.55f, 0.25f});
        mb.box({side * (hw - 0.25f), 1.0f, zr + 0.02f}, {0.24f, 0.4f, 0.03f}, {0.45f, 0.06f, 0.06f});
        mb.box({side * (hw - 0.25f), 0.7f, zr + 0.02f}, {0.24f, 0.14f, 0.03f}, {0.55f, 0.35f, 0.1f});
        mb.box({side * (hw - 0.58f), 0.75f, zr + 0.02f}, {0.18f, 0.14f, 0.03f}, {0.75f, 0.75f, 0.75f});
        // Mirrors on arms.
        float mz = frontZ(s, H - 0.6f);
        mb.box({side * (hw + 0.18f), H - 0.55f, mz - 0.25f}, {0.36f, 0.04f, 0.04f}, kDarkTrim);
        mb.box({side * (hw + 0.34f), H - 0.95f, mz - 0.32f}, {0.06f, 0.42f, 0.2f}, kDarkTrim);
        mb.box({side * (hw + 0.37f), H - 0.95f, mz - 0.32f}, {0.02f, 0.36f, 0.16f}, kGlassLight);
    }
    // Roof pod (air conditioning) and, on the coaches, a roof line.
    mb.box({0, H + 0.09f, 0.6f}, {W * 0.62f, 0.18f, std::min(3.2f, L * 0.3f)}, s.shape == 5 ? s.stripe : kChrome);
    if (s.shape >= 2) mb.box({0, H - 0.2f, 0.25f}, {W + 0.03f, 0.05f, L - 1.2f}, s.stripe);

    auto& renderer = body.addComponent<MeshRenderer>();
    renderer.mesh = mb.build(std::string(s.name));

    // The destination sign glows orange above the windscreen.
    float signY = H - 0.28f;
    float sz = frontZ(s, signY) - 0.03f;
    MeshBuilder sign;
    sign.box({0, signY, sz}, {W - 0.7f, 0.2f, 0.03f}, {1.0f, 0.62f, 0.12f});
    part(body, "Destination sign", sign.build("destination sign"), Color::white(), 0.85f);
}

void buildWheelModel(eng::GameObject& wheel, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    const float r = s.wheelRadius, w = 0.32f;
    MeshBuilder mb;
    mb.cylinderAlong({0, 0, 0}, {1, 0, 0}, r, w, 16, kRubber);
    for (float side : {-1.0f, 1.0f}) {
        vec3 n(side, 0, 0);
        vec3 c(side * (w * 0.5f + 0.002f), 0, 0);
        mb.disc(c, n, r * 0.66f, 14, kChrome);
        mb.disc(c + n * 0.004f, n, r * 0.24f, 10, {0.35f, 0.36f, 0.38f});
        // Five spokes: a turning wheel shows it.
        for (int i = 0; i < 5; ++i) {
            float a = float(i) * 2.0f * float(M_PI) / 5.0f;
            eng::quat q = glm::angleAxis(a, vec3(1, 0, 0));
            mb.box(c + n * 0.01f + q * vec3(0, r * 0.42f, 0), {0.02f, r * 0.34f, 0.07f}, {0.30f, 0.31f, 0.33f}, q);
        }
    }
    auto& renderer = wheel.addComponent<MeshRenderer>();
    renderer.mesh = mb.build("wheel");
    renderer.material.flatShaded = false;
}

void buildDoorModel(eng::GameObject& door, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    const float half = s.doorWidth * 0.5f, h = s.doorHeight;
    auto leaf = [&](std::string name, float hingeZ, float dir) -> eng::GameObject& {
        eng::GameObject& hinge = door.addChild(std::move(name));
        hinge.transform().setLocalPosition({0, 0, hingeZ});
        MeshBuilder mb;
        float zc = dir * half * 0.5f;
        mb.box({0.0f, h * 0.5f, zc}, {0.04f, h, half - 0.01f}, s.body);
        mb.box({0.015f, h * 0.58f, zc}, {0.03f, h * 0.72f, half - 0.12f}, kGlass);
        mb.box({0.04f, h * 0.45f, dir * (half - 0.08f)}, {0.03f, 0.5f, 0.03f}, kChrome);
        auto& r = hinge.addComponent<MeshRenderer>();
        r.mesh = mb.build("door leaf");
        return hinge;
    };
    leaf("Leaf front", -half, 1.0f);
    leaf("Leaf rear", half, -1.0f);
    if (!door.getComponent<eng::Animator>()) door.addComponent<eng::Animator>();
    if (!door.getComponent<DoorMotion>()) {
        auto& motion = door.addComponent<DoorMotion>();
        auto& hiss = door.addChild("Door Sound").addComponent<eng::AudioSource>();
        hiss.clip = sounds::Door;
        auto& steps = door.addChild("Footsteps").addComponent<eng::AudioSource>();
        steps.clip = sounds::Footsteps;
        steps.loop = true;
        steps.volume = 0.6f;
        motion.doorSound = &hiss;
        motion.footsteps = &steps;
    }
}

namespace {
void lamp(eng::GameObject& group, std::string name, vec3 pos, vec3 size, Color c) {
    eng::GameObject& g = group.addChild(std::move(name));
    g.transform().setLocalPosition(pos);
    MeshBuilder mb;
    mb.box({0, 0, 0}, size, c);
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = mb.build("lamp");
    r.material.emissive = 1.0f;
    r.castShadows = false;
}
const Color kHeadlight{1.0f, 0.96f, 0.82f};
const Color kBrake{1.0f, 0.07f, 0.05f};
const Color kReverse{0.95f, 0.97f, 1.0f};
const Color kAmber{1.0f, 0.58f, 0.05f};
}  // namespace

void buildHeadlights(eng::GameObject& group, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    float hw = s.width * 0.5f, z = frontZ(s, 0.72f) - 0.04f;
    lamp(group, "Headlight left", {-(hw - 0.42f), 0.72f, z}, {0.44f, 0.16f, 0.03f}, kHeadlight);
    lamp(group, "Headlight right", {hw - 0.42f, 0.72f, z}, {0.44f, 0.16f, 0.03f}, kHeadlight);
}

void buildBrakeLights(eng::GameObject& group, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    float hw = s.width * 0.5f, z = s.length * 0.5f + 0.04f;
    lamp(group, "Brake light left", {-(hw - 0.25f), 1.0f, z}, {0.24f, 0.4f, 0.03f}, kBrake);
    lamp(group, "Brake light right", {hw - 0.25f, 1.0f, z}, {0.24f, 0.4f, 0.03f}, kBrake);
    lamp(group, "Brake light high", {0, s.height - 0.2f, z - 0.02f}, {0.6f, 0.08f, 0.03f}, kBrake);
}

void buildReverseLights(eng::GameObject& group, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    float hw = s.width * 0.5f, z = s.length * 0.5f + 0.04f;
    lamp(group, "Reversing light left", {-(hw - 0.58f), 0.75f, z}, {0.18f, 0.14f, 0.03f}, kReverse);
    lamp(group, "Reversing light right", {hw - 0.58f, 0.75f, z}, {0.18f, 0.14f, 0.03f}, kReverse);
}

void buildIndicators(eng::GameObject& group, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    float hw = s.width * 0.5f, zf = frontZ(s, 0.72f) - 0.04f, zr = s.length * 0.5f + 0.04f;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        eng::GameObject& g = group.addChild(i == 0 ? "Left" : "Right");
        lamp(g, "Front", {side * (hw - 0.12f), 0.72f, zf}, {0.14f, 0.16f, 0.03f}, kAmber);
        lamp(g, "Rear", {side * (hw - 0.25f), 0.7f, zr}, {0.24f, 0.14f, 0.03f}, kAmber);
        lamp(g, "Side", {side * (hw + 0.025f), 1.0f, s.frontAxle + 1.1f}, {0.03f, 0.08f, 0.22f}, kAmber);
    }
}

void placeDoorCamera(eng::GameObject& camera, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    vec3 door = doorPosition(busIndex);
    vec3 pos(s.width * 0.5f + 4.2f, 2.1f, s.doorZ - 3.2f);
    vec3 target = door + vec3(0, 1.1f, 0.3f);
    camera.transform().setLocalPosition(pos);
    camera.transform().setLocalRotation(glm::quatLookAt(glm::normalize(target - pos), vec3(0, 1, 0)));
}

void placePassengersViewCamera(eng::GameObject& camera, int busIndex) {
    const CoachSpec& s = coachSpec(busIndex);
    vec3 door = doorPosition(busIndex);
    // From the pavement behind the door, looking along the side at the
    // people walking in: close enough to stay in front of the buildings.
    vec3 pos(s.width * 0.5f + 3.6f, 2.8f, s.doorZ + 7.0f);
    vec3 target = door + vec3(1.2f, 1.0f, 0.0f);
    camera.transform().setLocalPosition(pos);
    camera.transform().setLocalRotation(glm::quatLookAt(glm::normalize(target - pos), vec3(0, 1, 0)));
}

void buildCoach(eng::GameObject& root, int busIndex) {
    eng::GameObject& body = root.addChild("Body");
    buildCoachModel(body, busIndex);
    eng::GameObject& wheels = root.addChild("Wheels");
    const char* names[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR", "Wheel TL", "Wheel TR"};
    auto wp = wheelPositions(busIndex);
    for (std::size_t i = 0; i < wp.size(); ++i) {
        eng::GameObject& w = wheels.addChild(names[i]);
        w.transform().setLocalPosition(wp[i]);
        buildWheelModel(w, busIndex);
    }
    eng::GameObject& door = root.addChild("Door");
    door.transform().setLocalPosition(doorPosition(busIndex));
    buildDoorModel(door, busIndex);
    eng::GameObject& doorCam = root.addChild("Door Camera");
    placeDoorCamera(doorCam, busIndex);
    doorCam.addComponent<eng::Camera>().setEnabled(false);
    eng::GameObject& viewCam = root.addChild("Passengers View Camera");
    placePassengersViewCamera(viewCam, busIndex);
    viewCam.addComponent<eng::Camera>().setEnabled(false);
    root.addChild("Waypoints");
    eng::GameObject& head = root.addChild("Head Lights");
    buildHeadlights(head, busIndex);
    eng::GameObject& brake = root.addChild("Brake Lights");
    buildBrakeLights(brake, busIndex);
    eng::GameObject& reverse = root.addChild("Reverse Lights");
    buildReverseLights(reverse, busIndex);
    eng::GameObject& ind = root.addChild("Indicators");
    buildIndicators(ind, busIndex);
    for (eng::GameObject* g : {&head, &brake, &reverse}) g->setActive(false);
    ind.child(0)->setActive(false);
    ind.child(1)->setActive(false);
    const CoachSpec& s = coachSpec(busIndex);
    auto& blob = root.addComponent<eng::BlobShadow>();
    blob.size = {s.width + 0.8f, s.length + 0.8f};
    blob.strength = 0.6f;
}

}  // namespace game::models
