#include "game/traffic/Cars.h"

#include <algorithm>
#include <cmath>

namespace game::traffic {

using eng::vec3;

namespace {

vec3 rightOfForward(vec3 f) { return {-f.z, 0.0f, f.x}; }

Heading reverseOf(Heading h) {
    switch (h) {
    case Heading::North: return Heading::South;
    case Heading::South: return Heading::North;
    case Heading::East: return Heading::West;
    default: return Heading::East;
    }
}

bool northSouth(Heading h) { return h == Heading::North || h == Heading::South; }

constexpr float kLookAcross = 60.0f;  // m before the stop line a leading car looks across the junction
constexpr float kBusReach = 70.0f;    // m: the bus matters to cars this close
constexpr float kSample = 2.0f;       // m between the points tested across a junction

}  // namespace

bool BusFootprint::covers(vec3 p, float margin, float ahead) const {
    if (!present) return false;
    const vec3 d = p - centre;
    const vec3 r = rightOfForward(forward);
    const float along = glm::dot(d, forward), across = glm::dot(d, r);
    if (std::abs(across) > halfWidth + margin) return false;
    const float moving = glm::dot(velocity, forward) * ahead;
    const float front = halfLength + std::max(0.0f, moving), back = halfLength + std::max(0.0f, -moving);
    return along <= front + margin && along >= -back - margin;
}

Turn Car::indicating(const StreetGraph& g) const {
    if (onMovement) return g.movements()[std::size_t(lane)].turn;
    if (lane >= 0 && next != Turn::Straight && g.links()[std::size_t(lane)].length - s < 35.0f) return next;
    return Turn::Straight;
}

Cars::Cars(const StreetGraph& graph, const Signals& signals, unsigned seed, CarsSettings settings)
    : g_(graph), signals_(signals), s_(settings), rng_(0x9E3779B97F4A7C15ull ^ (std::uint64_t(seed) * 0xBF58476D1CE4E5B9ull)) {
    linkCars_.resize(g_.links().size());
    moveCars_.resize(g_.movements().size());
    into_.resize(g_.links().size());
    for (std::size_t m = 0; m < g_.movements().size(); ++m) into_[std::size_t(g_.movements()[m].to)].push_back(int(m));
    junctionMoves_.resize(g_.junctions().size());
    for (std::size_t m = 0; m < g_.movements().size(); ++m)
        junctionMoves_[std::size_t(g_.movements()[m].junction)].push_back(int(m));
    goingRound_.assign(g_.links().size(), 0);
}

std::uint32_t Cars::random() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

float Cars::random(float lo, float hi) { return lo + (hi - lo) * float(random() >> 8) / float(1u << 24); }

bool Cars::roomAt(int link, float s, float halfLength) const {
    // Into a quiet lane only: a queue stays a queue.
    if (float(linkCars_[std::size_t(link)].size()) * 30.0f > g_.links()[std::size_t(link)].length) return false;
    for (int i : linkCars_[std::size_t(link)]) {
        const Car& o = cars_[std::size_t(i)];
        if (std::abs(o.s - s) < o.halfLength + halfLength + s_.minGap + 4.0f) return false;
    }
    return s - halfLength > 0 && s + halfLength < g_.links()[std::size_t(link)].length;
}

int Cars::spawn(int link, float s, CarBody body, int paint, float cruise) {
    const CarSize size = kCarSizes[std::size_t(body)];
    if (link < 0 || !roomAt(link, s, size.length / 2)) return -1;
    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = int(cars_.size());
        cars_.emplace_back();
    }
    Car& c = cars_[std::size_t(index)];
    c = Car{};
    c.id = nextId_++;
    c.lane = link;
    c.s = s;
    c.v = std::min(cruise, 6.0f);
    c.cruise = cruise;
    c.body = body;
    c.paint = std::uint8_t(paint);
    c.halfLength = size.length / 2;
    c.halfWidth = size.width / 2;
    c.alive = true;
    c.steppedAt = lastT_;
    std::vector<int>& lane = linkCars_[std::size_t(link)];
    auto at = std::find_if(lane.begin(), lane.end(), [&](int o) { return cars_[std::size_t(o)].s < s; });
    lane.insert(at, index);
    chooseNext(c);
    const Pose p = pose(c);
    c.position = p.position;
    c.forward = p.forward;
    due_.add(index, c.id, steps_ + 1);
    ++alive_;
    return index;
}

