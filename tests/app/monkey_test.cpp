// The monkey's checks catch what they are for, and a seed replays exactly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/monkey/Invariants.h"
#include "app/monkey/Monkey.h"
#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/scenes/BuildList.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"
#include "tests/support/TempFolder.h"

using namespace app::monkey;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The rules' garage and level count (the shipped data holds the same: the
// bus records' test checks it).
const Roster kRules{{0, 50000, 150000, 400000, 650000, 1000000}, {0.0f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f}, 15};

// A snapshot that breaks no rule on its own: the first bus owned, the others not, and the
// first-run grant already taken (startingReward 1), so a rise in cash cannot pass as that grant.
// The bus list takes its length from kRules.prices, six entries, which keeps the bus[1] and bus[4]
// of the cases below in range.
GameSnapshot inScene(const char* name, int index, std::int64_t cash) {
    GameSnapshot s;
    s.bus.assign(kRules.prices.size(), 0);
    s.hasScene = true;
    s.sceneName = name;
    s.buildIndex = index;
    s.cash = cash;
    s.startingReward = 1;
    s.bus[0] = 1;
    return s;
}

// Members are initialised in the order they are declared, and the engine is built from references
// to the log and the store, so both must stay above it.
struct Engine {
    eng::Log log;
    eng::MemoryKeyStore store;
    eng::Engine engine{log, store};
    Engine() { engine.setBuildList(game::buildList()); }
};

// The caller keeps the folder alive for as long as the run uses the data path made from it.
MonkeyConfig configIn(const testing_support::TempFolder& dir, std::uint64_t seed, long events) {
    MonkeyConfig c;
    c.seed = seed;
    c.events = events;
    c.session.dataDir = dir.file("data");
    c.session.assetsDir = TD_SOURCE_DATA_DIR;
    c.session.echoLog = false;
    return c;
}

}  // namespace

