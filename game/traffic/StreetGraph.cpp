/*
 * Turns the city's block grid into the graph that cars and people move on. The constructor builds
 * it in a fixed order, each stage reading the one before: junctions, the one-way links between
 * them, the movements joining links across a junction, then the pavement corners and the walk
 * edges between them. Elements refer to each other by index into these vectors, with -1 for none,
 * so their order must not change afterwards. The remaining methods only look things up: a pose
 * along a link or movement, a point on a walk, or the junction or link at a place.
 */
#include "game/traffic/StreetGraph.h"

#include <algorithm>
#include <cmath>

namespace game::traffic {

using eng::vec3;

namespace {

Heading rightTurnOf(Heading h) {
    switch (h) {
    case Heading::North: return Heading::East;
    case Heading::East: return Heading::South;
    case Heading::South: return Heading::West;
    default: return Heading::North;
    }
}
Heading leftTurnOf(Heading h) {
    switch (h) {
    case Heading::North: return Heading::West;
    case Heading::West: return Heading::South;
    case Heading::South: return Heading::East;
    default: return Heading::North;
    }
}

// A block's pavement corners: north-west, north-east, south-west, south-east.
enum Corner { NW = 0, NE = 1, SW = 2, SE = 3 };

}  // namespace

// The arriving and leaving tables and placeKey() rely on this being 0 to 3, and the constructor
// casts such an index back to a Heading.
int headingIndex(Heading h) { return int(h); }

// A turn is a straight lead, a quarter circle and a second lead of the same length. u below 0 or
// beyond length is held at the ends.
Pose Movement::at(float u) const {
    if (turn == Turn::Straight || radius <= 0) {
        const float t = length > 0 ? std::clamp(u / length, 0.0f, 1.0f) : 0.0f;
        return {glm::mix(start, end, t), f1};
    }
    if (u <= lead) return {start + f1 * std::max(u, 0.0f), f1};
    const float arc = radius * 1.5707963f;
    if (u >= lead + arc) return {end - f2 * std::max(0.0f, length - u), f2};
    const float a = (u - lead) / radius;
    const float c = std::cos(a), s = std::sin(a);
    // At a = 0 this is centre - f2 * radius facing f1, where the lead ends; at 90 degrees it is
    // centre + f1 * radius facing f2, so position and heading join without a jump.
    return {centre + radius * (-f2 * c + f1 * s), glm::normalize(f1 * c + f2 * s)};
}

StreetGraph::StreetGraph(const CityData& city) : city_(city) {
    const int nx = city.blocksEast + 1, nz = city.blocksSouth + 1;
    const float P = city.blockPitch, lane = city.trafficLaneOffset();
    junctions_.resize(std::size_t(nx * nz));
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            Junction& J = junctions_[std::size_t(junctionIndex(i, j))];
            J.i = i;
            J.j = j;
            J.centre = vec3(float(i) * P, 0, float(j) * P);
            // Counts the neighbours inside the grid: a corner of the city has 2 and gets no
            // lights, a rim junction 3, an inner one 4.
            J.legs = (j > 0) + (j < nz - 1) + (i > 0) + (i < nx - 1);
            J.signalled = J.legs >= 3;
            // Neighbours out of step, the same every run.
            const unsigned h = unsigned(i * 73856093) ^ unsigned(j * 19349663);
            // Gives 0 to just under 60 s. Junction (1, 0) hashes to 73856093, whose last three
            // digits 093 make 5.58 s; phaseTime() wraps it into the cycle.
            J.offset = float(h % 1000u) / 1000.0f * 60.0f;
        }