void Cars::leave(std::vector<int>& lane, int index) {
    auto it = std::find(lane.begin(), lane.end(), index);
    if (it != lane.end()) lane.erase(it);
}

void Cars::remove(int index) {
    Car& c = cars_[std::size_t(index)];
    if (!c.alive) return;
    leave(c.onMovement ? moveCars_[std::size_t(c.lane)] : linkCars_[std::size_t(c.lane)], index);
    if (c.goingRound && !c.onMovement) --goingRound_[std::size_t(c.lane)];
    c.alive = false;
    free_.push_back(index);
    --alive_;
}

const Car* Cars::byId(int id) const {
    const int i = indexOfId(id);
    return i < 0 ? nullptr : &cars_[std::size_t(i)];
}

int Cars::indexOfId(int id) const {
    for (std::size_t i = 0; i < cars_.size(); ++i)
        if (cars_[i].alive && cars_[i].id == id) return int(i);
    return -1;
}

void Cars::chooseNext(Car& c) {
    const Link& l = g_.links()[std::size_t(c.lane)];
    // Mostly straight on; right turns are easier than left.
    const float weights[3] = {0.5f, 0.3f, 0.2f};
    float total = 0;
    for (int t = 0; t < 3; ++t)
        if (l.movements[std::size_t(t)] >= 0) total += weights[t];
    float r = random(0.0f, total);
    c.next = Turn::Straight;
    for (int t = 0; t < 3; ++t) {
        if (l.movements[std::size_t(t)] < 0) continue;
        c.next = Turn(t);
        r -= weights[t];
        if (r <= 0) break;
    }
}

Pose Cars::pose(const Car& c) const {
    if (c.onMovement) {
        Pose p = g_.movements()[std::size_t(c.lane)].at(c.s);
        p.position += vec3(-p.forward.z, 0.0f, p.forward.x) * c.lateral;
        return p;
    }
    return g_.linkPose(c.lane, c.s, c.lateral);
}

namespace {
// Near the stop line cars keep to the kerb side of their lane: a coach
// turning into the street swings its nose over the middle of the road.
float kerbHug(float length, float s) {
    const float u = std::clamp((s - (length - 24.0f)) / 12.0f, 0.0f, 1.0f);
    return 1.0f * u * u * (3.0f - 2.0f * u);
}
}  // namespace

Pose Cars::poseAt(const Car& c, double t) const {
    // On along its way at its speed, over the stop line into the junction
    // and out of it as its step would take it, so that a car stepped a few
    // times a second glides rather than waits at the line and jumps.
    Car ahead = c;
    ahead.s += c.v * float(std::max(0.0, t - c.steppedAt));
    if (!ahead.onMovement) {
        const Link& l = g_.links()[std::size_t(c.lane)];
        const int m = l.movements[std::size_t(c.next)];
        if (ahead.s > l.length && m >= 0) {
            ahead.s = std::min(ahead.s - l.length, g_.movements()[std::size_t(m)].length);
            ahead.lane = m;
            ahead.onMovement = true;
        } else {
            ahead.s = std::min(ahead.s, l.length);
            if (!c.goingRound) ahead.lateral = kerbHug(l.length, ahead.s);
        }
    }
    if (ahead.onMovement) {
        const Movement& m = g_.movements()[std::size_t(ahead.lane)];
        const float entry = c.onMovement ? c.entryLateral : c.lateral;
        if (ahead.s > m.length) {
            ahead.s = std::min(ahead.s - m.length, g_.links()[std::size_t(m.to)].length);
            ahead.lane = m.to;
            ahead.onMovement = false;
            ahead.lateral = 0;
        } else {
            ahead.lateral = entry * std::max(0.0f, 1.0f - ahead.s / std::max(m.lead, 8.0f));
        }
    }
    return pose(ahead);
}

void Cars::touched(int index, double t) {
    Car& c = cars_[std::size_t(index)];
    if (!c.alive) return;
    c.hazardsUntil = std::max(c.hazardsUntil, t + 5.0);
    c.stillUntil = std::max(c.stillUntil, t + 2.0);
    c.v = 0;
    c.accel = 0;
}

