/*
 * Checks the shipped city and level data from two sides: that they load into levels which can be
 * won in time, and that a damaged copy is refused with a message naming the file and the value.
 * The playability tests take everything from loadLevelContent and measure drives with
 * shortestRoute, from a level's start through its objectives in order. The refusal tests work a
 * layer lower, with readJsonFile, parseCity and parseLevels, and read the text of the DataError
 * these throw. The shipped files are only read, and changes are made to the parsed JSON in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/CityRoutes.h"
#include "game/level/LevelData.h"
#include "game/level/Timer.h"

using namespace game;

namespace {
const std::string kData = TD_SOURCE_DATA_DIR;

// A fuel objective takes the city's one station and its stop is not read; for the other kinds,
// stop is an index into city.stops.
StreetPlace placeOf(const CityData& city, const LevelObjective& o) {
    return o.kind == ObjectiveKind::Fuel ? *city.fuelStation : city.stops[std::size_t(o.stop)].place;
}

// Adds up the legs, each starting where the one before it ended, so the order of the objectives
// counts. One leg without a finite length makes the whole sum non-finite, which the caller checks
// before comparing.
float shortestLevelRoute(const LevelContent& c, const LevelDef& def) {
    float total = 0;
    StreetPlace at = def.start;
    for (const LevelObjective& o : def.objectives) {
        const StreetPlace next = placeOf(c.city, o);
        total += shortestRoute(c.city, at, next).length;
        at = next;
    }
    return total;
}
}  // namespace

TEST(LevelData, ShippedCityAndLevelsLoad) {
    LevelContent c = loadLevelContent(kData);
    EXPECT_EQ(c.levels.size(), 15u);
    EXPECT_GE(c.city.widthEast(), 1500.0f);
    EXPECT_GE(c.city.widthSouth(), 1500.0f);
    EXPECT_TRUE(c.city.fuelStation.has_value());
    // Level 1 is gentle: one pick-up, then one drop-off.
    ASSERT_EQ(c.levels[0].objectives.size(), 2u);
    EXPECT_EQ(c.levels[0].objectives[0].kind, ObjectiveKind::PickUp);
    EXPECT_EQ(c.levels[0].objectives[1].kind, ObjectiveKind::DropOff);
}

// A careful driver averages 5 m/s through the streets and spends about 25 s
// at each objective (stopping, the fill, the cut-scene); a level has to fit
// that in three quarters of its time. The recorded route length has to be
// near the shortest legal drive.
TEST(LevelData, EveryLevelIsWinnableWithMarginAndGrows) {
    LevelContent c = loadLevelContent(kData);
    float lastRoute = 0;
    // Carried over from level to level: from level 5 on, some level so far must have had a fuel
    // stop, not necessarily the current one.
    bool fuelSeen = false;
    for (const LevelDef& def : c.levels) {
        SCOPED_TRACE("level " + std::to_string(def.level));
        const float shortest = shortestLevelRoute(c, def);
        ASSERT_TRUE(std::isfinite(shortest));
        EXPECT_NEAR(def.routeLength, shortest, 0.1f * shortest) << "shortest drive is " << shortest << " m";
        const float time = *Timer::levelTime(def.level);
        // For example, two objectives in 300 s: three quarters is 225 s, the stops take 50 s, and
        // the 175 s left at 5 m/s allow a route of at most 875 m.
        const float needed = def.routeLength / 5.0f + 25.0f * float(def.objectives.size());
        EXPECT_LE(needed, 0.75f * time) << "route " << def.routeLength << " m, " << def.objectives.size()
                                         << " objectives in " << time << " s";
        // lastRoute is the longest route so far, not the previous one. A level may fall up to a
        // fifth below it: after 2000 m, 1600 m still passes.
        EXPECT_GE(def.routeLength, lastRoute * 0.8f) << "levels grow";
        lastRoute = std::max(lastRoute, def.routeLength);
        for (const LevelObjective& o : def.objectives) fuelSeen = fuelSeen || o.kind == ObjectiveKind::Fuel;
        if (def.level >= 5) {
            EXPECT_TRUE(fuelSeen);
        }
    }
    // Level 15 crosses most of the city.
    EXPECT_GE(c.levels.back().routeLength, 1.5f * c.city.widthEast());
}

// Levels start in different parts of the town, each in a stretch of street
// clear of its junctions (so the bus faces down a street, not into a
// crossing), from where its first stop can be driven to.
TEST(LevelData, LevelsStartAtTenOrMorePlacesOfTheirOwn) {
    LevelContent c = loadLevelContent(kData);
    std::vector<StreetPlace> places;
    for (const LevelDef& def : c.levels) {
        SCOPED_TRACE("level " + std::to_string(def.level));
        const StreetPlace& s = def.start;
        EXPECT_GE(s.at, 25.0f);
        EXPECT_LE(s.at, c.city.blockPitch - 25.0f);
        // Has to stop the test here, since front() of an empty list is undefined.
        ASSERT_FALSE(def.objectives.empty());
        EXPECT_TRUE(std::isfinite(shortestRoute(c.city, s, placeOf(c.city, def.objectives.front())).length));
        // Within 50 m of another start on the same stretch is the same place.
        const bool seen = std::any_of(places.begin(), places.end(), [&](const StreetPlace& p) {
            // The heading is not compared, so two starts on one spot facing opposite ways count as
            // one place.
            return p.northSouth == s.northSouth && p.line == s.line && p.segment == s.segment &&
                   std::abs(p.at - s.at) < 50.0f;
        });
        if (!seen) places.push_back(s);
    }
    EXPECT_GE(places.size(), 10u);
}

namespace {
struct Broken {
    const char* file;      // "city" or "levels"
    const char* pointer;   // the value to change
    const char* value;     // JSON, or "remove"
    const char* expected;  // in the message, after the file name
};

// Applies one change to the shipped files and returns the loader's message.
std::string messageFor(const Broken& b) {
    // Both files are read whichever one is changed, because the levels are parsed against the
    // city.
    nlohmann::json city = readJsonFile(kData + "/city.json", "city.json");
    nlohmann::json levels = readJsonFile(kData + "/levels.json", "levels.json");
    nlohmann::json& doc = std::string(b.file) == "city" ? city : levels;
    const nlohmann::json::json_pointer ptr(b.pointer);
    // Removal treats the last part of the pointer as an array index, so "remove" works for list
    // elements and not for named keys. Assigning through a pointer creates a key that is absent,
    // which is how the misspelt settings get in.
    if (std::string(b.value) == "remove") doc[ptr.parent_pointer()].erase(std::stoul(ptr.back()));
    else doc[ptr] = nlohmann::json::parse(b.value);
    try {
        // The city goes first: parseLevels needs it to look up stop names, and a fault in the city
        // is reported before the levels are looked at.
        CityData c = parseCity(city, "city.json");
        parseLevels(levels, "levels.json", c);
    } catch (const DataError& e) {
        return e.what();
    }
    // Matches none of the expected texts, so a change that slips through fails its case and shows
    // this word.
    return "accepted";
}
}  // namespace

TEST(LevelData, BrokenFilesAreRefusedNamingFileAndValue) {
    // Paths count from 0 while a level's own number counts from 1: levels[3] should hold level 4,
    // hence "is 7 but stands in place 4".
    const Broken cases[] = {
        {"levels", "/levels/2/objectives/2/stop", "\"nowhere\"",
         "levels.json: levels[2].objectives[2].stop: names the unknown stop \"nowhere\""},
        {"levels", "/levels/0/objectives", "[]", "levels.json: levels[0].objectives: is empty"},
        {"levels", "/levels/4/routeLength", "-3", "levels.json: levels[4].routeLength: is -3, should be from"},
        {"levels", "/levels/1/start/heading", "\"north\"",
         "levels.json: levels[1].start.heading: is \"north\", should be one of \"east\", \"west\""},
        {"levels", "/levels/1/start/segment", "8", "levels.json: levels[1].start.segment: is 8, should be from 0 to 7"},
        {"levels", "/levels/0/objectives/0/type", "\"dropoff\"", "levels[0].objectives[0].type: is a drop-off before"},
        {"levels", "/levels/0/objectives/1/stop", "\"depot-road\"", "levels[0].objectives[1]: is at the same place"},
        {"levels", "/levels/0/objectives/0/passengers", "2.5", "passengers: is 2.5, should be a whole number"},
        {"levels", "/levels/14", "remove", "levels.json: levels: holds 14 levels; the game has 15"},
        {"levels", "/levels/3/level", "7", "levels[3].level: is 7 but stands in place 4"},
        {"levels", "/levels/3/objectives/0/stopp", "\"market\"", "levels[3].objectives[0].stopp: is not a known"},
        {"city", "/stops/3/place/at", "5", "city.json: stops[3].place.at: is 5, should be from 30 to 170"},
        {"city", "/stops/1/place", R"({"street": "ns", "line": 4, "segment": 7, "at": 80, "heading": "north"})",
         "city.json: stops[1].place: overlaps stops[0].place on the same kerb"},
        {"city", "/stops/2/id", "\"depot-road\"", "stops[2].id: \"depot-road\" is used by an earlier stop"},
        {"city", "/grid/blockPitch", "\"wide\"", "city.json: grid.blockPitch: should be a number, is a text"},
        {"city", "/strete", "{}", "city.json: strete: is not a known setting"},
        {"city", "/buildings/depthMax", "90", "buildings.depthMax: is 90, should be from"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(std::string(b.file) + b.pointer);
        const std::string m = messageFor(b);
        // A search for part of the message, so an expected text may leave out the file name or the
        // start of the path.
        EXPECT_NE(m.find(b.expected), std::string::npos) << m;
    }
}

TEST(LevelData, UnreadableFilesSaySoWithTheirName) {
    try {
        readJsonFile("/nonexistent/city.json", "data/city.json");
        // Reached when nothing was thrown; without it a file wrongly accepted would pass
        // unnoticed.
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/city.json: cannot be read"), std::string::npos) << e.what();
    }
    const std::string path = ::testing::TempDir() + "broken_levels.json";
    {
        // The doubled comma stands on the third line of the text, the line the message has to
        // name. The file is closed before the read, so that its contents have been written out.
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("{\n  \"levels\": [\n    {\"level\": 1,,}\n", f);
        std::fclose(f);
    }
    try {
        readJsonFile(path, "data/levels.json");
        FAIL();
    } catch (const DataError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("data/levels.json: is not valid JSON"), std::string::npos) << m;
        EXPECT_NE(m.find("line 3"), std::string::npos) << m;
    }
}
