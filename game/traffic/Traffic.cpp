/*
 * Keeps cars and people moving on the streets round the bus and tells its driver what stands in
 * the way. At start it builds the street graph, then the signals on it, then the two simulations
 * that use both, and a pool of physics bodies. Each physics step finds the bus, moves cars and
 * then people, now and then swaps far ones for newcomers, and lends the bodies to whoever is near
 * the bus. A touch on a body goes back to the simulation that owns the car or person. Drawing and
 * the questions about lights, oncoming cars and busy junctions read the same state.
 */
#include "game/traffic/Traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "game/traffic/TrafficLooks.h"
#include "game/state/GameConstantLocal.h"

namespace game {

using eng::vec3;
using namespace traffic;

namespace {

constexpr int kFillEvery = 25;    // steps between looks at who has gone too far
// Paces the handing out of free bodies; those already lent follow their car or person on every
// step.
constexpr int kBodiesEvery = 5;   // steps between looks at who is near the bus

vec3 ground(vec3 v) { return {v.x, 0.0f, v.z}; }

// Hears the bus touch a traffic body.
class TrafficBody : public eng::Behaviour {
public:
    std::string_view className() const override { return "TrafficBody"; }
    // Set by start() as soon as the component is added; the callbacks use it without a check.
    Traffic* traffic = nullptr;
    // The index of this body in bodies_, which start() fills in the same order.
    int slot = 0;
    void onTriggerEnter(eng::Collider& other) override {
        if (isBus(other)) traffic->bodyTouched(slot, true);
    }
    void onTriggerExit(eng::Collider& other) override {
        if (isBus(other)) traffic->bodyTouched(slot, false);
    }

private:
    // Goes by the rigid body's object, so a touch by whichever collider of the bus counts. The bus
    // meant is the one findBus() last found.
    bool isBus(eng::Collider& other) const {
        const eng::RigidBody* rb = other.attachedRigidbody();
        return rb && traffic->busObject() && &rb->gameObject() == traffic->busObject();
    }
};

}  // namespace

// Both counts are read-only because fixedUpdate() writes them afresh from the simulations.
void Traffic::describe(eng::Describer& d) {
    eng::FieldRef c{eng::FieldRef::Kind::Int, &cars};
    c.readOnly = true;
    d.field("cars", std::move(c));
    eng::FieldRef p{eng::FieldRef::Kind::Int, &pedestrians};
    p.readOnly = true;
    d.field("pedestrians", std::move(p));
}

// Without a city nothing is built, and the null checks in the other methods take over. The order
// matters: the signals need the graph, and cars and people need both.
void Traffic::start() {
    if (!city) return;
    graph_ = std::make_unique<StreetGraph>(*city);
    signals_ = std::make_unique<Signals>(*graph_);
    cars_ = std::make_unique<Cars>(*graph_, *signals_, seed);
    // People draw from a seed of their own, so they do not share the cars' number: seed 1 gives
    // them 38.
    people_ = std::make_unique<People>(*graph_, *signals_, seed * 31u + 7u);
    // The zero of the traffic's clock; now() and the drawing time are both counted from here.
    startedAt_ = engine().fixedTime();
    on_ = GameConstantLocal::spawnMovingCars != 0;
    // With moving cars switched off, people stay away too, but the graph and signals remain so
    // that the lights still run.
    if (!on_) return;

    bodiesRoot_ = &gameObject().addChild("Bodies");
    // Car slots come first, people's after them: with 10 car bodies and 6 for people, slots 0 to 9
    // are cars and 10 to 15 people.
    for (int i = 0; i < settings.carBodies + settings.personBodies; ++i) {
        const bool person = i >= settings.carBodies;
        eng::GameObject& o = bodiesRoot_->addChild(person ? "Person Body" : "Car Body");
        o.setTag(person ? traffictag::Pedestrian : traffictag::Car);
        auto& rb = o.addComponent<eng::RigidBody>();
        // Kinematic, since placeBody() sets where it stands and no force should move it.
        rb.setIsKinematic(true);
        rb.useGravity = false;
        rb.meetsScenery = false;
        if (person) {
            auto& cap = o.addComponent<eng::CapsuleCollider>();
            cap.isTrigger = true;
            cap.radius = 0.3f;
            cap.height = 1.7f;
            cap.center = {0, 1.0f, 0};
        } else {
            // Left without a size here; placeBodies() fits it to the car that gets the slot.
            o.addComponent<eng::BoxCollider>();
        }
        auto& hear = o.addComponent<TrafficBody>();
        hear.traffic = this;
        hear.slot = i;
        // Off until placeBodies() lends it to someone.
        o.setActive(false);
        // Index and id of -1 mark the slot as free.
        bodies_.push_back({&o, &rb, person, -1, -1, false});
    }
}

void Traffic::onDestroy() {
    // The entries hold plain pointers to the child objects. Once the list is empty, bodyTouched()
    // turns down whatever slot a late callback brings.
    bodies_.clear();
}

Traffic::Traffic() = default;
Traffic::~Traffic() = default;

void Traffic::findBus() {
    // Every physics step; the bus's box and body are looked up again only
    // when another bus is the active one (the walk through its components
    // was most of the cost).
    eng::GameObject* found = nullptr;
    // The first active child with a vehicle controller is taken as the bus.
    if (busList)
        for (std::size_t i = 0; i < busList->childCount(); ++i) {
            eng::GameObject* b = busList->child(i);
            if (!b || !b->activeInHierarchy() || !b->getComponent<eng::VehicleController>()) continue;
            found = b;
            break;
        }
    if (found != busObject_) {
        busObject_ = found;
        busBody_ = nullptr;
        if (found) {
            for (const auto& comp : found->components())
                if (const auto* box = dynamic_cast<const eng::BoxCollider*>(comp.get()); box && !box->isTrigger) {
                    // Half sizes, as the distances elsewhere are taken from the centre: a box 12 m
                    // long gives 6. With several solid boxes the last one counts.
                    bus_.halfLength = box->size.z / 2;
                    bus_.halfWidth = box->size.x / 2;
                }
            busBody_ = found->getComponent<eng::RigidBody>();
        }
    }
    // With no bus, the centre and the rest keep their last values, so readers must look at present
    // first.
    bus_.present = found != nullptr;
    if (!found) return;
    const eng::Transform& t = found->transform();
    bus_.centre = ground(t.position());
    const vec3 f = ground(t.forward());
    const float fl = glm::length(f);
    // A forward pointing almost straight up or down leaves nothing to normalise on the level, so
    // north stands in for it.
    bus_.forward = fl > 1e-4f ? f / fl : vec3(0, 0, -1);
    bus_.velocity = busBody_ ? ground(busBody_->velocity()) : vec3(0.0f);
}

bool Traffic::seenFromBus(vec3 p) const {
    if (!bus_.present) return false;
    // Down the street the bus is on, a newcomer would be seen arriving;
    // behind the blocks it would not.
    const vec3 d = p - bus_.centre;
    // Street centrelines lie at multiples of the pitch, and the remainder is the signed distance
    // to the nearest one. With a pitch of 100 m, a bus at x = 205 is 5 m off its street, and a
    // point at x = 190, 15 m to its side, counts as seen however far down the street it is. A bus
    // at x = 250 is on no north-south street.
    const float P = city->blockPitch;
    const bool sameNs = std::abs(d.x) < 20.0f && std::abs(std::remainder(bus_.centre.x, P)) < 20.0f;
    const bool sameEw = std::abs(d.z) < 20.0f && std::abs(std::remainder(bus_.centre.z, P)) < 20.0f;
    return sameNs || sameEw;
}

// True means that the question has changed and the list is now empty, so the caller must fill it
// again. The centre is remembered only then, so small moves add up until they pass the slack.
bool Traffic::Candidates::stale(vec3 centre, float fromDistance, float toDistance) {
    if (valid && from == fromDistance && to == toDistance && glm::distance(at, centre) <= kCandidateSlack) return false;
    valid = true;
    at = centre;
    from = fromDistance;
    to = toDistance;
    candidates.clear();
    return true;
}

namespace {
// Whether some of the segment a..b lies between from and to metres of c.
bool reaches(vec3 a, vec3 b, vec3 c, float from, float to) {
    const vec3 ab = b - a;
    // Where along the segment the point nearest to c lies, held between its ends. The floor under
    // the divisor covers a segment of no length.
    const float t = std::clamp(glm::dot(c - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    const float nearest = glm::distance(a + ab * t, c);
    // The furthest point of a straight segment is one of its ends. Distances along it run through
    // all values from nearest to furthest, so it is enough that the two ranges overlap: 0 to 100 m
    // meets 25 to 90 m.
    const float furthest = std::max(glm::distance(a, c), glm::distance(b, c));
    return nearest <= to && furthest >= from;
}
}  // namespace

void Traffic::spawnCar(vec3 centre, float fromDistance, float toDistance, bool hidden) {
    const auto& links = graph_->links();
    std::vector<int>& candidates = carCandidates_.candidates;
    if (carCandidates_.stale(centre, fromDistance, toDistance)) {
        // Widened both ways by as much as the centre may move before the list goes stale, so no
        // link that comes into range meanwhile is missed. With a slack of 20 m, 100 to 200 m is
        // gathered as 80 to 220 m.
        const float from = fromDistance - kCandidateSlack, to = toDistance + kCandidateSlack;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link& l = links[i];
            if (reaches(l.start, l.start + l.dir * l.length, centre, from, to)) candidates.push_back(int(i));
        }
    }
    if (candidates.empty()) return;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const int link = candidates[std::size_t(cars_->random() % std::uint32_t(candidates.size()))];
        // Keeps 5 m from both ends of the link: on one of 100 m, from 5 to 95 m.
        const float s = cars_->random(5.0f, links[std::size_t(link)].length - 5.0f);
        const vec3 p = graph_->linkPose(link, s).position;
        const float d = glm::distance(p, centre);
        // A listed link need only touch the widened range, so the point itself is held to the
        // exact one.
        if (d < fromDistance || d > toDistance) continue;
        if (hidden && seenFromBus(p)) continue;
        // Mostly saloons and hatchbacks; a van now and then; taxis.
        const std::uint32_t r = cars_->random() % 100u;
        // Out of 100: 38 saloons, 32 hatchbacks, 15 vans and 15 taxis. A draw of 75 passes the
        // first two bounds and gives a van.
        const CarBody body = r < 38 ? CarBody::Saloon : r < 70 ? CarBody::Hatchback : r < 85 ? CarBody::Van : CarBody::Taxi;
        const int paint = int(cars_->random() % 8u);
        // A negative result means no car was placed; the next attempt draws a new place.
        if (cars_->spawn(link, s, body, paint, cars_->random(9.0f, 13.0f)) >= 0) return;
    }
}

void Traffic::spawnPerson(vec3 centre, float fromDistance, float toDistance) {
    const auto& edges = graph_->walkEdges();
    const auto& nodes = graph_->walkNodes();
    std::vector<int>& candidates = personCandidates_.candidates;
    if (personCandidates_.stale(centre, fromDistance, toDistance)) {
        const float from = fromDistance - kCandidateSlack, to = toDistance + kCandidateSlack;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const WalkEdge& e = edges[i];
            // Crossings are left out, so nobody appears in the middle of the road. Heights are
            // dropped to compare with a centre at ground level.
            if (!e.crossing && reaches(ground(nodes[std::size_t(e.a)].position), ground(nodes[std::size_t(e.b)].position),
                                       centre, from, to))
                candidates.push_back(int(i));
        }
    }
    if (candidates.empty()) return;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const int edge = candidates[std::size_t(people_->random() % std::uint32_t(candidates.size()))];
        const float u = people_->random(0.0f, edges[std::size_t(edge)].length);
        const vec3 p = graph_->walkPoint(edge, edges[std::size_t(edge)].a, u);
        const float d = glm::distance(ground(p), centre);
        if (d < fromDistance || d > toDistance) continue;
        if (people_->spawn(edge, u, int(people_->random() % 64u)) >= 0) return;
    }
}

