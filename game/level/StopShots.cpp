#include "game/level/StopShots.h"

#include <algorithm>
#include <cmath>

#include "engine/paths/PathMover.h"
#include "engine/paths/WaypointPath.h"

namespace game {

using eng::vec3;

namespace {

constexpr float kAspectNarrowest = 4.0f / 3.0f;  // every screen shape sees at least this much across
constexpr float kHeadHeight = 1.6f;              // m above a person's soles

vec3 onBus(const eng::GameObject& bus, vec3 local) { return bus.transform().transformPoint(local); }

// The active people of a group: their feet and heads.
void addPeople(std::vector<vec3>& out, const eng::GameObject* group) {
    if (!group || !group->activeInHierarchy()) return;
    for (const auto& p : group->children()) {
        if (!p->activeSelf()) continue;
        const vec3 at = p->transform().position();
        out.push_back(at + vec3(0, 0.15f, 0));
        out.push_back(at + vec3(0, kHeadHeight, 0));
    }
}

vec3 centroid(const std::vector<vec3>& points, vec3 fallback) {
    if (points.empty()) return fallback;
    vec3 sum(0.0f);
    for (vec3 p : points) sum += p;
    return sum / float(points.size());
}

void addDoor(std::vector<vec3>& out, const eng::GameObject& bus, const BusGeometry& g) {
    out.push_back(onBus(bus, g.byDoor(0.05f, 0, 0.1f)));
    out.push_back(onBus(bus, g.byDoor(0.05f, 0, g.doorHeight)));
}

bool inView(vec3 from, const eng::quat& rot, float fovDeg, vec3 p) {
    const vec3 d = glm::inverse(rot) * (p - from);  // camera space: forward -Z
    if (d.z >= -0.1f) return false;
    const float tanV = std::tan(glm::radians(fovDeg) * 0.5f) * 0.92f, tanH = tanV * kAspectNarrowest;
    return std::abs(d.y / -d.z) <= tanV && std::abs(d.x / -d.z) <= tanH;
}

// Looking at `to`, tilted down so that it shows `high` of the half height
// above the middle of a view of vertical fov degrees.
eng::quat facing(vec3 from, vec3 to, float fovDeg = 60.0f, float high = 0.0f) {
    const vec3 d = to - from;
    if (glm::length(d) < 1e-4f) return eng::quat(1, 0, 0, 0);
    const eng::quat look = glm::quatLookAt(glm::normalize(d), vec3(0, 1, 0));
    const float tilt = std::atan(high * std::tan(glm::radians(fovDeg) * 0.5f));
    return look * glm::angleAxis(-tilt, vec3(1, 0, 0));
}

}  // namespace

int frameShot(eng::Camera& camera, eng::PhysicsWorld& world, const Shot& shot) {
    const float r = kShotCameraRadius;
    // Of places that see as much, one with room round it: a shelter's pole
    // or roof right by the lens fills the picture.
    constexpr float kRoom = 1.3f;
    int bestSeen = -1;
    bool bestRoomy = false;
    vec3 best = shot.aim + vec3(0, 6, 0);
    std::vector<vec3> places = shot.places;
    places.push_back(shot.aim + vec3(0, 6, 0));  // above it all, as a last resort
    for (vec3 p : places) {
        if (world.overlapsStatic(p, r)) {
            // Pulled in towards the aim until clear of what it stood in.
            const auto hit = world.sphereCastStatic(shot.aim, p, r);
            if (hit) p = shot.aim + glm::normalize(p - shot.aim) * std::max(0.0f, hit->distance - 0.05f);
            if (world.overlapsStatic(p, r)) continue;
        }
        const eng::quat rot = facing(p, shot.aim, shot.fieldOfView, shot.aimHigh);
        int seen = 0;
        for (vec3 s : shot.subjects) {
            if (!inView(p, rot, shot.fieldOfView, s)) continue;
            const float dist = glm::length(s - p);
            const auto hit = world.sphereCastStatic(p, s, 0.1f);
            if (!hit || hit->distance > dist - 0.4f) ++seen;
        }
        const bool roomy = !world.overlapsStatic(p, kRoom);
        if (seen > bestSeen || (seen == bestSeen && roomy && !bestRoomy)) {
            bestSeen = seen;
            bestRoomy = roomy;
            best = p;
        }
        if (seen == int(shot.subjects.size()) && roomy) break;
    }
    eng::Transform& t = camera.gameObject().transform();
    t.setPosition(best);
    t.setRotation(facing(best, shot.aim, shot.fieldOfView, shot.aimHigh));
    camera.fieldOfView = shot.fieldOfView;
    return std::max(bestSeen, 0);
}

Shot doorShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group) {
    Shot s;
    std::vector<vec3> people;
    addPeople(people, group);
    const vec3 door = onBus(bus, g.byDoor(0.4f, 0, 1.0f));
    s.aim = door + (centroid(people, door) - door) * 0.3f;
    s.aim.y = door.y;
    addDoor(s.subjects, bus, g);
    s.subjects.insert(s.subjects.end(), people.begin(), people.end());
    // Ahead of the door on the pavement, looking back at it and the people
    // waiting round it; then other corners, then higher.
    for (vec3 l : {vec3(3.4f, -4.6f, 1.5f), vec3(2.6f, -5.6f, 2.1f), vec3(4.2f, -3.2f, 1.8f), vec3(3.2f, 4.6f, 1.7f),
                   vec3(2.2f, -3.2f, 3.4f), vec3(1.6f, -2.5f, 2.5f)})
        s.places.push_back(onBus(bus, g.byDoor(l.x, l.y, l.z)));
    return s;
}

