/*
 * Turns the traffic's state at one clock time into things to draw. The constructor makes the
 * renderers once under the root, and update() then empties and refills their instance lists on
 * each call, measuring distances from the camera. It ends by handing over to people(), which
 * splits the living between a small pool of jointed figures and one instanced far mesh. That pool
 * is the only drawing state carried from one call to the next: a slot's figure and the id it
 * stands for sit at the same index and must change together.
 */
#include "game/traffic/TrafficLooks.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/InstancedRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "game/content/Models.h"

namespace game::traffic {

using eng::Color;
using eng::mat4;
using eng::vec3;

namespace {

constexpr float kCarsWithin = 450.0f;   // m from the camera
constexpr float kLampsWithin = 160.0f;  // m: lamps beyond are a pixel
constexpr double kBlink = 0.7;          // s, an indicator's period

const Color kBrakeRed{1.0f, 0.08f, 0.04f};
const Color kAmber{1.0f, 0.55f, 0.05f};

// quatLookAt turns a model's -Z towards forward, so models passed through here must face -Z.
// forward must have unit length and must not point straight up or down, where no sideways axis can
// be worked out from it.
mat4 placed(vec3 at, vec3 forward) {
    return glm::translate(mat4(1.0f), at) * glm::mat4_cast(glm::quatLookAt(forward, vec3(0, 1, 0)));
}

eng::InstancedRenderer& instanced(eng::GameObject& root, const char* name, eng::MeshPtr mesh) {
    auto& r = root.addChild(name).addComponent<eng::InstancedRenderer>();
    r.mesh = std::move(mesh);
    return r;
}

// A person a long way off: a few pixels tall, the shirt painted by the
// instance, standing as they walk.
eng::MeshPtr farPersonMesh() {
    // Built on the first call and shared afterwards. The boxes stack from y = 0 (legs to 0.9,
    // shirt about 0.89 to 1.51, head to 1.77), so the origin is at the feet and a person's
    // position can be used as it is.
    static const eng::MeshPtr m = [] {
        eng::MeshBuilder mb;
        const Color trousers(0.2f, 0.22f, 0.3f, 0.0f), skin(0.85f, 0.68f, 0.55f, 0.0f);
        mb.box({-0.1f, 0.45f, 0}, {0.15f, 0.9f, 0.18f}, trousers);
        mb.box({0.1f, 0.45f, 0}, {0.15f, 0.9f, 0.18f}, trousers);
        mb.box({0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, Color(1, 1, 1, 1));
        mb.box({0, 1.64f, 0}, {0.22f, 0.26f, 0.24f}, skin);
        return mb.build("person, far");
    }();
    return m;
}

eng::MeshPtr signalLampMesh() {
    static const eng::MeshPtr m = [] {
        eng::MeshBuilder mb;
        mb.cylinderAlong({0, 0, 0}, {0, 0, 1}, 0.11f, 0.05f, 10, Color::white());
        return mb.build("signal lamp");
    }();
    return m;
}

// The look of a pedestrian: the same person every time they are drawn.
models::PersonLook lookOf(const Person& p) { return models::personLook(1000 + p.look); }

}  // namespace

// graph and signals are kept by reference, so both must outlive this object.
TrafficLooks::TrafficLooks(eng::GameObject& root, const StreetGraph& graph, const Signals& signals)
    : graph_(graph), signals_(signals) {
    // Indexed by CarBody's numeric value: the order here must match the enum, or a group's name
    // won't fit its mesh.
    const char* names[kCarBodies] = {"Hatchbacks", "Saloons", "Vans", "Taxis"};
    for (int b = 0; b < kCarBodies; ++b) {
        auto& r = instanced(root, names[b], models::carMesh(CarBody(b)));
        r.farMesh = models::carMesh(CarBody(b), true);
        r.farFrom = 45.0f;
        r.drawDistance = kCarsWithin;
        bodies_[b] = &r;
    }
    lamps_ = &instanced(root, "Car Lamps", models::carLampMesh());
    lamps_->castShadows = false;
    lamps_->drawDistance = kLampsWithin;
    signalLamps_ = &instanced(root, "Signal Lamps", signalLampMesh());
    signalLamps_->castShadows = false;
    signalLamps_->halos = true;
    farPeople_ = &instanced(root, "People", farPersonMesh());
    farPeople_->drawDistance = 200.0f;
    root_ = &root;
    // Twelve slots cap the number of jointed figures. Both vectors are indexed with the same slot,
    // so their lengths must stay equal.
    nearPeople_.assign(12, nullptr);
    nearIds_.assign(12, -1);
}

void TrafficLooks::update(const Cars& cars, const People& people, double t, vec3 camera) {
    for (eng::InstancedRenderer* r : bodies_) r->instances.clear();
    lamps_->instances.clear();
    // Lit for the first half of each period: at t = 1.5 the remainder is 0.1, below 0.35, so on;
    // at t = 1.2 it is 0.5, so off. Every car shares this clock and flashes in step.
    const bool blinkOn = std::fmod(t, kBlink) < kBlink * 0.5;
    // Limits are squared to compare with d2 without a square root. A car 200 m away (40000) passes
    // the first limit of 202500 but not the second of 25600, so it is drawn without lamps.
    const float within2 = kCarsWithin * kCarsWithin, lamps2 = kLampsWithin * kLampsWithin;
    for (const Car& c : cars.cars()) {
        if (!c.alive) continue;
        const Pose p = cars.poseAt(c, t);
        const vec3 d = p.position - camera;
        const float d2 = glm::dot(d, d);
        if (d2 > within2) continue;
        const mat4 m = placed(p.position, p.forward);
        const Color paint = c.body == CarBody::Taxi ? models::taxiPaint() : models::carPaint(c.paint);
        bodies_[std::size_t(c.body)]->instances.push_back({m, paint, 0.0f});
        if (d2 > lamps2) continue;
        const models::CarLamps lamp = models::carLamps(c.body);
        auto light = [&](vec3 at, Color col) {
            // Lamp positions are in the car's own space, so the offset is applied before the car's
            // matrix, to the right of it.
            lamps_->instances.push_back({m * glm::translate(mat4(1.0f), at), col, 1.0f});
        };
        if (c.braking())
            for (vec3 at : lamp.brake) light(at, kBrakeRed);
        // Hazards light both sides whatever the turn; otherwise only the side being indicated
        // flashes.
        const bool hazards = c.hazardsUntil > t;
        const Turn turn = c.indicating(graph_);
        if (blinkOn && (hazards || turn == Turn::Left))
            for (vec3 at : lamp.left) light(at, kAmber);
        if (blinkOn && (hazards || turn == Turn::Right))
            for (vec3 at : lamp.right) light(at, kAmber);
    }

    signalLamps_->instances.clear();
    const float signals2 = signalsWithin * signalsWithin;
    for (std::size_t j = 0; j < graph_.junctions().size(); ++j) {
        const Junction& J = graph_.junctions()[j];
        if (!J.signalled) continue;
        const vec3 d = J.centre - camera;
        if (glm::dot(d, d) > signals2) continue;
        for (int h = 0; h < 4; ++h) {
            // A negative entry means nothing arrives on that heading, so there is no head to
            // light.
            if (J.arriving[std::size_t(h)] < 0) continue;
            const Heading arriving = Heading(h);
            const SignalHead head = signalHead(graph_.city(), J.centre, arriving);
            const Light l = signals_.light(int(j), arriving, t);
            // Red sits one pitch above the head's centre, amber on it, and anything else is drawn
            // as green one pitch below.
            const float up = l == Light::Red ? kSignalLampPitch : l == Light::Amber ? 0.0f : -kSignalLampPitch;
            const Color col = l == Light::Red ? Color(1.0f, 0.1f, 0.08f)
                              : l == Light::Amber ? Color(1.0f, 0.62f, 0.08f)
                                                  : Color(0.15f, 1.0f, 0.45f);
            const vec3 at = head.position + vec3(0, up, 0) + head.facing * 0.17f;
            // The lamp mesh is built along +Z while placed() aims -Z, so the facing is negated to
            // turn the disc outwards.
            signalLamps_->instances.push_back({placed(at, -head.facing), col, 1.0f});
        }
    }
    this->people(people, t, camera);
}

void TrafficLooks::people(const People& people, double t, vec3 camera) {
    farPeople_->instances.clear();
    order_.clear();
    const auto& all = people.people();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].alive) order_.emplace_back(glm::distance(people.positionAt(all[i], t), camera), int(i));
    // The nearest get jointed figures; a figure stays with its person while
    // they are near, and is made anew for whoever comes next.
    const std::size_t near = std::min(nearPeople_.size(), order_.size());
    // Only the first `near` entries need sorting; the rest stay in no particular order. Equal
    // distances fall back to the lower index.
    std::partial_sort(order_.begin(), order_.begin() + std::ptrdiff_t(near), order_.end());
    std::vector<int> wanted;  // indices of people to draw as figures
    // With 20 people inside peopleNear, the nearest 12 become figures and the other 8 use the far
    // mesh.
    for (std::size_t k = 0; k < near; ++k)
        if (order_[k].first < peopleNear) wanted.push_back(order_[k].second);
    std::vector<bool> kept(nearPeople_.size(), false);
    std::vector<int> unplaced;
    for (int i : wanted) {
        bool found = false;
        // Matched by id, because an index is only a place in the list and says nothing about who
        // was there last frame.
        for (std::size_t s = 0; s < nearPeople_.size() && !found; ++s)
            if (nearIds_[s] == all[std::size_t(i)].id) {
                kept[s] = true;
                found = true;
            }
        if (!found) unplaced.push_back(i);
    }
    // Slots are freed before newcomers are placed. wanted never exceeds the slot count, so each
    // newcomer then finds an empty one: with 10 of 12 kept, at most 2 are unplaced.
    for (std::size_t s = 0; s < nearPeople_.size(); ++s)
        if (!kept[s] && nearPeople_[s]) {
            nearPeople_[s]->destroy();
            nearPeople_[s] = nullptr;
            nearIds_[s] = -1;
        }
    for (int i : unplaced)
        for (std::size_t s = 0; s < nearPeople_.size(); ++s)
            if (!nearPeople_[s]) {
                eng::GameObject& p = root_->addChild("Person");
                models::buildPerson(p, lookOf(all[std::size_t(i)]));
                nearPeople_[s] = &p;
                nearIds_[s] = all[std::size_t(i)].id;
                // Without this, one person would fill every free slot.
                break;
            }
    std::vector<bool> asFigure(all.size(), false);
    for (int i : wanted)
        for (std::size_t s = 0; s < nearPeople_.size(); ++s)
            if (nearPeople_[s] && nearIds_[s] == all[std::size_t(i)].id) {
                const Person& p = all[std::size_t(i)];
                nearPeople_[s]->transform().setPosition(people.positionAt(p, t));
                nearPeople_[s]->transform().setRotation(glm::quatLookAt(people.facing(p), vec3(0, 1, 0)));
                asFigure[std::size_t(i)] = true;
            }
    // Everyone else, as a simple figure in the same top.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].alive || asFigure[i]) continue;
        // Uses the same look as the jointed figure, so the top keeps its colour when a person
        // changes from one form to the other.
        farPeople_->instances.push_back({placed(people.positionAt(all[i], t), people.facing(all[i])), lookOf(all[i]).top, 0.0f});
    }
}

}  // namespace game::traffic