void Traffic::fill(vec3 centre, bool initial) {
    // Away with who has gone too far off; newcomers where the bus cannot see them.
    for (std::size_t i = 0; i < cars_->cars().size(); ++i) {
        const Car& c = cars_->cars()[i];
        if (!c.alive) continue;
        const float d = glm::distance(c.position, centre);
        // Gone too far off; or stuck a long while where the bus cannot see
        // (a jam that closed on itself round a block dissolves).
        if (d > settings.carsKeep || (c.stoodFor > 90.0f && d > 80.0f && !seenFromBus(c.position))) cars_->remove(int(i));
    }
    for (std::size_t i = 0; i < people_->people().size(); ++i) {
        const Person& p = people_->people()[i];
        if (p.alive && glm::distance(ground(p.at), centre) > settings.peopleKeep)
            people_->remove(int(i));
    }
    // These are tries, not cars, as a try may find no place. For 40 cars the first fill has up to
    // 80 tries; later calls have two, so a gap of 10 takes at least five calls to close.
    const int carTries = initial ? carsWanted * 2 : 2;
    for (int i = 0; i < carTries && cars_->count() < carsWanted; ++i)
        spawnCar(centre, initial ? 25.0f : settings.carsEnterFrom, settings.carsKeep - 10.0f, !initial);
    const int personTries = initial ? pedestriansWanted * 2 : 2;
    for (int i = 0; i < personTries && people_->count() < pedestriansWanted; ++i)
        spawnPerson(centre, initial ? 8.0f : settings.peopleEnterFrom, settings.peopleKeep - 5.0f);
}