Shot boardingShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group) {
    Shot s;
    std::vector<vec3> people;
    addPeople(people, group);
    const vec3 door = onBus(bus, g.byDoor(0.9f, -0.4f, 1.0f));
    s.aim = door + (centroid(people, door) - door) * 0.4f;
    s.aim.y = door.y;
    addDoor(s.subjects, bus, g);
    s.subjects.insert(s.subjects.end(), people.begin(), people.end());
    // Behind the door along the bus's side: the people come towards the
    // door and in; a new angle after the door's own shot. Then low by the
    // kerb ahead of it, looking back along the side; then higher.
    for (vec3 l : {vec3(2.6f, 5.0f, 1.7f), vec3(1.3f, -4.4f, 1.3f), vec3(3.8f, -3.2f, 2.6f), vec3(2.0f, 6.5f, 2.6f),
                   vec3(3.4f, 4.0f, 2.3f), vec3(3.4f, -4.6f, 1.6f), vec3(2.2f, 3.0f, 3.6f)})
        s.places.push_back(onBus(bus, g.byDoor(l.x, l.y, l.z)));
    return s;
}

Shot alightingShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group) {
    Shot s;
    s.aim = onBus(bus, g.byDoor(1.3f, 1.4f, 0.9f));
    addDoor(s.subjects, bus, g);
    // Where they step down and where they walk on the pavement.
    if (group)
        for (const auto& p : group->children()) {
            const auto* mover = p->getComponent<eng::PathMover>();
            if (!mover || !mover->path) continue;
            for (std::size_t i = 2; i < std::min<std::size_t>(mover->path->size(), 4); ++i)
                s.subjects.push_back(mover->path->worldPoint(i) + vec3(0, 1.0f, 0));
        }
    // Ahead of the door, looking back: they step out and walk away.
    for (vec3 l : {vec3(3.0f, -4.8f, 1.6f), vec3(3.8f, -3.6f, 2.2f), vec3(2.4f, -6.2f, 2.4f), vec3(4.4f, -2.4f, 1.8f),
                   vec3(2.0f, -3.0f, 3.4f), vec3(3.0f, 6.0f, 2.2f)})
        s.places.push_back(onBus(bus, g.byDoor(l.x, l.y, l.z)));
    return s;
}

vec3 fillerPoint(const BusGeometry& g) { return {g.side() + 0.02f, 1.0f, g.rear() - std::min(3.2f, g.length * 0.3f)}; }

Shot fuelShot(const eng::GameObject& bus, const BusGeometry& g, vec3 filler, vec3 pump) {
    Shot s;
    s.aim = (filler + pump) * 0.5f + vec3(0, 0.2f, 0);
    s.subjects = {filler, pump, onBus(bus, {g.side(), g.roof() - 0.3f, fillerPoint(g).z})};
    const vec3 f = fillerPoint(g);
    // Above the pavement beside the filler, looking down at the nozzle in
    // it and the pump it comes from; then from further along.
    for (vec3 l : {vec3(3.6f, 3.8f, 3.2f), vec3(4.2f, -3.8f, 3.0f), vec3(3.0f, 6.0f, 1.8f), vec3(5.2f, -4.6f, 1.6f),
                   vec3(2.4f, 2.5f, 3.6f)})
        s.places.push_back(onBus(bus, f + vec3(l.x, l.z, l.y)));  // out, along, up
    s.aimHigh = 0.3f;  // the driving controls stay on the screen below it
    s.fieldOfView = 45.0f;
    return s;
}

void stageAlighting(eng::GameObject& group, const eng::GameObject& bus, const BusGeometry& g) {
    int i = 0;
    for (const auto& p : group.children()) {
        auto* mover = p->getComponent<eng::PathMover>();
        if (!mover || !mover->path) continue;
        const float kerbY = bus.transform().inverseTransformPoint(p->transform().position()).y;
        const float n = float(i);
        // Local points on the bus; y: above the road.
        const vec3 queue = g.byDoor(-0.7f, 0.75f * (n + 1.0f), 0.02f);
        const vec3 threshold = g.byDoor(-0.1f, 0.0f, 0.02f);
        vec3 step = g.byDoor(0.55f, 0.0f, 0.0f);
        step.y = kerbY;
        vec3 out = g.byDoor(1.7f + 0.35f * float(i % 3), 0.6f + 0.3f * n, 0.0f);
        out.y = kerbY;
        vec3 away = g.byDoor(2.0f + 0.5f * float(i % 3), 7.0f + 2.5f * n, 0.0f);
        away.y = kerbY;
        eng::Transform& pathAt = mover->path->gameObject().transform();
        mover->path->points.clear();
        for (vec3 l : {queue, threshold, step, out, away})
            mover->path->points.push_back(pathAt.inverseTransformPoint(onBus(bus, l)));
        p->transform().setPosition(onBus(bus, queue));
        p->transform().setRotation(bus.transform().rotation());  // facing forward, the door at its right
        ++i;
    }
}

}  // namespace game
