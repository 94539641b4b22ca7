#include "game/autopilot/DrivePath.h"

#include <algorithm>
#include <cmath>

#include "game/level/CityRoutes.h"

namespace game::autopilot {

using eng::vec3;

namespace {

// East is +x and South is +z. On an exact diagonal the x axis wins: (3, 0, -3) is East.
Heading headingOf(vec3 d) {
    if (std::abs(d.x) >= std::abs(d.z)) return d.x >= 0 ? Heading::East : Heading::West;
    return d.z >= 0 ? Heading::South : Heading::North;
}

// Adds points from the last one, itself not repeated, up to and including to. A length of 10 with
// spacing 3 gives 4 steps of 2.5.
void appendStraight(std::vector<vec3>& out, vec3 to, float spacing) {
    if (out.empty()) {
        out.push_back(to);
        return;
    }
    const vec3 from = out.back();
    const float len = glm::length(to - from);
    const int n = std::max(1, int(std::ceil(len / spacing)));
    for (int i = 1; i <= n; ++i) out.push_back(glm::mix(from, to, float(i) / float(n)));
}

// A quarter circle from the lane of hIn to the lane of hOut at junction j.
void appendTurn(std::vector<vec3>& out, vec3 j, Heading hIn, Heading hOut, float lane, float radius, float spacing) {
    const vec3 f1 = forwardOf(hIn), f2 = forwardOf(hOut);
    // Where the two lane lines cross.
    const vec3 corner = j + (rightOf(hIn) + rightOf(hOut)) * lane;
    // The arc starts one radius before the corner and ends one radius after it, which holds for
    // headings at right angles. East to South with the corner at (0, 0) and radius 8: t1 is (-8,
    // 0) in x and z, the centre (-8, 8), the last point (0, 8).
    const vec3 t1 = corner - f1 * radius;
    const vec3 centre = t1 + f2 * radius;
    appendStraight(out, t1, spacing);
    const int n = std::max(4, int(std::ceil(radius * 1.5708f / spacing)));
    for (int i = 1; i <= n; ++i) {
        const float a = 1.5708f * float(i) / float(n);
        out.push_back(centre + radius * (-f2 * std::cos(a) + f1 * std::sin(a)));
    }
}

// The circle through three points has radius abc / (4 * area), and cross is twice the area. Sides
// 3, 4, 5 give 60 / 24 = 2.5. Points nearly in line would divide by almost zero, so they get a
// huge radius instead.
float circumRadius(vec3 a, vec3 b, vec3 c) {
    const float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
    const float cross = std::abs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    if (cross < 1e-4f) return 1e6f;
    return ab * bc * ca / (2.0f * cross);
}

}  // namespace

StreetPlace snapToStreet(const CityData& city, vec3 p, vec3 forward) {
    StreetPlace s;
    s.heading = headingOf(forward);
    s.northSouth = s.heading == Heading::North || s.heading == Heading::South;
    const float across = s.northSouth ? p.x : p.z;
    const float along = s.northSouth ? p.z : p.x;
    s.line = std::clamp(int(std::lround(across / city.blockPitch)), 0, city.lines(s.northSouth) - 1);
    s.segment = std::clamp(int(std::floor(along / city.blockPitch)), 0, city.segments(s.northSouth) - 1);
    s.at = std::clamp(along - float(s.segment) * city.blockPitch, 0.0f, city.blockPitch);
    return s;
}

vec3 standPoint(const CityData& city, const StreetPlace& bay, float ahead) {
    return city.point(bay, city.kerbLaneOffset()) + forwardOf(bay.heading) * ahead;
}

std::vector<PathPoint> planToBay(const CityData& city, vec3 position, vec3 forward, const StreetPlace& bay,
                                 float standAhead, const DriveStyle& style) {
    position.y = 0;
    StreetPlace from = snapToStreet(city, position, forward);
    // Too close to a junction to turn there: plan from just beyond it.
    const bool towardsEnd = from.heading == Heading::South || from.heading == Heading::East;
    const float toJunction = towardsEnd ? city.blockPitch - from.at : from.at;
    const bool lastSegment = towardsEnd ? from.segment == city.segments(from.northSouth) - 1 : from.segment == 0;
    const float lane = city.trafficLaneOffset();
    if (toJunction < style.rightTurnRadius + 4.0f && !lastSegment) {
        from.segment += towardsEnd ? 1 : -1;
        from.at = towardsEnd ? 1.0f : city.blockPitch - 1.0f;
    }
    const CityRoute route = shortestRoute(city, from, bay);
    if (!std::isfinite(route.length)) return {};

    std::vector<vec3> pts{position};
    float pullOutUntil = 0;  // m of path that take it out of a bay
    const vec3 f0 = forwardOf(from.heading);
    const vec3 f = forwardOf(bay.heading), r = rightOf(bay.heading);
    const vec3 stand = standPoint(city, bay, standAhead);
    const vec3 kerbStart = stand - f * style.bayStraight;
    const vec3 shiftStart = kerbStart - f * style.bayShift + r * (lane - city.kerbLaneOffset());

    // Room before the first manoeuvre (a turn, or the move into the bay).
    float room = glm::dot(shiftStart - position, f0);
    Heading h = from.heading;
    for (std::size_t k = 0; k < route.junctions.size(); ++k) {
        const Heading out = k + 1 < route.junctions.size() ? headingOf(route.junctions[k + 1] - route.junctions[k])
                                                            : bay.heading;
        if (out != h) {
            room = glm::dot(route.junctions[k] - position, f0) - style.leftTurnRadius - 2.0f * lane;
            break;
        }
    }
    if (route.junctions.empty() && room < 4.0f) {
        // Already at the bay: straight on to the stand point.
        appendStraight(pts, stand, style.spacing);
    } else {
        // Into the traffic lane a little ahead of the bus: gently, out of a
        // bay, so that its nose does not swing into the other lane.
        const vec3 onLane = city.point(snapToStreet(city, position, forward), lane);
        const vec3 lanePos = onLane + f0 * glm::dot(position - onLane, f0);
        const vec3 off = position - lanePos;
        if (glm::length(off) > 0.5f && room > 14.0f) {
            const float over = std::min(room - 2.0f, style.pullOut);
            pullOutUntil = over;
            const int n = std::max(4, int(std::ceil(over / style.spacing)));
            for (int i = 1; i <= n; ++i) {
                const float u = float(i) / float(n);
                pts.push_back(lanePos + f0 * (over * u) + off * (0.5f + 0.5f * std::cos(u * 3.14159265f)));
            }
        } else {
            appendStraight(pts, lanePos + f0 * std::clamp(room - 2.0f, 2.0f, 12.0f), style.spacing);
        }

        for (std::size_t k = 0; k < route.junctions.size(); ++k) {
            const vec3 j = route.junctions[k];
            const Heading out = k + 1 < route.junctions.size() ? headingOf(route.junctions[k + 1] - j) : bay.heading;
            if (out != h) {
                const bool right = glm::dot(forwardOf(out), rightOf(h)) > 0;
                appendTurn(pts, j, h, out, lane, right ? style.rightTurnRadius : style.leftTurnRadius, style.spacing);
            }
            h = out;
        }
        // The bay: along the traffic lane, across into the kerb lane, straight to the stand point.
        if (glm::dot(shiftStart - pts.back(), f) > 0.5f) {
            appendStraight(pts, shiftStart, style.spacing);
            const int n = std::max(4, int(std::ceil(style.bayShift / style.spacing)));
            for (int i = 1; i <= n; ++i) {
                const float u = float(i) / float(n);
                const float side = 0.5f - 0.5f * std::cos(u * 3.14159265f);
                pts.push_back(shiftStart + f * (style.bayShift * u) + r * ((city.kerbLaneOffset() - lane) * side));
            }
        }
        if (glm::dot(kerbStart - pts.back(), f) > 0.5f) appendStraight(pts, kerbStart, style.spacing);
        appendStraight(pts, stand, style.spacing);
    }

    // Drop what would lead backwards (the bus stood past a piece's start).
    std::vector<PathPoint> path;
    for (const vec3& p : pts) {
        if (path.size() >= 2) {
            const vec3 dir = path.back().position - path[path.size() - 2].position;
            if (glm::dot(p - path.back().position, dir) <= 0.0f) continue;
        }
        if (!path.empty() && glm::length(p - path.back().position) < 0.05f) continue;
        path.push_back({p, 0.0f, 0.0f});
    }
    profileSpeeds(path, style, 0.0f);
    // Out of a bay slowly: across the lane at speed, a coach's nose swings on.
    for (PathPoint& p : path)
        if (p.distance < pullOutUntil) p.speed = std::min(p.speed, style.pullOutSpeed);
    return path;
}

// Works in three passes: distances forwards, a speed limit per point from the curvature, then
// braking backwards from the end. The last needs the results of both others.
void profileSpeeds(std::vector<PathPoint>& path, const DriveStyle& style, float) {
    if (path.empty()) return;
    path[0].distance = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        path[i].distance = path[i - 1].distance + glm::length(path[i].position - path[i - 1].position);
    for (std::size_t i = 0; i < path.size(); ++i) {
        float v = style.cruiseSpeed;
        // Curvature over a few metres either side, so sampled arcs read true.
        std::size_t a = i, c = i;
        while (a > 0 && path[i].distance - path[a].distance < 4.0f) --a;
        while (c + 1 < path.size() && path[c].distance - path[i].distance < 4.0f) ++c;
        if (a < i && c > i) {
            const float radius = circumRadius(path[a].position, path[i].position, path[c].position);
            // Speed at which the sideways acceleration equals cornerAccel, v = sqrt(a * r): 2 m/s²
            // on a radius of 8 m gives 4 m/s. The end points lack a neighbour on one side and keep
            // the cruise speed.
            v = std::clamp(std::sqrt(style.cornerAccel * radius), style.minCornerSpeed, style.cruiseSpeed);
        }
        path[i].speed = v;
    }
    path.back().speed = style.creepSpeed;  // the driver's last metre is its own
    // Lowers each point to a speed from which decel still reaches the next point's: with 1 m/s
    // there, 1.5 m/s² and 5 m between, sqrt(1 + 15) = 4 m/s. It has to run from the end, so that a
    // slow point also holds back those well before it.
    for (std::size_t i = path.size() - 1; i-- > 0;) {
        const float ds = path[i + 1].distance - path[i].distance;
        path[i].speed = std::min(path[i].speed, std::sqrt(path[i + 1].speed * path[i + 1].speed + 2 * style.decel * ds));
    }
}

}  // namespace game::autopilot
