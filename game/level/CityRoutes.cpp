/*
 * Reduces both places to a junction and a distance, then runs Dijkstra over the street grid. The
 * arrival heading is part of the search state because turning round is forbidden, so the ways out
 * of a junction depend on how it was entered. The metres from the last junction to the target are
 * added when that junction is reached, and back links then give the junctions passed.
 */
#include "game/level/CityRoutes.h"

#include <array>
#include <limits>
#include <queue>

namespace game {

namespace {

struct Junction {
    int i, j;  // east index, south index
};

Heading reverse(Heading h) {
    switch (h) {
    case Heading::North: return Heading::South;
    case Heading::South: return Heading::North;
    case Heading::East: return Heading::West;
    case Heading::West: return Heading::East;
    }
    return h;
}

// The junction a place drives towards, and how far it is.
Junction ahead(const CityData& c, const StreetPlace& p, float& dist) {
    const bool forward = p.heading == Heading::South || p.heading == Heading::East;
    // With blockPitch 200 and at = 150 in segment 2, a southbound place is 50 m from junction 3, a
    // northbound one 150 m from junction 2.
    dist = forward ? c.blockPitch - p.at : p.at;
    const int k = p.segment + (forward ? 1 : 0);
    return p.northSouth ? Junction{p.line, k} : Junction{k, p.line};
}

// The junction a place is reached from.
Junction behind(const CityData& c, const StreetPlace& p, float& dist) {
    StreetPlace r = p;
    r.heading = reverse(p.heading);
    return ahead(c, r, dist);
}

Junction step(Junction a, Heading h) {
    switch (h) {
    case Heading::North: return {a.i, a.j - 1};
    case Heading::South: return {a.i, a.j + 1};
    case Heading::East: return {a.i + 1, a.j};
    case Heading::West: return {a.i - 1, a.j};
    }
    return a;
}

}  // namespace

CityRoute shortestRoute(const CityData& c, const StreetPlace& from, const StreetPlace& to) {
    CityRoute route;
    // Straight on along the same stretch.
    if (from.northSouth == to.northSouth && from.line == to.line && from.segment == to.segment &&
        from.heading == to.heading) {
        const bool forward = from.heading == Heading::South || from.heading == Heading::East;
        const float d = forward ? to.at - from.at : from.at - to.at;
        // A target behind the start falls through to the search and is reached round a block: 20 m
        // back at a pitch of 200 makes 800 - 20 = 780 m.
        if (d >= 0) {
            route.length = d;
            return route;
        }
    }
    const int nx = c.blocksEast + 1, nz = c.blocksSouth + 1;
    auto inside = [&](Junction a) { return a.i >= 0 && a.j >= 0 && a.i < nx && a.j < nz; };
    // Four states per junction: with nx = 9, junction (2, 1) entered heading East (2) is (9 + 2) *
    // 4 + 2 = 46, which the divisions below undo.
    auto index = [&](Junction a, Heading h) { return (a.j * nx + a.i) * 4 + int(h); };

    float startDist = 0, endDist = 0;
    const Junction first = ahead(c, from, startDist);
    const Junction last = behind(c, to, endDist);

    // Dijkstra over (junction, heading on arrival).
    const std::size_t states = std::size_t(nx * nz * 4);
    std::vector<float> best(states, std::numeric_limits<float>::infinity());
    std::vector<int> prev(states, -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const int s0 = index(first, from.heading);
    best[std::size_t(s0)] = startDist;
    open.push({startDist, s0});
    int goal = -1;
    float goalCost = std::numeric_limits<float>::infinity();
    while (!open.empty()) {
        auto [d, s] = open.top();
        open.pop();
        // A state is queued again when a shorter way to it turns up; the older, longer entry is
        // dropped here.
        if (d > best[std::size_t(s)]) continue;
        const Heading h = Heading(s % 4);
        const Junction at{(s / 4) % nx, (s / 4) / nx};
        // Arriving against the target's heading would need a turn round at the last junction, so
        // such a state cannot be the goal.
        if (at.i == last.i && at.j == last.j && to.heading != reverse(h) && d + endDist < goalCost) {
            goalCost = d + endDist;
            goal = s;
        }
        for (Heading next : {Heading::North, Heading::South, Heading::East, Heading::West}) {
            if (next == reverse(h)) continue;
            const Junction n = step(at, next);
            if (!inside(n)) continue;
            const int ns = index(n, next);
            const float nd = d + c.blockPitch;
            if (nd < best[std::size_t(ns)]) {
                best[std::size_t(ns)] = nd;
                prev[std::size_t(ns)] = s;
                open.push({nd, ns});
            }
        }
    }
    if (goal < 0) {
        route.length = std::numeric_limits<float>::infinity();
        return route;
    }
    route.length = goalCost;
    // The first state has no predecessor (-1), which ends the walk back; inserting at the front
    // restores driving order.
    for (int s = goal; s >= 0; s = prev[std::size_t(s)]) {
        const Junction at{(s / 4) % nx, (s / 4) / nx};
        route.junctions.insert(route.junctions.begin(),
                               eng::vec3(float(at.i) * c.blockPitch, 0, float(at.j) * c.blockPitch));
    }
    return route;
}

}  // namespace game