namespace {
void placeBody(eng::GameObject& o, vec3& placedAt, vec3& placedFacing, const Pose& at) {
    // A standing car or person: its body stays as it is.
    if (at.position == placedAt && at.forward == placedFacing) return;
    // Remembered together with the move, or the comparison above would skip a move that is needed.
    placedAt = at.position;
    placedFacing = at.forward;
    o.transform().setPosition(at.position);
    o.transform().setRotation(glm::quatLookAt(at.forward, vec3(0, 1, 0)));
}
}  // namespace

// First, on every step, lent bodies follow their owner or are freed; then, every few steps, free
// ones go to those who have come near.
void Traffic::placeBodies(double t) {
    const float carFrom = bus_.halfLength + settings.carBodyReach;
    const float personFrom = bus_.halfLength + settings.personBodyReach;
    for (Body& b : bodies_) {
        if (b.id < 0) continue;
        bool keep = bus_.present;
        Pose at;
        if (b.person) {
            const Person& p = people_->people()[std::size_t(b.index)];
            // The place in the list alone does not prove it is still the same person, so the id
            // must match as well.
            keep = keep && p.alive && p.id == b.id;
            if (keep) at = {p.at, p.heading};
        } else {
            const Car& c = cars_->cars()[std::size_t(b.index)];
            keep = keep && c.alive && c.id == b.id;
            if (keep) at = cars_->pose(c);
            if (keep && b.touching) cars_->touched(b.index, t);  // stands while the bus stays against it
        }
        // Freed further out than lent, so a body does not flicker at the edge. With a half length
        // of 6 m, a reach of 10 and a keep of 5, a car gets its body within 16 m and loses it at
        // 21.
        const float until = (b.person ? personFrom : carFrom) + settings.bodyKeep;
        keep = keep && glm::distance(ground(at.position), bus_.centre) < until;
        if (!keep) {
            b.object->setActive(false);
            b.index = b.id = -1;
            b.touching = false;
            continue;
        }
        placeBody(*b.object, b.placedAt, b.placedFacing, at);
    }
    if (steps_ % kBodiesEvery != 0 || !bus_.present) return;
    auto taken = [&](bool person, int id) {
        return std::any_of(bodies_.begin(), bodies_.end(), [&](const Body& b) { return b.person == person && b.id == id; });
    };
    auto freeSlot = [&](bool person) -> Body* {
        for (Body& b : bodies_)
            if (b.person == person && b.id < 0) return &b;
        return nullptr;
    };
    auto give = [&](Body& b, int index, int id, const Pose& at) {
        b.index = index;
        b.id = id;
        b.touching = false;
        // No real heading is zero, so placeBody() is sure to write the transform, whatever the
        // slot's last user left in it.
        b.placedFacing = vec3(0.0f);
        placeBody(*b.object, b.placedAt, b.placedFacing, at);
        // Switched on after it is placed, so that it does not wake where its last user stood.
        b.object->setActive(true);
    };
    float from2 = carFrom * carFrom;
    for (std::size_t i = 0; i < cars_->cars().size(); ++i) {
        const Car& c = cars_->cars()[i];
        if (!c.alive) continue;
        const Pose pose{c.position, c.forward};
        const vec3 d = pose.position - bus_.centre;
        if (glm::dot(d, d) > from2 || taken(false, c.id)) continue;
        Body* b = freeSlot(false);
        // The pool is used up: whoever comes first in the list has the bodies, not whoever is
        // nearest.
        if (!b) break;
        const CarSize size = kCarSizes[std::size_t(c.body)];
        auto* box = b->object->getComponent<eng::BoxCollider>();
        // Clear of the road, so it never pairs with it.
        box->size = {size.width, size.height - 0.3f, size.length};
        // The box starts 0.3 m up and ends at the roof: a car 1.5 m high gets a box of 1.2 m
        // centred at 0.9.
        box->center = {0, 0.3f + (size.height - 0.3f) / 2, 0};
        give(*b, int(i), c.id, pose);
    }
    from2 = personFrom * personFrom;
    for (std::size_t i = 0; i < people_->people().size(); ++i) {
        const Person& p = people_->people()[i];
        if (!p.alive) continue;
        const vec3 d = ground(p.at) - bus_.centre;
        if (glm::dot(d, d) > from2 || taken(true, p.id)) continue;
        Body* b = freeSlot(true);
        if (!b) break;
        give(*b, int(i), p.id, {p.at, p.heading});
    }
}

