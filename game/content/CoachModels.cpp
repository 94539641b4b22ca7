// The coaches' moving and lit parts: wheels, doors, lamps, the cut-scene
// camera poses, and the whole bus hierarchy. The shells are in
// CoachShells.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/CoachShape.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "game/content/Sounds.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshRenderer;

namespace {

const Color kGlass{0.2f, 0.28f, 0.38f};
const Color kRubber{0.07f, 0.07f, 0.08f};
const Color kSidewall{0.11f, 0.11f, 0.12f};
const Color kDarkTrim{0.14f, 0.14f, 0.16f};
const Color kChrome{0.78f, 0.80f, 0.83f};
const Color kSteel{0.62f, 0.64f, 0.67f};
const Color kHub{0.35f, 0.36f, 0.38f};

constexpr float kTyreWidth = 0.3f;

// A surface turned about the X axis through centre: profile points are
// (radius, x), in order round the section so that its outside lies to
// the right of the direction of travel.
void revolve(MeshBuilder& mb, vec3 centre, const std::vector<vec2>& profile, int segments, Color c) {
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const vec2 p0 = profile[k], p1 = profile[k + 1];
        const vec2 n2(p1.y - p0.y, -(p1.x - p0.x));  // (radial, axial) outward
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2.0f * float(M_PI) * float(i) / float(segments);
            const float a1 = 2.0f * float(M_PI) * float(i + 1) / float(segments);
            auto at = [&](vec2 p, float a) { return centre + vec3(p.y, p.x * std::cos(a), p.x * std::sin(a)); };
            vec3 A = at(p0, a0), B = at(p1, a0), C = at(p1, a1), D = at(p0, a1);
            const float am = (a0 + a1) * 0.5f;
            const vec3 out = vec3(n2.y, n2.x * std::cos(am), n2.x * std::sin(am));
            if (glm::dot(glm::cross(B - A, C - A), out) < 0 && glm::dot(glm::cross(C - A, D - A), out) < 0) std::swap(B, D);
            mb.polygon({A, B, C, D}, c);
        }
    }
}

// One tyre from x0 to x1 (wheel space), outer radius r, on a rim of radius rim.
void tyre(MeshBuilder& mb, float x0, float x1, float r, float rim) {
    const float b = 0.07f;
    revolve(mb, {0, 0, 0}, {{rim, x0}, {r - b, x0}, {r - 0.01f, x0 + b * 0.7f}, {r, x0 + b}}, 16, kSidewall);
    revolve(mb, {0, 0, 0}, {{r, x0 + b}, {r, x1 - b}}, 16, kRubber);
    revolve(mb, {0, 0, 0}, {{r, x1 - b}, {r - 0.01f, x1 - b * 0.7f}, {r - b, x1}, {rim, x1}}, 16, kSidewall);
}

// A small flat patch on the rim's face at x (facing o along X), turned a
// about the axle: a vent hole or a nut, two triangles each.
void rimPatch(MeshBuilder& mb, float x, float o, float a, float at, vec2 size, Color c) {
    const eng::quat q = glm::angleAxis(a, vec3(1, 0, 0));
    const vec3 centre = vec3(x, 0, 0) + q * vec3(0, at, 0);
    const vec3 u = q * vec3(0, size.x * 0.5f, 0), v = q * vec3(0, 0, size.y * 0.5f);
    vec3 A = centre - u - v, B = centre + u - v, C = centre + u + v, D = centre - u + v;
    if (glm::dot(glm::cross(B - A, C - A), vec3(o, 0, 0)) < 0) std::swap(B, D);
    mb.polygon({A, B, C, D}, c);
}

// The rim's face at x, turned to face o (+1 or -1 along X): a dish with
// holes, lug nuts and a hub cap, so the wheel is seen to turn.
void rimFace(MeshBuilder& mb, float x, float o, float rim, Color metal, int holes) {
    const vec3 n(o, 0, 0);
    mb.disc({x, 0, 0}, n, rim, 16, eng::Color(metal.r * 0.8f, metal.g * 0.8f, metal.b * 0.8f));
    mb.disc({x + o * 0.004f, 0, 0}, n, rim * 0.88f, 16, metal);
    for (int i = 0; i < holes; ++i)
        rimPatch(mb, x + o * 0.008f, o, 2.0f * float(M_PI) * (float(i) + 0.5f) / float(holes), rim * 0.64f,
                 {rim * 0.22f, rim * 0.2f}, kDarkTrim);
    mb.cylinderAlong({x + o * 0.02f, 0, 0}, {1, 0, 0}, rim * 0.36f, 0.04f, 10, kHub);
    for (int i = 0; i < 6; ++i)
        rimPatch(mb, x + o * 0.041f, o, 2.0f * float(M_PI) * float(i) / 6.0f, rim * 0.25f, {0.035f, 0.035f}, kChrome);
    mb.disc({x + o * 0.043f, 0, 0}, n, rim * 0.12f, 8, kChrome);
}