bool Cars::exitHasRoom(int movement, float halfLength) const {
    const Movement& m = g_.movements()[std::size_t(movement)];
    const std::vector<int>& exitCars = linkCars_[std::size_t(m.to)];
    float free = g_.links()[std::size_t(m.to)].length;
    if (!exitCars.empty()) {
        const Car& last = cars_[std::size_t(exitCars.back())];
        free = last.s - last.halfLength;
    }
    for (int into : into_[std::size_t(m.to)])
        for (int i : moveCars_[std::size_t(into)]) free -= 2 * cars_[std::size_t(i)].halfLength + s_.minGap;
    return free >= 2 * halfLength + s_.minGap + 1.0f;
}

bool Cars::leftTurnClear(const Car& c, int movement, const BusFootprint& bus) const {
    const Movement& m = g_.movements()[std::size_t(movement)];
    const Junction& j = g_.junctions()[std::size_t(m.junction)];
    const Heading arriving = g_.links()[std::size_t(c.lane)].heading;
    const int opposing = j.arriving[std::size_t(headingIndex(reverseOf(arriving)))];
    if (opposing < 0) return true;
    const Link& o = g_.links()[std::size_t(opposing)];
    // Oncoming cars going straight on or right, crossing or about to.
    for (int t : {0, 1}) {
        const int om = o.movements[std::size_t(t)];
        if (om < 0) continue;
        for (int i : moveCars_[std::size_t(om)])
            if (cars_[std::size_t(i)].s - cars_[std::size_t(i)].halfLength < g_.movements()[std::size_t(om)].length - (kStopLine - kTurnStart))
                return false;
    }
    const std::vector<int>& queue = linkCars_[std::size_t(opposing)];
    if (!queue.empty()) {
        const Car& first = cars_[std::size_t(queue.front())];
        const float d = o.length - first.s - first.halfLength;
        if (first.next != Turn::Left && d < 45.0f && (d < 10.0f || d / std::max(first.v, 0.5f) < 6.0f)) return false;
    }
    // The bus coming the other way.
    if (bus.present && glm::dot(bus.forward, o.dir) > 0.7f) {
        const vec3 rel = bus.centre - o.start;
        const float along = glm::dot(rel, o.dir), across = glm::dot(rel, o.right);
        if (std::abs(across) < 4.0f && along > o.length - 55.0f && along < o.length + 2 * kStopLine) return false;
    }
    return true;
}

float Cars::pathBlocked(int movement, float from, float halfWidth, const BusFootprint& bus,
                        const std::vector<Walker>& walkers, float limit) const {
    const Movement& m = g_.movements()[std::size_t(movement)];
    const bool busNear = bus.present && glm::distance(bus.centre, g_.junctions()[std::size_t(m.junction)].centre) < kBusReach;
    bool walkersHere = false;
    for (const Walker& w : walkers) walkersHere = walkersHere || w.junction == m.junction;
    if (!busNear && !walkersHere) return 1e9f;
    const Link& exit = g_.links()[std::size_t(m.to)];
    for (float u = from; u - from < limit; u += kSample) {
        const vec3 p = u <= m.length ? m.at(u).position : exit.start + exit.dir * (u - m.length);
        // A standing bus may be passed close by; a moving one needs room.
        const float margin = bus.speed() < 0.5f ? 0.35f : s_.busMargin;
        if (busNear && bus.covers(p, halfWidth + margin, 1.5f)) return u - from;
        if (walkersHere)
            for (const Walker& w : walkers)
                if (w.junction == m.junction && glm::distance(vec3(w.position.x, 0, w.position.z), p) < halfWidth + 1.0f)
                    return u - from;
        if (u > m.length + 8.0f) break;
    }
    return 1e9f;
}