    // Sized for both directions, the longer side of the grid squared and four headings, which must
    // match placeKey(). Places without a link stay -1.
    linkByPlace_.assign(std::size_t(2 * std::max(nx, nz) * std::max(nx, nz) * 4), -1);
    auto addLink = [&](bool ns, int line, int segment, Heading h, int from, int to) {
        Link l;
        l.from = from;
        l.to = to;
        l.heading = h;
        l.dir = forwardOf(h);
        l.right = rightOf(h);
        // Links run from stop line to stop line on the right of the street's centre line; the
        // stretch between stop lines belongs to the movements.
        l.start = junctions_[std::size_t(from)].centre + l.dir * kStopLine + l.right * lane;
        l.length = P - 2 * kStopLine;
        links_.push_back(l);
        const int id = int(links_.size()) - 1;
        linkByPlace_[std::size_t(placeKey(ns, line, segment, h))] = id;
        // Both tables go by direction of travel, not by side: arriving[North] is the link that
        // comes up from the south.
        junctions_[std::size_t(from)].leaving[std::size_t(headingIndex(h))] = id;
        junctions_[std::size_t(to)].arriving[std::size_t(headingIndex(h))] = id;
        return id;
    };
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < city.blocksSouth; ++k) {
            const int a = junctionIndex(i, k), b = junctionIndex(i, k + 1);
            const int s = addLink(true, i, k, Heading::South, a, b);
            const int n = addLink(true, i, k, Heading::North, b, a);
            links_[std::size_t(s)].opposite = n;
            links_[std::size_t(n)].opposite = s;
        }
    for (int j = 0; j < nz; ++j)
        for (int k = 0; k < city.blocksEast; ++k) {
            const int a = junctionIndex(k, j), b = junctionIndex(k + 1, j);
            const int e = addLink(false, j, k, Heading::East, a, b);
            const int w = addLink(false, j, k, Heading::West, b, a);
            links_[std::size_t(e)].opposite = w;
            links_[std::size_t(w)].opposite = e;
        }

    for (std::size_t jn = 0; jn < junctions_.size(); ++jn) {
        const Junction& J = junctions_[jn];
        for (int hi = 0; hi < 4; ++hi) {
            const int in = J.arriving[std::size_t(hi)];
            if (in < 0) continue;
            const Heading hIn = Heading(hi);
            // The order must match the values of Turn, as t is cast to it below and also picks the
            // slot in the link's movements.
            const Heading outs[3] = {hIn, rightTurnOf(hIn), leftTurnOf(hIn)};
            for (int t = 0; t < 3; ++t) {
                const int out = J.leaving[std::size_t(headingIndex(outs[t]))];
                if (out < 0) continue;
                Movement m;
                m.junction = int(jn);
                m.from = in;
                m.to = out;
                m.turn = Turn(t);
                m.f1 = forwardOf(hIn);
                m.f2 = forwardOf(outs[t]);
                m.start = J.centre - m.f1 * kStopLine + rightOf(hIn) * lane;
                // Start and end coincide with the end of the incoming link and the start of the
                // outgoing one, so a car changes lane lists without a jump.
                m.end = J.centre + m.f2 * kStopLine + rightOf(outs[t]) * lane;
                if (m.turn == Turn::Straight) {
                    m.length = glm::length(m.end - m.start);
                } else {
                    m.lead = kStopLine - kTurnStart;
                    // Both turns share one centre, and the right turn is the tighter: with
                    // kTurnStart 8 and a lane offset of 2 the radii would be 6 and 10.
                    m.radius = m.turn == Turn::Right ? kTurnStart - lane : kTurnStart + lane;
                    m.centre = m.start + m.f1 * m.lead + m.f2 * m.radius;
                    m.length = 2 * m.lead + m.radius * 1.5707963f;
                }
                movements_.push_back(m);
                links_[std::size_t(in)].movements[std::size_t(t)] = int(movements_.size()) - 1;
            }
        }
    }

    // Walks: a loop round every block, crossings over the legs of
    // signalled junctions between two blocks' corners.
    const int bx = city.blocksEast, bz = city.blocksSouth;
    nodes_.resize(std::size_t(bx * bz * 4));
    // Four nodes to a block, row by row: with 5 blocks across, corner SE of block (2, 1) is (5 +
    // 2) * 4 + 3 = 31.
    auto node = [bx](int x, int z, int corner) { return (z * bx + x) * 4 + corner; };
    auto addEdge = [&](int a, int b, bool crossing, int junction, Heading leg) {
        WalkEdge e;
        e.a = a;
        e.b = b;
        e.crossing = crossing;
        e.junction = junction;
        e.leg = leg;
        // Needs the positions already set, which is why the nodes are filled in before the first
        // addEdge() call.
        e.length = glm::length(nodes_[std::size_t(b)].position - nodes_[std::size_t(a)].position);
        edges_.push_back(e);
        const int id = int(edges_.size()) - 1;
        // Each end takes the edge in its first free slot. A corner gets two edges from its own
        // block and at most two crossings.
        for (int n : {a, b})
            for (int& slot : nodes_[std::size_t(n)].edges)
                if (slot < 0) {
                    slot = id;
                    break;
                }
    };
    for (int z = 0; z < bz; ++z)
        for (int x = 0; x < bx; ++x) {
            const float x0 = float(x) * P + kWalkLine, x1 = float(x + 1) * P - kWalkLine;
            const float z0 = float(z) * P + kWalkLine, z1 = float(z + 1) * P - kWalkLine;
            const vec3 at[4] = {{x0, city.kerbHeight, z0}, {x1, city.kerbHeight, z0}, {x0, city.kerbHeight, z1},
                                {x1, city.kerbHeight, z1}};
            for (int c = 0; c < 4; ++c) {
                nodes_[std::size_t(node(x, z, c))].position = at[c];
                nodes_[std::size_t(node(x, z, c))].block = z * bx + x;
            }
        }
    for (int z = 0; z < bz; ++z)
        for (int x = 0; x < bx; ++x) {
            // Pavement edges belong to no junction (-1), so the North given as their leg carries
            // no meaning.
            addEdge(node(x, z, NW), node(x, z, NE), false, -1, Heading::North);
            addEdge(node(x, z, SW), node(x, z, SE), false, -1, Heading::North);
            addEdge(node(x, z, NW), node(x, z, SW), false, -1, Heading::North);
            addEdge(node(x, z, NE), node(x, z, SE), false, -1, Heading::North);
        }
    for (const Junction& J : junctions_) {
        if (!J.signalled) continue;
        const int i = J.i, j = J.j, jn = junctionIndex(i, j);
        auto block = [&](int x, int z) { return x >= 0 && z >= 0 && x < bx && z < bz; };
        // The corner nodes round the junction, by quadrant.
        const int qNW = block(i - 1, j - 1) ? node(i - 1, j - 1, SE) : -1;
        const int qNE = block(i, j - 1) ? node(i, j - 1, SW) : -1;
        const int qSW = block(i - 1, j) ? node(i - 1, j, NE) : -1;
        const int qSE = block(i, j) ? node(i, j, NW) : -1;
        // A crossing needs a block on both sides of the leg. On the city's north rim qNW and qNE
        // are missing, which leaves just the crossing over the south leg.
        if (qNW >= 0 && qNE >= 0) addEdge(qNW, qNE, true, jn, Heading::North);
        if (qSW >= 0 && qSE >= 0) addEdge(qSW, qSE, true, jn, Heading::South);
        if (qNW >= 0 && qSW >= 0) addEdge(qNW, qSW, true, jn, Heading::West);
        if (qNE >= 0 && qSE >= 0) addEdge(qNE, qSE, true, jn, Heading::East);
    }
}