eng::GameObject& part(eng::GameObject& parent, std::string name, eng::MeshPtr mesh, bool flat = true) {
    eng::GameObject& g = parent.addChild(std::move(name));
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.flatShaded = flat;
    return g;
}

float doorOpenSeconds(DoorKind k) {
    switch (k) {
    case DoorKind::Swing: return 0.9f;
    case DoorKind::Folding: return 0.7f;
    case DoorKind::Sliding: return 1.1f;
    case DoorKind::Plug: return 1.3f;
    }
    return 0.9f;
}

}  // namespace

std::vector<vec3> wheelPositions(const CoachSpec& c) {
    const float x = c.track * 0.5f, y = c.wheelRadius;
    std::vector<vec3> w;
    for (const CoachAxle& a : c.axles) {
        w.push_back({-x, y, a.z});
        w.push_back({x, y, a.z});
    }
    return w;
}

std::vector<DoorPlace> doorPlaces(const CoachSpec& c) {
    std::vector<DoorPlace> out;
    for (const CoachDoor& d : c.doors)
        out.push_back({{c.width * 0.5f + 0.015f, c.floor + 0.02f, d.z}, d.width, d.height, {c.width * 0.5f + 0.6f, 0.0f, d.z}});
    return out;
}

DriverSeat driverSeat(const CoachSpec& c) {
    constexpr float kFromLeft = 0.68f;      // m from the left side to the eye
    constexpr float kBelowRoof = 0.85f;     // a tall coach's driver sits lower than its roof
    constexpr float kHighest = 2.35f;       // m above the road
    constexpr float kBehindScreen = 1.6f;   // m from the windscreen's foot back to the eye
    constexpr float kCabScreen = 1.45f;     // where the cab's own dashboard meets the glass
    const shape::Shape sh = shape::shapeOf(c);
    DriverSeat seat;
    seat.screenBase = sh.screenBase;
    seat.screenTop = sh.screenTop;
    // Above the screen's foot by a head's height or more, so the road shows
    // over the dashboard and any bonnet, and under its top edge.
    const float y = std::clamp(std::min(c.height - kBelowRoof, kHighest), sh.screenBase.y + 0.5f, sh.screenTop.y - 0.2f);
    seat.eye = {-c.width * 0.5f + kFromLeft, y, sh.screenBase.x + kBehindScreen};
    CabShape& cab = seat.cab;
    cab.left = -kFromLeft;
    cab.right = c.width - kFromLeft;
    cab.screen = kCabScreen;
    // A double-decker's upper deck sits right over its screen: the cab's
    // roof edge stays near the glass's top (a header, not a lid over the
    // view), the mirrors no higher than it.
    cab.roof = std::min({c.height - y - 0.1f, sh.screenTop.y + 0.45f - y, 1.4f});
    cab.mirrorY = std::min(c.height - 0.95f, sh.screenTop.y) - y;
    return seat;
}

void buildWheelModel(eng::GameObject& wheel, const CoachSpec& design, std::size_t wheelIndex) {
    const std::size_t axle = std::min(wheelIndex / 2, design.axles.size() - 1);
    const float o = wheelIndex % 2 ? 1.0f : -1.0f;  // outwards
    const float r = design.wheelRadius, rim = r * 0.62f;
    // The driven axle of a heavy bus runs on twin tyres, the outer one
    // flush with the single front tyre.
    const bool twin = design.axles[axle].driven && design.body != CoachBody::Minibus;
    const Color metal = design.body == CoachBody::School || design.body == CoachBody::DoubleDeck ? kSteel : kChrome;
    MeshBuilder mb;
    const float outer = kTyreWidth * 0.5f;
    auto span = [o](float a, float b) { return o > 0 ? vec2(a, b) : vec2(-b, -a); };
    const vec2 first = span(outer - kTyreWidth, outer);
    tyre(mb, first.x, first.y, r, rim);
    float inner = outer - kTyreWidth;
    if (twin) {
        const vec2 second = span(outer - 2 * kTyreWidth - 0.02f, outer - kTyreWidth - 0.02f);
        tyre(mb, second.x, second.y, r, rim);
        inner = outer - 2 * kTyreWidth - 0.02f;
    }
    // Deep-set on the twins, nearly flush on a single tyre.
    rimFace(mb, o * (outer - (twin ? 0.09f : 0.03f)), o, rim, metal, design.body == CoachBody::Minibus ? 5 : 8);
    mb.disc({o * (inner + 0.01f), 0, 0}, {-o, 0, 0}, rim, 12, kDarkTrim);
    auto& renderer = wheel.addComponent<MeshRenderer>();
    renderer.mesh = mb.build(twin ? "twin wheel" : "wheel");
    renderer.material.flatShaded = false;
}