bool Cars::mayEnter(const Car& c, double t, const BusFootprint& bus, const std::vector<Walker>& walkers,
                    bool* forBus) const {
    if (forBus) *forBus = false;
    const Link& l = g_.links()[std::size_t(c.lane)];
    const float toLine = l.length - c.s - c.halfLength;
    if (toLine < 0.0f) return true;  // across the line already: committed
    const int movement = l.movements[std::size_t(c.next)];
    if (movement < 0) return false;
    // Not while the bus is in the junction or coming into it: a coach
    // turning sweeps far wider than its path.
    if (bus.present) {
        const vec3 d = bus.centre - g_.junctions()[std::size_t(l.to)].centre;
        const float far = std::max(std::abs(d.x), std::abs(d.z));
        // No lights here: the bus facing in near its line may move off any moment.
        const bool busIn = far < kStopLine ||
                           (far < kStopLine + bus.halfLength + 6.0f && glm::dot(bus.velocity, -d) > 1.0f * glm::length(d)) ||
                           (!g_.junctions()[std::size_t(l.to)].signalled && far < kStopLine + bus.halfLength + 6.0f &&
                            glm::dot(bus.forward, -d) > 0.5f * glm::length(d));
        if (busIn) {
            if (forBus) *forBus = true;
            return false;
        }
    }
    const Light light = signals_.light(l.to, l.heading, t);
    if (light == Light::Red) return false;
    if (light == Light::Amber) return c.v * c.v / (2.0f * s_.comfortBrake * 1.2f) > toLine;
    // Nobody of the other phase still crossing.
    for (int m : junctionMoves_[std::size_t(l.to)]) {
        if (moveCars_[std::size_t(m)].empty()) continue;
        const Movement& other = g_.movements()[std::size_t(m)];
        const Heading h = g_.links()[std::size_t(other.from)].heading;
        if (northSouth(h) == northSouth(l.heading)) continue;
        // Only while it is still in the middle of the junction, not on its way out.
        const Car& last = cars_[std::size_t(moveCars_[std::size_t(m)].back())];
        if (last.s - last.halfLength < other.length - (kStopLine - kTurnStart)) return false;
    }
    if (!exitHasRoom(movement, c.halfLength)) return false;
    if (c.next == Turn::Left && !leftTurnClear(c, movement, bus)) return false;
    const float limit = g_.movements()[std::size_t(movement)].length + 8.0f;
    if (pathBlocked(movement, 0.0f, c.halfWidth, bus, walkers, limit) > 1e8f) return true;
    if (forBus && bus.present) {
        BusFootprint none = bus;
        none.present = false;
        *forBus = pathBlocked(movement, 0.0f, c.halfWidth, none, walkers, limit) > 1e8f;  // the bus alone is in its way
    }
    return false;
}