// A person is told of the touch once, as it begins. For a car the flag stays on, and placeBodies()
// repeats the touch each step until the bus leaves or the body is freed.
void Traffic::bodyTouched(int slot, bool on) {
    if (slot < 0 || std::size_t(slot) >= bodies_.size()) return;
    Body& b = bodies_[std::size_t(slot)];
    if (b.id < 0) return;
    b.touching = on;
    if (!on) return;
    const double t = now();
    if (b.person) people_->touched(b.index, bus_, t);
    else cars_->touched(b.index, t);
}

void Traffic::fixedUpdate() {
    if (!graph_ || !on_) return;
    ++steps_;
    findBus();
    const float dt = engine().fixedDeltaTime();
    const double t = now();
    // With no bus about, traffic gathers round the middle of the city.
    const vec3 focus = bus_.present ? bus_.centre : vec3(city->widthEast() / 2, 0, city->widthSouth() / 2);
    // The bus stands at its start once the level has set up: fill the streets round it then.
    if (!filled_) {
        fill(focus, true);
        filled_ = true;
    }
    // Cars move first, so they go by the walkers as they were before this step's own walking.
    cars_->step(dt, t, bus_, people_->walkers(), focus);
    people_->step(dt, t, bus_, focus, cars_.get());
    if (steps_ % kFillEvery == 0) fill(focus, false);
    // Comes last, so the bodies stand where this step has left their owners.
    placeBodies(t);
    cars = cars_->count();
    pedestrians = people_->count();
}

