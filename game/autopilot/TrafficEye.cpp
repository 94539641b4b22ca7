#include "game/autopilot/TrafficEye.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/Traffic.h"

namespace game::autopilot {

using eng::vec3;

namespace {

constexpr float kReach = 55.0f;      // m ahead of the bus's front it looks
constexpr float kGap = 3.0f;         // m it keeps to what stands ahead
constexpr float kMargin = 0.45f;     // m beside the bus
constexpr float kAmberBrake = 2.0f;  // m/s²: past the point it could stop with this, it goes on at amber

Heading headingOf(vec3 d) {
    if (std::abs(d.x) >= std::abs(d.z)) return d.x >= 0 ? Heading::East : Heading::West;
    return d.z >= 0 ? Heading::South : Heading::North;
}

bool leftOf(Heading in, Heading out) {
    return glm::dot(forwardOf(out), rightOf(in)) < -0.5f;
}

}  // namespace

float TrafficEye::holdAt(const Traffic& traffic, const std::vector<PathPoint>& path, std::size_t progress, float speed,
                         float halfLength, float halfWidth) {
    reason_.clear();
    deadlocked_ = false;
    if (path.empty() || progress >= path.size() || !traffic.graph()) return 1e9f;
    const float start = path[progress].distance;
    points_.clear();
    for (std::size_t i = progress; i < path.size() && path[i].distance - start <= kReach + halfLength; ++i)
        points_.push_back(path[i].position);

    float hold = 1e9f;
    // Cars and people in the way; what stands beside the bus it cannot
    // stop for (and stopping would hold it there).
    const Traffic::InTheWay way = traffic.inTheWay(points_, halfWidth + kMargin, kReach + halfLength);
    // Beside the bus it cannot stop for a car (and stopping would hold it
    // there); for a person it stops whatever.
    if (way.distance < 1e8f && (way.person || way.distance > halfLength * 0.8f)) {
        hold = way.distance - halfLength - kGap;
        reason_ = "waiting for the traffic ahead";
        deadlocked_ = way.waitsForBus && hold < 2.0f;
    }

    const traffic::StreetGraph& g = *traffic.graph();
    // Standing in the kerb lane (a bay): a look in the mirror before
    // pulling out into traffic coming up behind.
    const traffic::BusFootprint& bus = traffic.bus();
    if (bus.present) {
        const CityData& city = g.city();
        const bool ns = std::abs(bus.forward.z) > std::abs(bus.forward.x);
        const Heading h = ns ? (bus.forward.z < 0 ? Heading::North : Heading::South)
                             : (bus.forward.x > 0 ? Heading::East : Heading::West);
        const vec3 f = forwardOf(h), r = rightOf(h);
        const float across = ns ? bus.centre.x : bus.centre.z;
        const float line = std::round(across / city.blockPitch) * city.blockPitch;
        const vec3 laneAt = (ns ? vec3(line, 0, bus.centre.z) : vec3(bus.centre.x, 0, line)) + r * city.trafficLaneOffset();
        const float fromJunction = std::abs(std::remainder(ns ? bus.centre.z : bus.centre.x, city.blockPitch));
        const float out = glm::dot(bus.centre - laneAt, r);
        // Where the path goes a few metres on: out of the bay, or into it.
        float later = out;
        for (std::size_t i = progress; i < path.size(); ++i)
            if (path[i].distance - start > 12.0f) {
                later = glm::dot(path[i].position - laneAt, r);
                break;
            }
        const bool leaving = later < out - 0.4f;
        if (leaving && out > (speed < 3.0f ? 1.5f : 0.8f) && fromJunction > city.junctionClearance) {
            std::vector<vec3> mirror;
            // As far back as a car comes in the time the bus takes to pull out.
            for (float d = -halfLength; d <= 80.0f; d += 2.0f) mirror.push_back(laneAt - f * d);
            const Traffic::InTheWay behind = traffic.inTheWay(mirror, 1.4f, 85.0f + halfLength);
            // Coming up behind, or beside the front half it would swing into;
            // one that stands behind it waiting lets it out.
            const bool besideFront = glm::dot(behind.at - bus.centre, f) > -0.3f * halfLength;
            if (behind.distance < 1e8f && (besideFront || !behind.waitsForBus)) {
                hold = 0.0f;
                reason_ = "waiting to pull out";
                return hold;
            }
        }
    }

    // The next junction on the path, and the light there.
    std::size_t in = progress;
    int junction = -1;
    for (std::size_t i = progress; i < path.size() && path[i].distance - start <= kReach + 2 * halfLength; ++i) {
        junction = g.junctionAt(path[i].position);
        if (junction >= 0) {
            in = i;
            break;
        }
    }
    if (committed_ >= 0 && committed_ != junction && g.junctionAt(path[progress].position) != committed_) committed_ = -1;
    if (junction < 0 || junction == committed_ || in == 0) return hold;
    const Heading arriving = headingOf(path[in].position - path[in - 1].position);
    Heading leaving = arriving;
    for (std::size_t i = in + 1; i < path.size(); ++i)
        if (g.junctionAt(path[i].position) != junction) {
            leaving = headingOf(path[i].position - path[i - 1].position);
            break;
        }
    // Where its middle stands with its front at the stop line.
    const vec3 centre = g.junctions()[std::size_t(junction)].centre;
    const vec3 f = forwardOf(arriving);
    float stop = -1;
    for (std::size_t i = progress; i <= in; ++i)
        if (glm::dot(centre - path[i].position, f) <= traffic::kStopLine + halfLength + 0.5f) {
            stop = path[i].distance - start;
            break;
        }
    const traffic::Light light = traffic.light(junction, arriving);
    bool go = light == traffic::Light::Green;
    if (light == traffic::Light::Amber && speed * speed / (2.0f * kAmberBrake) > stop) go = true;
    if (go && leftOf(arriving, leaving) && !traffic.oncomingClear(junction, arriving)) {
        go = false;
        if (stop < hold) reason_ = "giving way to oncoming traffic";
    } else if (!go && stop < hold) {
        reason_ = "waiting at the lights";
    }
    // Not into a junction that a car from another way is still crossing.
    if (go && stop < 12.0f && traffic.junctionBusy(junction, arriving)) {
        go = false;
        if (stop < hold) reason_ = "waiting for the junction to clear";
    }
    if (go && stop <= 0.0f) committed_ = junction;  // over the line on green: across it whatever the lights do
    if (!go) hold = std::min(hold, std::max(stop, 0.0f));
    return hold;
}

float TrafficEye::roomBehind(const Traffic& traffic, vec3 centre, vec3 forward, float halfLength, float halfWidth,
                             float want) const {
    std::vector<vec3> back;
    for (float d = 0; d <= halfLength + want + kGap; d += 1.0f) back.push_back(centre - forward * d);
    // Wide: backing off, a coach standing askew swings its tail out.
    const float seen = traffic.clearAlong(back, halfWidth + 1.2f, halfLength + want + kGap);
    return seen < 1e8f ? std::max(0.0f, seen - halfLength - kGap) : want;
}

}  // namespace game::autopilot