void buildDoorModel(eng::GameObject& door, const CoachSpec& design) {
    const std::vector<DoorPlace> places = doorPlaces(design);
    for (std::size_t i = 0; i < design.doors.size(); ++i) {
        const CoachDoor& d = design.doors[i];
        eng::GameObject& group = door.addChild("Door " + std::to_string(i));
        group.transform().setLocalPosition(places[i].sill - places.front().sill);
        const float h = d.height;
        // A leaf of the given width: a painted frame, glass, a grab rail.
        auto leaf = [&](std::string name, vec3 at, float reach, float width, float glassFrom) {
            eng::GameObject& g = group.addChild(std::move(name));
            auto& l = g.addComponent<DoorLeaf>();
            l.kind = d.kind;
            l.reach = reach;
            l.width = width;
            l.shut = at;
            const bool hinged = d.kind == DoorKind::Swing || d.kind == DoorKind::Folding;
            const float zc = hinged ? reach * width * 0.5f : 0.0f;
            l.panelCentre = {0.0f, h * 0.5f, zc};
            l.panelSize = {0.04f, h, width - 0.01f};
            g.transform().setLocalPosition(at);
            MeshBuilder mb;
            mb.box(l.panelCentre, l.panelSize, design.paint);
            const float g0 = h * glassFrom, g1 = h - 0.1f;
            mb.box({0.016f, (g0 + g1) * 0.5f, zc}, {0.03f, g1 - g0, width - 0.14f}, kGlass);
            if (hinged && glassFrom < 0.3f) mb.box({0.018f, h * 0.48f, zc}, {0.03f, 0.06f, width - 0.12f}, design.paint);
            mb.box({0.045f, h * 0.45f, hinged ? reach * (width - 0.08f) : -width * 0.4f}, {0.03f, 0.5f, 0.03f}, kChrome);
            // A rubber seal along the leading edge.
            mb.box({0.0f, h * 0.5f, hinged ? reach * (width - 0.01f) : -width * 0.5f}, {0.05f, h, 0.025f}, kDarkTrim);
            part(g, "Panel", mb.build("door leaf"));
            l.pose(0.0f);
        };
        const float half = d.width * 0.5f;
        switch (d.kind) {
        case DoorKind::Swing:
            leaf("Leaf front", {0.02f, 0, -half}, 1.0f, half, 0.12f);
            leaf("Leaf rear", {0.02f, 0, half}, -1.0f, half, 0.12f);
            break;
        case DoorKind::Folding:
            leaf("Leaf front", {0.02f, 0, -half}, 1.0f, half, 0.05f);
            leaf("Leaf rear", {0.02f, 0, half}, -1.0f, half, 0.05f);
            break;
        case DoorKind::Sliding: leaf("Leaf", {0.03f, 0, 0}, 1.0f, d.width, 0.45f); break;
        case DoorKind::Plug: leaf("Leaf", {0.03f, 0, 0}, 1.0f, d.width, 0.4f); break;
        }
    }
    if (!door.getComponent<eng::Animator>()) door.addComponent<eng::Animator>();
    if (!door.getComponent<DoorMotion>()) {
        auto& motion = door.addComponent<DoorMotion>();
        motion.openSeconds = doorOpenSeconds(design.doors.front().kind);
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

// The side repeater sits just ahead of the front wheel, clear of any door.
float sideLampZ(const CoachSpec& s, const shape::Shape& sh) {
    return s.axles.front().z - sh.archRadius - 0.15f;
}
}  // namespace

void buildHeadlights(eng::GameObject& group, const CoachSpec& design) {
    const shape::Shape sh = shape::shapeOf(design);
    const float hw = design.width * 0.5f, y = sh.headlightY, z = shape::frontZ(sh, y) - 0.035f;
    lamp(group, "Headlight left", {-(hw - 0.42f), y, z}, {0.4f, 0.17f, 0.03f}, kHeadlight);
    lamp(group, "Headlight right", {hw - 0.42f, y, z}, {0.4f, 0.17f, 0.03f}, kHeadlight);
}

void buildBrakeLights(eng::GameObject& group, const CoachSpec& design) {
    const shape::Shape sh = shape::shapeOf(design);
    const float hw = design.width * 0.5f, z = design.length * 0.5f + 0.04f, y = sh.tailY + 0.12f;
    lamp(group, "Brake light left", {-(hw - 0.2f), y, z}, {0.24f, 0.3f, 0.03f}, kBrake);
    lamp(group, "Brake light right", {hw - 0.2f, y, z}, {0.24f, 0.3f, 0.03f}, kBrake);
    lamp(group, "Brake light high", {0, design.height - 0.2f, z - 0.02f}, {0.6f, 0.08f, 0.03f}, kBrake);
}

void buildReverseLights(eng::GameObject& group, const CoachSpec& design) {
    const shape::Shape sh = shape::shapeOf(design);
    const float hw = design.width * 0.5f, z = design.length * 0.5f + 0.04f, y = sh.tailY - 0.24f;
    lamp(group, "Reversing light left", {-(hw - 0.2f), y, z}, {0.24f, 0.08f, 0.03f}, kReverse);
    lamp(group, "Reversing light right", {hw - 0.2f, y, z}, {0.24f, 0.08f, 0.03f}, kReverse);
}

void buildIndicators(eng::GameObject& group, const CoachSpec& design) {
    const shape::Shape sh = shape::shapeOf(design);
    const float hw = design.width * 0.5f, zf = shape::frontZ(sh, sh.indicatorY) - 0.035f, zr = design.length * 0.5f + 0.04f;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        eng::GameObject& g = group.addChild(i == 0 ? "Left" : "Right");
        lamp(g, "Front", {side * (hw - 0.13f), sh.indicatorY, zf}, {0.12f, 0.17f, 0.03f}, kAmber);
        lamp(g, "Rear", {side * (hw - 0.2f), sh.tailY - 0.13f, zr}, {0.24f, 0.12f, 0.03f}, kAmber);
        lamp(g, "Side", {side * (hw + 0.025f), std::min(1.0f, sh.archTop - 0.1f), sideLampZ(design, sh)}, {0.03f, 0.08f, 0.22f},
             kAmber);
    }
}