void Traffic::lateUpdate() {
    if (!graph_) return;  // the lights work with the streets empty too
    if (!looks_) {
        // Only once something draws the world: headless, nothing to look at.
        if (!engine().system<eng::RenderRegistry>().trackingStatics()) return;
        looks_ = std::make_unique<TrafficLooks>(gameObject().addChild("Looks"), *graph_, *signals_);
    }
    const eng::Camera* cam = eng::Camera::main(engine());
    // Without a camera, the looks go by where the bus last was.
    const vec3 at = cam ? cam->gameObject().transform().position() : bus_.centre;
    // Uses the frame's time rather than the physics time, counted from the same start.
    looks_->update(*cars_, *people_, engine().time() - startedAt_, at);
}

double Traffic::now() const { return engine().fixedTime() - startedAt_; }

// Gathers cars and walkers near the line as flat boxes, then goes along the points and returns at
// the first that falls in a box. Points must be in driving order, since the distance given is
// summed from one to the next.
Traffic::InTheWay Traffic::inTheWay(const std::vector<vec3>& points, float halfWidth, float reach) const {
    if (!cars_ || points.empty() || !on_) return {};
    const vec3 origin = points.front();
    struct Box {
        vec3 c, f;
        float hl, hw;
        int car;
    };
    Box near[24];
    int n = 0;
    // Eight metres more than the reach, because a box whose centre lies beyond it can still stick
    // back into it.
    const float reach2 = (reach + 8.0f) * (reach + 8.0f);
    // Only what stands near the line can be on it: the line's box, widened
    // by the most a box and the width reach from a centre.
    vec3 lo = origin, hi = origin;
    for (const vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto nearLine = [&](vec3 c, float hl, float hw) {
        // However a box is turned, its corner is no further from its centre than both half sizes
        // together. The line's half width counts along both axes, hence twice: 2.2 + 0.9 + 2 x 1.3
        // gives 5.7 m.
        const float pad = hl + hw + 2.0f * halfWidth;
        return c.x >= lo.x - pad && c.x <= hi.x + pad && c.z >= lo.z - pad && c.z <= hi.z + pad;
    };
    for (const Car& c : cars_->cars()) {
        if (!c.alive || n == 24) continue;
        const vec3 d = c.position - origin;
        if (glm::dot(d, d) > reach2 || !nearLine(c.position, c.halfLength, c.halfWidth)) continue;
        // The address difference gives the car's index in the list; walkers get -1, which later
        // tells a person from a car.
        near[n++] = {c.position, c.forward, c.halfLength, c.halfWidth, int(&c - cars_->cars().data())};
    }
    for (const Walker& w : people_->walkers()) {
        if (n == 24) break;
        const vec3 d = ground(w.position) - origin;
        if (glm::dot(d, d) > reach2 || !nearLine(w.position, 3.5f, 1.2f)) continue;
        // Wide of people, and far along their crossing: a coach's nose swings
        // well beyond its path as it turns.
        near[n++] = {ground(w.position), ground(w.across), 3.5f, 1.2f, -1};
    }
    if (n == 0) return {};
    float along = 0;
    for (std::size_t i = 0; i < points.size() && along <= reach; ++i) {
        if (i > 0) along += glm::distance(points[i], points[i - 1]);
        for (int k = 0; k < n; ++k) {
            const vec3 d = points[i] - near[k].c;
            // The box's forward turned a quarter on the level. Measured along both, the point is
            // inside if it is within each half size plus the line's half width: with 2.2 and 1.3
            // m, a point 3 m ahead of the centre is a hit.
            const vec3 r(-near[k].f.z, 0, near[k].f.x);
            if (std::abs(glm::dot(d, near[k].f)) < near[k].hl + halfWidth && std::abs(glm::dot(d, r)) < near[k].hw + halfWidth) {
                return {along, near[k].car >= 0 && cars_->cars()[std::size_t(near[k].car)].waitsForBus, near[k].car < 0,
                        near[k].c};
            }
        }
    }
    return {};
}

// Whether a bus turning left may cross the oncoming lane. It looks first at cars already in the
// junction, then at the first one still on its way there.
bool Traffic::oncomingClear(int junction, Heading arriving) const {
    if (!cars_ || junction < 0) return true;
    const Junction& j = graph_->junctions()[std::size_t(junction)];
    Heading back = Heading::North;
    switch (arriving) {
    case Heading::North: back = Heading::South; break;
    case Heading::South: back = Heading::North; break;
    case Heading::East: back = Heading::West; break;
    case Heading::West: back = Heading::East; break;
    }
    // Links are listed by the way they travel, so a bus arriving northbound looks for the one
    // going south.
    const int opposing = j.arriving[std::size_t(headingIndex(back))];
    if (opposing < 0) return true;
    const Link& o = graph_->links()[std::size_t(opposing)];
    // Straight on and right, by their Turn values; oncoming cars that turn left are not waited
    // for.
    for (int t : {0, 1}) {
        const int m = o.movements[std::size_t(t)];
        // Crossing the junction still, not on its way out of it.
        const bool crossing = m >= 0 && std::any_of(cars_->onMovement(m).begin(), cars_->onMovement(m).end(), [&](int i) {
            const Car& c = cars_->cars()[std::size_t(i)];
            // Goes by the car's tail. A straight way of 46 m counts as crossed once the tail is
            // 34.5 m along, 11.5 m past the centre.
            return c.s - c.halfLength < graph_->movements()[std::size_t(m)].length - (kStopLine - kTurnStart);
        });
        if (crossing) {
            return false;
        }
    }
    const auto& queue = cars_->onLink(opposing);
    if (queue.empty()) return true;
    const Car& first = cars_->cars()[std::size_t(queue.front())];
    // From the first car's nose to its stop line.
    const float d = o.length - first.s - first.halfLength;
    // One kept at its line by the bus alone (its nose swung out into the
    // car's way for the turn) lets the bus go: it enters no junction the
    // bus is in, so waiting for it would wait for ever.
    const bool waving = d < 12.0f && first.v < 0.2f && first.heldForBus;
    // Within 12 m only a car turning left or waving lets the bus go. Further out it must be over 7
    // s away: at 40 m, 10 m/s is 4 s and the bus waits, 5 m/s is 8 s and it goes. The floor of 0.5
    // m/s avoids dividing by zero for a standing car.
    return first.next == Turn::Left || waving || d > 55.0f || (d > 12.0f && d / std::max(first.v, 0.5f) > 7.0f);
}

bool Traffic::junctionBusy(int junction, Heading arriving) const {
    if (!cars_ || junction < 0) return false;
    // Anyone on their way across from another side, not yet on the way out.
    for (std::size_t m = 0; m < graph_->movements().size(); ++m) {
        const Movement& mv = graph_->movements()[m];
        // Cars that came in with the same heading are ahead of the asker, not across its way, so
        // they do not count.
        if (mv.junction != junction || graph_->links()[std::size_t(mv.from)].heading == arriving) continue;
        for (int i : cars_->onMovement(int(m))) {
            const Car& c = cars_->cars()[std::size_t(i)];
            if (c.s - c.halfLength < mv.length - (kStopLine - kTurnStart)) return true;
        }
    }
    return false;
}

Light Traffic::light(int junction, Heading arriving) const {
    // Where there are no signals or no junction, nothing holds the bus.
    if (!signals_ || junction < 0) return Light::Green;
    return signals_->light(junction, arriving, now());
}

float Traffic::secondsOfLight(int junction, Heading arriving) const {
    // Goes with the green above: a time so long that no change is ever near.
    if (!signals_ || junction < 0) return 1e9f;
    return signals_->secondsLeft(junction, arriving, now());
}

}  // namespace game