Cars::Ahead Cars::ahead(int index, double t, const BusFootprint& bus, const std::vector<Walker>& walkers) {
    cars_[std::size_t(index)].heldForBus = false;
    const Car& c = cars_[std::size_t(index)];
    Ahead best;
    auto consider = [&best](float gap, float speed, bool isBus = false) {
        if (gap < best.gap) best = {gap, speed, isBus};
    };
    if (c.onMovement) {
        const Movement& m = g_.movements()[std::size_t(c.lane)];
        const std::vector<int>& lane = moveCars_[std::size_t(c.lane)];
        const auto pos = std::find(lane.begin(), lane.end(), index) - lane.begin();
        if (pos > 0) {
            const Car& l = cars_[std::size_t(lane[std::size_t(pos - 1)])];
            consider(l.s - l.halfLength - c.s - c.halfLength, l.v);
        } else if (!linkCars_[std::size_t(m.to)].empty()) {
            const Car& l = cars_[std::size_t(linkCars_[std::size_t(m.to)].back())];
            consider(m.length - c.s + l.s - l.halfLength - c.halfLength, l.v);
        }
        // A bus coming up behind is not in its way (it is in the bus's).
        const bool busBehind = bus.present && glm::dot(bus.centre - c.position, c.forward) < 0.0f;
        BusFootprint ahead = bus;
        if (busBehind) ahead.present = false;
        const float blocked = pathBlocked(c.lane, c.s, c.halfWidth, ahead, walkers, 20.0f);
        if (blocked < 1e8f) consider(blocked - c.halfLength, 0.0f, true);
        return best;
    }

    const Link& l = g_.links()[std::size_t(c.lane)];
    const std::vector<int>& lane = linkCars_[std::size_t(c.lane)];
    const auto pos = std::find(lane.begin(), lane.end(), index) - lane.begin();
    if (pos > 0) {
        const Car& o = cars_[std::size_t(lane[std::size_t(pos - 1)])];
        consider(o.s - o.halfLength - c.s - c.halfLength, o.v);
    } else {
        const float toEnd = l.length - c.s;
        if (toEnd < kLookAcross) {
            // Whoever has just crossed into the junction from here, on any
            // way, and who is at the start of the way out.
            for (int mi : l.movements) {
                if (mi < 0 || moveCars_[std::size_t(mi)].empty()) continue;
                const Car& o = cars_[std::size_t(moveCars_[std::size_t(mi)].back())];
                consider(toEnd + o.s - o.halfLength - c.halfLength, o.v);
            }
            const int mine = l.movements[std::size_t(c.next)];
            if (mine >= 0 && moveCars_[std::size_t(mine)].empty()) {
                const Movement& m = g_.movements()[std::size_t(mine)];
                if (!linkCars_[std::size_t(m.to)].empty()) {
                    const Car& o = cars_[std::size_t(linkCars_[std::size_t(m.to)].back())];
                    consider(toEnd + m.length + o.s - o.halfLength - c.halfLength, o.v);
                }
            }
            // Up to the line itself (the law keeps its distance to things, not to paint).
            bool forBus = false;
            if (!mayEnter(c, t, bus, walkers, &forBus)) consider(toEnd - c.halfLength + s_.minGap - 0.6f, 0.0f);
            cars_[std::size_t(index)].heldForBus = forBus;
        }
    }

    // The bus in this lane, ahead.
    if (bus.present && std::abs(glm::dot(bus.centre - l.start, l.dir) - c.s) < kBusReach) {
        const vec3 rel = bus.centre - l.start;
        const float ac = glm::dot(rel, l.dir), lc = glm::dot(rel, l.right);
        const float fa = glm::dot(bus.forward, l.dir), fl = glm::dot(bus.forward, l.right);
        const float alongHalf = std::abs(fa) * bus.halfLength + std::abs(fl) * bus.halfWidth;
        const float acrossHalf = std::abs(fl) * bus.halfLength + std::abs(fa) * bus.halfWidth;
        const float vAlong = glm::dot(bus.velocity, l.dir);
        float vAcross = glm::dot(bus.velocity, l.right);
        if (std::abs(vAcross) < 0.3f) vAcross = 0.0f;  // a standing bus rocks on its springs
        // Where it is, and where it will be a moment from now.
        const float lo = lc - acrossHalf + std::min(0.0f, vAcross), hi = lc + acrossHalf + std::max(0.0f, vAcross);
        const float m = c.halfWidth + s_.busMargin;
        if (hi > c.lateral - m && lo < c.lateral + m && ac + alongHalf > c.s - c.halfLength) {
            const float back = ac - alongHalf;
            consider(std::max(0.0f, back - c.s - c.halfLength), vAlong, true);
        }
    }

    // Going round the bus through the other lane, or meeting a car that
    // does: the one going round needs the stretch alongside the bus and a
    // little beyond it; oncoming cars keep out of that stretch.
    const int opp = l.opposite;
    if (opp >= 0 && (c.goingRound || goingRound_[std::size_t(opp)] > 0)) {
        for (int oi : linkCars_[std::size_t(opp)]) {
            const Car& o = cars_[std::size_t(oi)];
            const float along = l.length - o.s;  // its middle, in this lane's measure
            if (along + o.halfLength < c.s - c.halfLength) continue;  // behind
            if (c.goingRound) {
                const float mid = -2.0f * g_.city().trafficLaneOffset() - o.lateral;
                if (std::abs(mid - c.lateral) > o.halfWidth + c.halfWidth + 0.4f) continue;
                if (along - o.halfLength > c.passBusUntil + 2.0f && o.v < 0.5f) continue;  // stands clear of the pass
                consider(along - o.halfLength - c.s - c.halfLength, -o.v);
            } else if (o.goingRound) {
                const float zone = l.length - (o.passBusUntil + 4.0f);
                consider(std::min(zone, along - o.halfLength) - c.s - c.halfLength, 0.0f);
            }
        }
    }
    return best;
}

