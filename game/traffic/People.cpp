/*
 * Moves pedestrians along the graph's walk edges, each held as an edge, the node they set out from
 * and the metres walked since. step() takes whoever is due from the ring, lets stepPerson() hold,
 * turn back or advance them, refreshes their cached place and queues them again at an interval set
 * by their distance from the focus. chooseNext() picks the following edge at a node; the signals
 * and crossingClear() together release those at a kerb. Changes to somebody on a crossing mark the
 * walker list stale, and step() rebuilds it before it returns.
 */
#include "game/traffic/People.h"

#include <algorithm>
#include <cmath>

namespace game::traffic {

using eng::vec3;

namespace {
// North (0, 0, -1) gives east (1, 0, 0), so a positive side lies to the walker's right whichever
// way they go.
vec3 rightOfForward(vec3 f) { return {-f.z, 0.0f, f.x}; }
}  // namespace

People::People(const StreetGraph& graph, const Signals& signals, unsigned seed, PeopleSettings settings)
    : g_(graph), signals_(signals), s_(settings), rng_(0xD1B54A32D192ED03ull ^ (std::uint64_t(seed) * 0x9E3779B97F4A7C15ull)) {}

// SplitMix64: rng_ advances by a fixed amount per draw and the top 32 bits of the mixed value are
// returned. Adding or reordering draws changes everyone who draws afterwards.
std::uint32_t People::random() {
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

// Drops 8 of the 32 bits, as a float holds 24-bit integers exactly; the fraction therefore stays
// below 1.
float People::random(float lo, float hi) { return lo + (hi - lo) * float(random() >> 8) / float(1u << 24); }

int People::spawn(int edge, float u, int look) {
    if (edge < 0 || std::size_t(edge) >= g_.walkEdges().size()) return -1;
    const WalkEdge& e = g_.walkEdges()[std::size_t(edge)];
    if (e.crossing) return -1;  // people start on the pavement
    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = int(people_.size());
        people_.emplace_back();
    }
    Person& p = people_[std::size_t(index)];
    p = Person{};
    // The fresh id makes a ring entry left by this slot's former owner fail the check in step().
    p.id = nextId_++;
    p.alive = true;
    p.edge = edge;
    p.from = (random() & 1u) ? e.a : e.b;
    p.u = std::clamp(u, 0.0f, e.length);
    p.speed = random(1.1f, 1.6f);
    p.side = random(-0.1f, 0.45f);
    p.look = std::uint8_t(look);
    p.steppedAt = lastT_;
    place(p);
    due_.add(index, p.id, steps_ + 1);
    ++alive_;
    return index;
}

// The ring entry stays behind and step() drops it when it comes due; the other people keep their
// indices.
void People::remove(int index) {
    Person& p = people_[std::size_t(index)];
    if (!p.alive) return;
    walkersStale_ = walkersStale_ || p.crossing;
    p.alive = false;
    free_.push_back(index);
    --alive_;
}

void People::place(Person& p) const {
    p.heading = facing(p);
    p.at = g_.walkPoint(p.edge, p.from, p.waiting ? 0.4f : p.u) + rightOfForward(p.heading) * p.side;
}

vec3 People::facing(const Person& p) const {
    const vec3 a = g_.walkNodes()[std::size_t(p.from)].position;
    const vec3 b = g_.walkNodes()[std::size_t(g_.otherEnd(p.edge, p.from))].position;
    const vec3 d = b - a;
    const float l = glm::length(d);
    return l > 1e-4f ? d / l : vec3(0, 0, -1);
}

vec3 People::position(const Person& p) const {
    const vec3 f = facing(p);
    const float along = p.waiting ? 0.4f : p.u;
    return g_.walkPoint(p.edge, p.from, along) + rightOfForward(f) * p.side;
}

vec3 People::positionAt(const Person& p, double t) const {
    if (p.waiting || t < p.stillUntil) return position(p);
    Person ahead = p;
    const float length = g_.walkEdges()[std::size_t(p.edge)].length;
    // Stops at the edge's end, since the next edge is not chosen before the step itself. At 1.5
    // m/s, 0.2 s after a step, they are drawn 0.3 m further on.
    ahead.u = std::min(length, p.u + p.speed * float(std::max(0.0, t - p.steppedAt)));
    return position(ahead);
}

void People::chooseNext(Person& p, int node) {
    const WalkNode& n = g_.walkNodes()[std::size_t(node)];
    int options[4];
    float weights[4];
    int count = 0;
    float total = 0;
    for (int e : n.edges) {
        if (e < 0 || e == p.edge) continue;
        options[count] = e;
        weights[count] = g_.walkEdges()[std::size_t(e)].crossing ? 1.2f : 1.0f;
        total += weights[count];
        ++count;
    }
    int pick = p.edge;  // a dead end: back the way they came
    if (count > 0) {
        // With weights 1.0, 1.2 and 1.2 the draw is out of 3.4: r = 2.0 falls to 1.0, then to
        // -0.2, which picks the second. The last option is preset in case rounding leaves r above
        // zero.
        float r = random(0.0f, total);
        pick = options[count - 1];
        for (int i = 0; i < count; ++i) {
            r -= weights[i];
            if (r <= 0) {
                pick = options[i];
                break;
            }
        }
    }
    p.edge = pick;
    p.from = node;
    p.u = 0;
    p.crossing = g_.walkEdges()[std::size_t(pick)].crossing;
    p.waiting = p.crossing;
}

bool People::crossingClear(const Person& p, const BusFootprint& bus, const Cars* cars) const {
    const WalkEdge& e = g_.walkEdges()[std::size_t(p.edge)];
    if (cars && e.junction >= 0) {
        // A car turning into this leg, or still coming out of it, goes first.
        const Heading leg = e.leg;
        // The heading of cars that came in through this leg: those from the north leg travel
        // south.
        Heading from = Heading::South;
        switch (leg) {
        case Heading::North: from = Heading::South; break;
        case Heading::South: from = Heading::North; break;
        case Heading::East: from = Heading::West; break;
        case Heading::West: from = Heading::East; break;
        }
        for (std::size_t m = 0; m < g_.movements().size(); ++m) {
            const Movement& mv = g_.movements()[m];
            if (mv.junction != e.junction) continue;
            const bool out = g_.links()[std::size_t(mv.to)].heading == leg;
            const bool in = g_.links()[std::size_t(mv.from)].heading == from;
            if (!out && !in) continue;
            for (int i : cars->onMovement(int(m))) {
                const float s = cars->cars()[std::size_t(i)].s;
                // A movement runs from stop line to stop line, so the crossing lies kStopLine -
                // kCrossing from either end; a car counts until its s is 3 m past it.
                if ((out && s < mv.length - (kStopLine - kCrossing) + 3.0f) || (in && s < kStopLine - kCrossing + 3.0f))
                    return false;
            }
        }
    }
    if (!bus.present) return true;
    // Not while the bus is in the middle of the junction.
    if (e.junction >= 0) {
        const vec3 d = bus.centre - g_.junctions()[std::size_t(e.junction)].centre;
        if (std::abs(d.x) < kStopLine && std::abs(d.z) < kStopLine) return false;
    }
    const vec3 a = g_.walkNodes()[std::size_t(p.from)].position;
    if (glm::distance(vec3(bus.centre.x, 0, bus.centre.z), vec3(a.x, 0, a.z)) > 45.0f) return true;
    // Samples 2 m apart with a 2 m margin leave no gap between them, and the box is stretched by
    // 2.5 s of the bus's motion.
    for (float u = 0; u <= e.length; u += 2.0f) {
        const vec3 q = g_.walkPoint(p.edge, p.from, u);
        if (bus.covers(vec3(q.x, 0, q.z), 2.0f, 2.5f)) return false;
    }
    return true;
}

void People::stepPerson(Person& p, float dt, double t, const BusFootprint& bus, const Cars* cars) {
    // Set even when they go on standing, because step() derives the next dt from it; otherwise the
    // whole wait would be walked off in one leap.
    p.steppedAt = t;
    if (t < p.stillUntil) return;
    if (p.waiting) {
        if (!signals_.walk(g_.walkEdges()[std::size_t(p.edge)], t) || !crossingClear(p, bus, cars)) return;
        p.waiting = false;
    }
    // The bus just ahead: stand until it has gone by.
    if (bus.present) {
        const vec3 here = position(p);
        const vec3 ground(here.x, 0, here.z);
        if (glm::distance(ground, bus.centre) < bus.halfLength + 8.0f &&
            (bus.covers(ground, 1.0f, 1.5f) || bus.covers(ground + facing(p) * 1.2f, 0.8f, 1.5f))) {
            p.blocked += dt;
            if (p.blocked < 2.0f) return;
            // The bus waits too: go back the way they came and let it by.
            const int to = g_.otherEnd(p.edge, p.from);
            // The same spot measured from the other end: 30 m along a 50 m edge becomes 20 m. The
            // side offset now falls on the opposite side of the line.
            p.u = std::max(0.0f, g_.walkEdges()[std::size_t(p.edge)].length - p.u);
            p.from = to;
            p.blocked = 0;
            return;
        }
    }
    p.blocked = 0;
    const float ds = p.speed * dt;
    p.u += ds;
    p.walked += ds;
    const WalkEdge& e = g_.walkEdges()[std::size_t(p.edge)];
    if (p.u >= e.length) {
        const float over = p.u - e.length;
        chooseNext(p, g_.otherEnd(p.edge, p.from));
        // Carries the overshoot on, so 0.2 m past the corner stays 0.2 m into the next edge;
        // someone at a kerb starts from 0.
        if (!p.waiting) p.u = over;
    }
}

void People::touched(int index, const BusFootprint& bus, double t) {
    Person& p = people_[std::size_t(index)];
    if (!p.alive) return;
    // Back along their way, from the side the bus is on.
    const vec3 here = position(p);
    const float towards = glm::dot(bus.centre - here, facing(p));
    const float back = towards >= 0 ? -s_.stepBack : s_.stepBack;
    // position() ignores u while someone waits, so the step back would not show with the flag left
    // set.
    if (p.waiting) p.waiting = false;
    p.u = std::clamp(p.u + back, 0.0f, g_.walkEdges()[std::size_t(p.edge)].length);
    p.stillUntil = t + 2.0;
    place(p);
    walkersStale_ = walkersStale_ || p.crossing;
}

void People::step(float dt, double t, const BusFootprint& bus, vec3 focus, const Cars* cars) {
    ++steps_;
    lastT_ = t;
    // add() below pushes into the slots and not into the list being walked, so queuing again
    // inside the loop is fine as long as intervals stay between 1 and kSlots - 1.
    for (const StepRing::Entry& e : due_.take(steps_)) {
        Person& p = people_[std::size_t(e.index)];
        if (!p.alive || p.id != e.id) continue;
        const bool wasCrossing = p.crossing;
        stepPerson(p, std::max(dt, float(t - p.steppedAt)), t, bus, cars);
        place(p);
        walkersStale_ = walkersStale_ || wasCrossing || p.crossing;
        const vec3 d = p.at - focus;
        // Squared distances avoid a root: at 40 m, 1600 is over 16² but within 60², which gives
        // every 6 steps by default.
        due_.add(e.index, e.id, steps_ + std::uint64_t(StepRing::interval(glm::dot(d, d), s_.rates, s_.farEvery)));
    }
    // Only someone who stepped on, along or off a crossing changes the list.
    if (!walkersStale_) return;
    walkersStale_ = false;
    walkers_.clear();
    for (const Person& p : people_)
        if (p.alive && p.crossing && !p.waiting) walkers_.push_back({p.at, g_.walkEdges()[std::size_t(p.edge)].junction, p.heading});
}

}  // namespace game::traffic