void placeDoorCamera(eng::GameObject& camera, const CoachSpec& design) {
    const DoorPlace door = doorPlaces(design).front();
    vec3 pos(design.width * 0.5f + 4.2f, 2.1f, door.sill.z - 3.2f);
    vec3 target = door.sill + vec3(0, 1.1f, 0.3f);
    camera.transform().setLocalPosition(pos);
    camera.transform().setLocalRotation(glm::quatLookAt(glm::normalize(target - pos), vec3(0, 1, 0)));
}

void placePassengersViewCamera(eng::GameObject& camera, const CoachSpec& design) {
    const DoorPlace door = doorPlaces(design).front();
    // From the pavement behind the door, looking along the side at the
    // people walking in: close enough to stay in front of the buildings.
    vec3 pos(design.width * 0.5f + 3.6f, 2.8f, door.sill.z + 7.0f);
    vec3 target = door.sill + vec3(1.2f, 1.0f, 0.0f);
    camera.transform().setLocalPosition(pos);
    camera.transform().setLocalRotation(glm::quatLookAt(glm::normalize(target - pos), vec3(0, 1, 0)));
}

void buildCoach(eng::GameObject& root, const CoachSpec& design) {
    eng::GameObject& body = root.addChild("Body");
    buildCoachModel(body, design);
    eng::GameObject& wheels = root.addChild("Wheels");
    const std::vector<vec3> wp = wheelPositions(design);
    for (std::size_t i = 0; i < wp.size(); ++i) {
        eng::GameObject& w = wheels.addChild("Wheel " + std::to_string(i / 2 + 1) + (i % 2 ? " right" : " left"));
        w.transform().setLocalPosition(wp[i]);
        buildWheelModel(w, design, i);
    }
    const std::vector<DoorPlace> doors = doorPlaces(design);
    eng::GameObject& door = root.addChild("Door");
    door.transform().setLocalPosition(doors.front().sill);
    buildDoorModel(door, design);
    eng::GameObject& doorCam = root.addChild("Door Camera");
    placeDoorCamera(doorCam, design);
    doorCam.addComponent<eng::Camera>().setEnabled(false);
    eng::GameObject& viewCam = root.addChild("Passengers View Camera");
    placePassengersViewCamera(viewCam, design);
    viewCam.addComponent<eng::Camera>().setEnabled(false);
    root.addChild("Waypoints").transform().setLocalPosition(doors.front().kerb);
    eng::GameObject& head = root.addChild("Head Lights");
    buildHeadlights(head, design);
    eng::GameObject& brake = root.addChild("Brake Lights");
    buildBrakeLights(brake, design);
    eng::GameObject& reverse = root.addChild("Reverse Lights");
    buildReverseLights(reverse, design);
    eng::GameObject& ind = root.addChild("Indicators");
    buildIndicators(ind, design);
    for (eng::GameObject* g : {&head, &brake, &reverse}) g->setActive(false);
    ind.child(0)->setActive(false);
    ind.child(1)->setActive(false);
    auto& blob = root.addComponent<eng::BlobShadow>();
    blob.size = {design.width + 0.8f, design.length + 0.8f};
    blob.strength = 0.6f;
}

}  // namespace game::models