int StreetGraph::junctionIndex(int i, int j) const {
    const int nx = city_.blocksEast + 1, nz = city_.blocksSouth + 1;
    if (i < 0 || j < 0 || i >= nx || j >= nz) return -1;
    return j * nx + i;
}

int StreetGraph::placeKey(bool ns, int line, int segment, Heading h) const {
    const int n = std::max(city_.blocksEast, city_.blocksSouth) + 1;
    return ((int(ns) * n + line) * n + segment) * 4 + headingIndex(h);
}

// s is not clamped: values outside the link carry on along its straight line.
Pose StreetGraph::linkPose(int link, float s, float lateral) const {
    const Link& l = links_[std::size_t(link)];
    return {l.start + l.dir * s + l.right * lateral, l.dir};
}

// u counts from fromNode, which must be one of the edge's two ends, and is held within the edge.
vec3 StreetGraph::walkPoint(int edge, int fromNode, float u) const {
    const WalkEdge& e = edges_[std::size_t(edge)];
    const vec3 a = nodes_[std::size_t(fromNode)].position, b = nodes_[std::size_t(otherEnd(edge, fromNode))].position;
    return glm::mix(a, b, e.length > 0 ? std::clamp(u / e.length, 0.0f, 1.0f) : 0.0f);
}

int StreetGraph::junctionAt(vec3 p) const {
    const float P = city_.blockPitch, k = city_.kerbOffset();
    const int i = int(std::lround(p.x / P)), j = int(std::lround(p.z / P));
    const int id = junctionIndex(i, j);
    if (id < 0) return -1;
    const vec3 c = junctions_[std::size_t(id)].centre;
    return std::abs(p.x - c.x) <= k && std::abs(p.z - c.z) <= k ? id : -1;
}

int StreetGraph::linkOf(const StreetPlace& p) const {
    if (p.line < 0 || p.segment < 0 || p.line >= city_.lines(p.northSouth) || p.segment >= city_.segments(p.northSouth))
        return -1;
    // A heading across the street has no link, so it is turned away before the key is formed.
    const bool alongNs = p.heading == Heading::North || p.heading == Heading::South;
    if (alongNs != p.northSouth) return -1;
    return linkByPlace_[std::size_t(placeKey(p.northSouth, p.line, p.segment, p.heading))];
}

float StreetGraph::along(const StreetPlace& p) const {
    // `at` counts from the segment's first junction (north or west); a
    // link runs from its own start's stop line.
    const bool backwards = p.heading == Heading::North || p.heading == Heading::West;
    // With a pitch of 100, at = 30 heading north is 70 m from the link's own first junction. The
    // result is negative before that junction's stop line and exceeds the link's length past the
    // far one.
    const float fromStart = backwards ? city_.blockPitch - p.at : p.at;
    return fromStart - kStopLine;
}

}  // namespace game::traffic
