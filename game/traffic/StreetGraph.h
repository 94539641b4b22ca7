#pragma once

// The city's streets as traffic uses them. Cars keep to the traffic lane
// of each street (the kerb lane is for parked cars and the bays): a link
// runs along it from one junction's stop line to the next one's, and at a
// junction a movement joins an arriving link to a leaving one, straight on
// or on a quarter circle to the right or the left. People walk round each
// block on its pavement and cross the street at the junctions' legs.
//
// Pure geometry, built once from CityData; everything is indexed.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/CityData.h"

namespace game::traffic {

// Cars wait well back from the junction: a coach turning right swings its
// nose across the lane of the street it turns into, this far out.
inline constexpr float kStopLine = 23.0f;   // m from a junction's centre to its stop lines
inline constexpr float kTurnStart = 11.5f;  // m from the centre where a car's turn begins
inline constexpr float kCrossing = 9.0f;    // m from a junction's centre to the middle of its crossings
inline constexpr float kCrossingWidth = 3.0f;
inline constexpr float kWalkLine = 9.8f;    // m from the street's centreline to where people walk

enum class Turn : std::uint8_t { Straight = 0, Right = 1, Left = 2 };

struct Pose {
    eng::vec3 position{0.0f};
    eng::vec3 forward{0.0f, 0.0f, -1.0f};
};

// A traffic lane from one stop line to the next.
struct Link {
    int from = -1, to = -1;  // junctions
    Heading heading = Heading::North;
    eng::vec3 start{0.0f};   // on the lane, at the start
    eng::vec3 dir{0.0f, 0.0f, -1.0f}, right{1.0f, 0.0f, 0.0f};
    float length = 0;
    int opposite = -1;                  // the lane the other way on the same stretch
    std::array<int, 3> movements{-1, -1, -1};  // at `to`, by Turn; -1 where the street does not go on
};

// A way across a junction, from the stop line of one lane to the start of another.
struct Movement {
    int junction = -1;
    int from = -1, to = -1;  // links
    Turn turn = Turn::Straight;
    float length = 0;
    eng::vec3 start{0.0f}, end{0.0f};
    eng::vec3 f1{0.0f}, f2{0.0f};  // forward arriving and leaving
    eng::vec3 centre{0.0f};        // of the arc (turns)
    float radius = 0;
    float lead = 0;                // m straight on before and after the arc
    Pose at(float u) const;        // u metres along
};

struct Junction {
    eng::vec3 centre{0.0f};
    int i = 0, j = 0;                   // street numbers: north-south, east-west
    std::array<int, 4> arriving{-1, -1, -1, -1};  // links arriving, by the Heading they travel
    std::array<int, 4> leaving{-1, -1, -1, -1};
    int legs = 0;
    bool signalled = false;             // three or four legs
    float offset = 0;                   // s: where its signal cycle stands at time 0
};

// People's walks: the corner of a block's pavement loop, and the ways from it.
struct WalkNode {
    eng::vec3 position{0.0f};
    int block = -1;
    std::array<int, 4> edges{-1, -1, -1, -1};  // walks from here (sides, crossings); -1 unused
};

struct WalkEdge {
    int a = -1, b = -1;       // nodes
    float length = 0;
    bool crossing = false;
    int junction = -1;        // crossings: where, and the leg they cross
    Heading leg = Heading::North;
    // A crossing over a north or south leg is walked east-west, alongside
    // the east-west traffic: its people go when that traffic has green.
    bool walkedEastWest() const { return leg == Heading::North || leg == Heading::South; }
};

class StreetGraph {
public:
    explicit StreetGraph(const CityData& city);

    const CityData& city() const { return city_; }
    const std::vector<Link>& links() const { return links_; }
    const std::vector<Movement>& movements() const { return movements_; }
    const std::vector<Junction>& junctions() const { return junctions_; }
    const std::vector<WalkNode>& walkNodes() const { return nodes_; }
    const std::vector<WalkEdge>& walkEdges() const { return edges_; }

    Pose linkPose(int link, float s, float lateral = 0.0f) const;
    // The node at the other end of an edge.
    int otherEnd(int edge, int node) const { return edges_[std::size_t(edge)].a == node ? edges_[std::size_t(edge)].b : edges_[std::size_t(edge)].a; }
    eng::vec3 walkPoint(int edge, int fromNode, float u) const;

    int junctionIndex(int i, int j) const;  // -1 off the grid
    // The junction whose box (kerb to kerb) holds p, or -1.
    int junctionAt(eng::vec3 p) const;
    // The link a place's traffic lane belongs to (the heading gives the way).
    int linkOf(const StreetPlace& p) const;
    // How far along its link a place lies.
    float along(const StreetPlace& p) const;

private:
    CityData city_;
    std::vector<Link> links_;
    std::vector<Movement> movements_;
    std::vector<Junction> junctions_;
    std::vector<WalkNode> nodes_;
    std::vector<WalkEdge> edges_;
    std::vector<int> linkByPlace_;  // (ns, line, segment, heading) -> link
    int placeKey(bool ns, int line, int segment, Heading h) const;
};

int headingIndex(Heading h);

}  // namespace game::traffic
