// The bot's planned drive: on the streets, in the right lane, at rest in the bay.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/autopilot/DrivePath.h"
#include "game/level/LevelData.h"

using namespace game;
using namespace game::autopilot;
using eng::vec3;

namespace {

const LevelContent& content() {
    static const LevelContent c = loadLevelContent(TD_SOURCE_DATA_DIR);
    return c;
}

// Distance from the nearest street centreline, the way across it.
float offStreet(const CityData& c, vec3 p) {
    auto off = [&](float v) { return std::abs(v - std::round(v / c.blockPitch) * c.blockPitch); };
    return std::min(off(p.x), off(p.z));
}

}  // namespace

TEST(AutopilotPath, SnapsToTheStreetAndWayTheBusFollows) {
    const CityData& c = content().city;
    const StreetPlace s = snapToStreet(c, {801.7f, 0, 1570}, {0.02f, 0, -1});
    EXPECT_TRUE(s.northSouth);
    EXPECT_EQ(s.line, 4);
    EXPECT_EQ(s.segment, 7);
    EXPECT_NEAR(s.at, 170, 1e-3);
    EXPECT_EQ(s.heading, Heading::North);
    const StreetPlace e = snapToStreet(c, {430, 0, 1001.7f}, {1, 0, 0.1f});
    EXPECT_FALSE(e.northSouth);
    EXPECT_EQ(e.line, 5);
    EXPECT_EQ(e.segment, 2);
    EXPECT_EQ(e.heading, Heading::East);
}

// Every level's legs, driven one after the other from its start: each path
// keeps to the carriageway, steps evenly, turns slowly and ends at rest in
// the bay of the next objective.
TEST(AutopilotPath, EveryLegOfEveryLevelEndsAtRestInItsBay) {
    const CityData& c = content().city;
    for (const LevelDef& level : content().levels) {
        vec3 at = c.point(level.start, c.trafficLaneOffset());
        vec3 forward = forwardOf(level.start.heading);
        for (std::size_t k = 0; k < level.objectives.size(); ++k) {
            const LevelObjective& o = level.objectives[k];
            const StreetPlace bay = o.stop >= 0 ? c.stops[std::size_t(o.stop)].place : *c.fuelStation;
            const std::string where = "level " + std::to_string(level.level) + " objective " + std::to_string(k + 1);
            const auto path = planToBay(c, at, forward, bay, 2.0f);
            ASSERT_GE(path.size(), 3u) << where;
            const vec3 stand = standPoint(c, bay, 2.0f);
            EXPECT_LT(glm::distance(path.back().position, stand), 0.01f) << where;
            EXPECT_LE(path.back().speed, DriveStyle{}.creepSpeed) << where;
            float worstTurnSpeed = 0;
            for (std::size_t i = 1; i < path.size(); ++i) {
                const float step = glm::distance(path[i].position, path[i - 1].position);
                EXPECT_LT(step, 2.6f) << where << " point " << i;
                EXPECT_LT(offStreet(c, path[i].position), c.kerbOffset() - 1.0f) << where << " point " << i;
                // Where the way turns, the bus goes slowly.
                if (i + 1 < path.size()) {
                    const vec3 d1 = glm::normalize(path[i].position - path[i - 1].position);
                    const vec3 d2 = glm::normalize(path[i + 1].position - path[i].position);
                    if (glm::dot(d1, d2) < 0.995f) worstTurnSpeed = std::max(worstTurnSpeed, path[i].speed);
                }
            }
            EXPECT_LT(worstTurnSpeed, 6.5f) << where;
            at = stand;
            forward = forwardOf(bay.heading);
        }
    }
}