// Each case is a step from one snapshot to the next. A case with no expected text must give
// exactly an empty string, so a rule that fires too eagerly fails the test as surely as one that
// misses.
TEST(MonkeyInvariants, EachRuleHoldsOrNamesWhatBroke) {
    Engine e;
    struct Case {
        const char* name;
        GameSnapshot before, now;
        const char* broken;  // nullptr: holds
    };
    // Takes the snapshot by value, so a case changes its own copy and the shared menu, garage and
    // results stay as they are for the next one.
    auto with = [](GameSnapshot s, auto change) {
        change(s);
        return s;
    };
    const GameSnapshot menu = inScene("MainMenu", 1, 20000);
    const GameSnapshot garage = inScene("VehicleSelection", 3, 60000);
    GameSnapshot results = inScene("Game Over", 5, 1000);
    results.levelCleared = true;
    results.levelId = 3;
    results.satisfaction = 95;
    results.busSelected = 2;
    results.timer = 37.6f;
    // The cash cases come in pairs around a legal change. Bus 1 costs 50000, so 60000 to 10000
    // holds only together with bus[1] = 1; 3000 is a reward in the menu, 6200 is not; the results
    // pay 14050 and not 14051.
    const Case cases[] = {
        {"nothing changed", menu, menu, nullptr},
        {"first-run grant", with(inScene("MainMenu", 1, 0), [](auto& s) { s.startingReward = 0; }), menu, nullptr},
        {"a second grant", inScene("MainMenu", 1, 5), menu, "CurrentCash went from 5 to 20000"},
        {"bus 1 bought", garage, with(garage, [](auto& s) { s.cash = 10000, s.bus[1] = 1; }), nullptr},
        {"coins taken, no bus", garage, with(garage, [](auto& s) { s.cash = 10000; }), "CurrentCash went from 60000 to 10000"},
        {"bus given, wrong price", garage, with(garage, [](auto& s) { s.cash = 0, s.bus[1] = 1; }), "CurrentCash went"},
        {"menu reward", menu, with(menu, [](auto& s) { s.cash += 3000; }), nullptr},
        {"results reward in the menu", menu, with(menu, [](auto& s) { s.cash += 6200; }), "CurrentCash went"},
        {"level 3 payout", results, with(results, [](auto& s) { s.cash += 14050; }), nullptr},
        {"payout off by one", results, with(results, [](auto& s) { s.cash += 14051; }), "CurrentCash went"},
        {"negative balance", menu, with(menu, [](auto& s) { s.cash = -1; }), "CurrentCash is negative: -1"},
        {"Levels 16", menu, with(menu, [](auto& s) { s.levels = 16; }), "Levels is 16, outside 0-15"},
        {"BusSelected -1", menu, with(menu, [](auto& s) { s.busSelected = -1; }), "BusSelected is -1, outside 0-5"},
        {"Bus4 of 2", menu, with(menu, [](auto& s) { s.bus[4] = 2; }), "Bus4 is 2, neither 0 nor 1"},
        {"satisfaction 125", menu, with(menu, [](auto& s) { s.satisfaction = 125; }), "passengersSatisfactionInt is 125"},
        {"time scale 0.5", menu, with(menu, [](auto& s) { s.timeScale = 0.5; }), "the time scale is 0.5"},
        {"no scene", menu, GameSnapshot{}, "no active scene"},
        {"scene off the list", menu, inScene("Garage", 3, 20000), "is not the build list's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string broken = checkInvariants(c.before, c.now, e.engine, kRules);
        if (c.broken) EXPECT_THAT(broken, HasSubstr(c.broken));
        else EXPECT_EQ(broken, "");
    }
}

// The payout is a sum of parts, each with its own rule, and the rows vary them. Whole seconds left
// pay 10 coins each: 37.6 gives 370 and 0.9 gives nothing. The bus bonus is its rate times the
// level's base, so bus 2 on level 3 adds 0.5 x 7200 = 3600.
TEST(MonkeyInvariants, PayoutFollowsTheScoringRules) {
    EXPECT_EQ(levelPayout(3, 95, 2, 37.6f, kRules), 14050);      // 7200 + 2880 + 3600 + 370
    EXPECT_EQ(levelPayout(1, 30, 0, 0, kRules), 3000 - 600);     // the float product: 3000 x 0.2 is 600
    EXPECT_EQ(levelPayout(1, 0, 1, 0.9f, kRules), 3000 - 1200 + 900);
    EXPECT_EQ(levelPayout(15, 60, 9, 10, kRules), 32400 + 100);  // a bus off the table has no bonus
}

// Every run gets a fresh folder and resets GameConstantLocal afterwards, since state left by one
// run would change the next and break the comparison. Seed 12 must differ, or a monkey that
// ignored its seed would pass.
TEST(Monkey, ASeedPlaysTheSameRunTwice) {
    auto once = [](std::uint64_t seed) {
        testing_support::TempFolder dir;
        MonkeyConfig c = configIn(dir, seed, 400);
        c.trace = true;
        std::ostringstream out;
        EXPECT_EQ(runMonkey(c, out), 0) << out.str();
        game::GameConstantLocal::resetToDefaults();
        return out.str();
    };
    const std::string first = once(11);
    EXPECT_EQ(first, once(11));
    EXPECT_NE(first, once(12));
    EXPECT_THAT(first, HasSubstr("monkey: seed 11, 400 events"));
}

TEST(Monkey, ABrokenInvariantNamesTheSeedAndTheEventThatReplaysIt) {
    // An ad outcome that takes coins, as a faulty reward would.
    auto faulty = [](eng::Engine& engine, Rng&) {
        // One coin less matches no price, grant or reward, so the first ad outcome already breaks
        // the cash rule.
        engine.store().setInt(game::keys::CurrentCash, engine.store().getInt(game::keys::CurrentCash) - 1);
        return std::string("took a coin");
    };
    auto run = [&](long events) {
        testing_support::TempFolder dir;
        MonkeyConfig c = configIn(dir, 3, events);
        c.adOutcome = faulty;
        std::ostringstream out;
        const int code = runMonkey(c, out);
        game::GameConstantLocal::resetToDefaults();
        return std::make_pair(code, out.str());
    };
    auto [code, out] = run(5000);
    EXPECT_EQ(code, 1);
    EXPECT_THAT(out, HasSubstr("monkey: VIOLATION at seed 3, event "));
    EXPECT_THAT(out, HasSubstr("(ad)"));
    EXPECT_THAT(out, HasSubstr("CurrentCash"));
    // Skips the 8 characters of ", event " to reach the number; stol then stops at the first
    // character that is not a digit.
    const std::string tail = out.substr(out.find(", event ") + 8);
    const long event = std::stol(tail);
    EXPECT_THAT(out, HasSubstr("replay: transit-driver --headless --monkey 3 --events " + std::to_string(event)));

    // Up to the event before, it all held; the event itself breaks it again.
    EXPECT_EQ(run(event - 1).first, 0);
    // The first run asked for 5000 events and this one for just enough, so equal output also means
    // that a violation's report does not depend on the count asked for.
    auto [again, replayOut] = run(event);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(replayOut, out);
}