void Cars::stepCar(int index, float dt, double t, const BusFootprint& bus, const std::vector<Walker>& walkers) {
    Car& c = cars_[std::size_t(index)];
    c.steppedAt = t;
    if (t < c.stillUntil) {
        c.v = 0;
        c.accel = 0;
        return;
    }
    Ahead a = ahead(index, t, bus, walkers);

    // At the front of its lane, green, and still not going: the way it
    // meant to take is jammed (or no gap comes to turn left). It takes
    // another way that is open, as a driver would, so that no jam can
    // close on itself round a block.
    if (!c.onMovement && c.v < 0.2f) {
        const Link& l = g_.links()[std::size_t(c.lane)];
        const auto& lane = linkCars_[std::size_t(c.lane)];
        const bool front = !lane.empty() && lane.front() == index;
        if (front && l.length - c.s - c.halfLength < 3.0f && signals_.light(l.to, l.heading, t) == Light::Green)
            c.waitedAtLine += dt;
        else
            c.waitedAtLine = 0;
        if (c.waitedAtLine > 6.0f) {
            for (int turn : {0, 1, 2}) {
                const int m = l.movements[std::size_t(turn)];
                if (m < 0 || Turn(turn) == c.next || !exitHasRoom(m, c.halfLength)) continue;
                if (Turn(turn) == Turn::Left && !leftTurnClear(c, m, bus)) continue;
                c.next = Turn(turn);
                c.waitedAtLine = 0;
                a = ahead(index, t, bus, walkers);
                break;
            }
        }
    }

    float v0 = c.cruise;
    if (!c.onMovement) {
        const Link& l = g_.links()[std::size_t(c.lane)];
        const float turn = c.next == Turn::Right ? s_.rightTurnSpeed : c.next == Turn::Left ? s_.leftTurnSpeed : c.cruise;
        v0 = std::min(v0, std::sqrt(turn * turn + 2.0f * 1.5f * std::max(0.0f, l.length - c.s - c.halfLength)));
        if (c.goingRound) v0 = std::min(v0, 7.0f);
    } else {
        const Movement& m = g_.movements()[std::size_t(c.lane)];
        if (m.turn == Turn::Right) v0 = std::min(v0, s_.rightTurnSpeed);
        if (m.turn == Turn::Left) v0 = std::min(v0, s_.leftTurnSpeed);
    }
    const float r = c.v / std::max(v0, 0.1f);
    float acc = s_.accel * (1.0f - r * r * r * r);
    if (a.gap < 1e8f) {
        const float dv = c.v - a.speed;
        const float want = s_.minGap + std::max(0.0f, c.v * s_.timeGap + c.v * dv / (2.0f * std::sqrt(s_.accel * s_.comfortBrake)));
        const float gap = std::max(a.gap, 0.05f);
        acc -= s_.accel * (want / gap) * (want / gap);
    }
    acc = std::clamp(acc, -s_.maxBrake, s_.accel);
    float v1 = std::max(0.0f, c.v + acc * dt);
    if (acc < 0.0f && v1 < 0.1f) v1 = 0.0f;  // the law only creeps to a stand
    float ds = 0.5f * (c.v + v1) * dt;
    // Never into what is ahead, whatever the step.
    if (a.gap < 1e8f) ds = std::min(ds, std::max(0.0f, a.gap - 0.2f));
    c.v = ds <= 0.0f ? 0.0f : v1;
    c.accel = acc;
    c.s += ds;
    c.waitsForBus = a.bus && c.v < 0.3f && a.gap < 6.0f;
    c.stoodFor = c.v < 0.1f ? c.stoodFor + dt : 0.0f;

    // Stuck behind the bus standing still: round it, through the other lane.
    if (!c.onMovement) {
        Link const& l = g_.links()[std::size_t(c.lane)];
        if (a.bus && c.v < 0.3f && bus.speed() < 0.3f && !c.goingRound) c.waitedForBus += dt;
        else if (!a.bus) c.waitedForBus = 0;
        if (!c.goingRound && c.waitedForBus > s_.goRoundAfter) {
            const vec3 rel = bus.centre - l.start;
            const float ac = glm::dot(rel, l.dir), lc = glm::dot(rel, l.right);
            const float fa = glm::dot(bus.forward, l.dir), fl = glm::dot(bus.forward, l.right);
            const float alongHalf = std::abs(fa) * bus.halfLength + std::abs(fl) * bus.halfWidth;
            const float acrossHalf = std::abs(fl) * bus.halfLength + std::abs(fa) * bus.halfWidth;
            const float lateral = lc - acrossHalf - c.halfWidth - s_.busMargin;
            const float passEnd = ac + alongHalf + c.halfLength + 3.0f;
            bool clear = lateral > -(g_.city().laneWidth + 0.7f) && passEnd + 6.0f < l.length;
            // Room to come back in beyond the bus: not round a bus that waits in a queue.
            const auto& lane = linkCars_[std::size_t(c.lane)];
            const auto pos = std::find(lane.begin(), lane.end(), index) - lane.begin();
            if (pos > 0) {
                const Car& leader = cars_[std::size_t(lane[std::size_t(pos - 1)])];
                if (leader.s - leader.halfLength < passEnd + 12.0f) clear = false;
            }
            // The other lane free from here to well past the bus.
            if (clear && l.opposite >= 0)
                for (int oi : linkCars_[std::size_t(l.opposite)]) {
                    const Car& o = cars_[std::size_t(oi)];
                    const float along = l.length - o.s;
                    if (along > c.s - 10.0f && along < passEnd + 40.0f + o.v * 6.0f) clear = false;
                }
            if (clear) {
                c.goingRound = true;
                c.roundLateral = std::min(-0.8f, lateral);
                c.passBusUntil = passEnd;
                c.waitedForBus = 0;
                ++goingRound_[std::size_t(c.lane)];
            }
        }
        if (!c.goingRound) c.lateral = kerbHug(l.length, c.s);
        if (c.goingRound) {
            // Back in only once clear of the bus as it is now (it may have moved on).
            bool past = c.s > c.passBusUntil;
            if (bus.present) {
                const vec3 rel = bus.centre - l.start;
                const float ac = glm::dot(rel, l.dir), lc = glm::dot(rel, l.right);
                const float fa = glm::dot(bus.forward, l.dir), fl = glm::dot(bus.forward, l.right);
                const float alongHalf = std::abs(fa) * bus.halfLength + std::abs(fl) * bus.halfWidth;
                const float acrossHalf = std::abs(fl) * bus.halfLength + std::abs(fa) * bus.halfWidth;
                const bool inLane = lc - acrossHalf < c.halfWidth + s_.busMargin && lc + acrossHalf > -c.halfWidth - s_.busMargin;
                if (inLane && c.s - c.halfLength < ac + alongHalf + 3.0f) past = false;
            }
            const float target = past ? 0.0f : c.roundLateral;
            // A car steers across as it rolls; it does not slide.
            const float stepAcross = std::min(1.6f * dt, 0.5f * ds + 0.25f * dt);
            c.lateral += std::clamp(target - c.lateral, -stepAcross, stepAcross);
            if (past && std::abs(c.lateral) < 0.01f) {
                c.lateral = 0;
                c.goingRound = false;
                --goingRound_[std::size_t(c.lane)];
            }
        }
    }

    // On to the next lane.
    if (!c.onMovement) {
        const Link& l = g_.links()[std::size_t(c.lane)];
        if (c.s >= l.length) {
            const int m = l.movements[std::size_t(c.next)];
            if (c.goingRound) {
                c.goingRound = false;
                c.lateral = 0;
                --goingRound_[std::size_t(c.lane)];
            }
            c.entryLateral = c.lateral;
            leave(linkCars_[std::size_t(c.lane)], index);
            c.s -= l.length;
            c.lane = m;
            c.onMovement = true;
            moveCars_[std::size_t(m)].push_back(index);
        }
    } else {
        const Movement& m = g_.movements()[std::size_t(c.lane)];
        // Back to the middle of the lane before it turns.
        c.lateral = c.entryLateral * std::max(0.0f, 1.0f - c.s / std::max(m.lead, 8.0f));
        if (c.s >= m.length) {
            leave(moveCars_[std::size_t(c.lane)], index);
            c.s -= m.length;
            c.lane = m.to;
            c.onMovement = false;
            c.lateral = 0;
            linkCars_[std::size_t(c.lane)].push_back(index);
            chooseNext(c);
        }
    }
}

void Cars::step(float dt, double t, const BusFootprint& bus, const std::vector<Walker>& walkers, vec3 focus) {
    ++steps_;
    lastT_ = t;
    for (const StepRing::Entry& e : due_.take(steps_)) {
        Car& c = cars_[std::size_t(e.index)];
        if (!c.alive || c.id != e.id) continue;
        stepCar(e.index, std::max(dt, float(t - c.steppedAt)), t, bus, walkers);
        const Pose p = pose(c);
        c.position = p.position;
        c.forward = p.forward;
        const vec3 d = c.position - focus;
        due_.add(e.index, e.id, steps_ + std::uint64_t(StepRing::interval(glm::dot(d, d), s_.rates, s_.farEvery)));
    }
}

}  // namespace game::traffic
