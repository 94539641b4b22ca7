/*
 * Drives the garage screen through its own buttons and checks what it shows against what it
 * stores. The test fixture loads the scene by name and finds objects by their path, while the keys
 * BusSelected, CurrentCash and Bus0 upwards carry the choice, the coins and the ownership from one
 * load to the next. A test therefore seeds the keys first, then loads the scene, then taps and
 * reads back both sides. The later tests cover the turning of the buses, a roster grown by one
 * record, and the camera framing, which is worked out from the bus sizes without drawing anything.
 */
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "game/frontend/BusRotator.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "game/frontend/GameOVer.h"
#include "game/frontend/GarageStage.h"
#include "game/frontend/VehicleSelection.h"
#include "game/level/DataFile.h"
#include "tests/game/frontend_support.h"
#include "tests/support/ShippedBuses.h"
#include "tests/support/TempFolder.h"

using namespace eng;
using frontend_test::Game;

namespace {
// An angle difference in degrees, in -180..180.
float turn(float from, float to) { return std::remainder(to - from, 360.0f); }

// Every helper looks its objects up again by path, so none holds a pointer that a scene reload
// would leave dangling.
struct Garage : Game {
    bool busShown(int n) { return at("Buses/Bus " + std::to_string(n)).activeSelf(); }
    // Gives -1 when no bus is active. The loop runs on after the first hit, so a second active bus
    // fails the check; the highest active number is then returned.
    int onShow() {
        int found = -1;
        for (int n = 0; n < int(at("Buses").childCount()); ++n)
            if (busShown(n)) {
                EXPECT_EQ(found, -1) << "one bus at a time";
                found = n;
            }
        return found;
    }
    // The bars are found by position: child 0 is speed, 1 braking and 2 acceleration, and the fill
    // image is the first child of each. Reordering them in the scene breaks every bar check here.
    float bar(int i) {
        return at("Canvas/BusProperties").child(std::size_t(i))->child(0)->getComponent<ui::Image>()->fillAmount;
    }
    // Not the plain opposite of forSale(): each demands one exact state of all four controls, so a
    // screen that switched only some of them, say Select and Buy both visible, fails both.
    bool owned() { return shown("Canvas/Select") && !shown("Canvas/Buy") && !shown("Canvas/Lock") &&
                          !shown("Canvas/PriceDetail"); }
    bool forSale() { return !shown("Canvas/Select") && shown("Canvas/Buy") && shown("Canvas/Lock") &&
                            shown("Canvas/PriceDetail"); }
    // Each tap runs a frame, so the arrow is looked up and checked for visibility again every
    // time. Asking for more steps than there are buses fails in tap(), since the arrow hides at
    // the last bus.
    void next(int times = 1) {
        for (int i = 0; i < times; ++i) tap("Canvas/Next");
    }
    // An Euler angle can jump by a full turn between two readings, so compare yaws through turn():
    // from 350 to 10 it gives 20, not -340.
    float yaw(int n) { return at("Buses/Bus " + std::to_string(n)).transform().eulerAngles().y; }
};
}  // namespace

TEST(Garage, FreshInstallShowsTheFirstBusOwned) {
    Garage g;
    g.engine.setTimeScale(0);  // left stopped by a pause elsewhere
    g.load("VehicleSelection");
    EXPECT_EQ(g.engine.timeScale(), 1.0);
    EXPECT_EQ(g.onShow(), 0);
    EXPECT_EQ(g.store.getInt("Bus0"), 1);
    EXPECT_TRUE(g.owned());
    EXPECT_FALSE(g.shown("Canvas/Previous"));
    EXPECT_TRUE(g.shown("Canvas/Next"));
    EXPECT_FLOAT_EQ(g.bar(0), 0.25f);
    EXPECT_FLOAT_EQ(g.bar(1), 0.7f);
    EXPECT_FLOAT_EQ(g.bar(2), 0.4f);
    EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x 0");
}

TEST(Garage, BrowsingShowsEachBusWithItsPriceAndBars) {
    Garage g;
    g.load("VehicleSelection");
    const auto& buses = testing_support::shippedBuses();
    // Starts at 1 because a fresh store opens on bus 0; one tap per pass keeps n and the bus on
    // show in step.
    for (int n = 1; n < int(buses.size()); ++n) {
        g.next();
        SCOPED_TRACE("bus " + std::to_string(n));
        EXPECT_EQ(g.store.getInt("BusSelected"), n) << "browsing stores the bus at once";
        EXPECT_EQ(g.onShow(), n);
        EXPECT_TRUE(g.forSale());
        EXPECT_EQ(g.text("Canvas/PriceDetail/GunPrice"), std::to_string(buses[std::size_t(n)].price));
        EXPECT_FLOAT_EQ(g.bar(0), buses[std::size_t(n)].bars.speed);
        EXPECT_FLOAT_EQ(g.bar(1), buses[std::size_t(n)].bars.braking);
        EXPECT_FLOAT_EQ(g.bar(2), buses[std::size_t(n)].bars.acceleration);
    }
    // The loop ends on the last bus. Its price is written out here because the checks above
    // compare with the shipped records and would follow any change to them.
    EXPECT_EQ(g.text("Canvas/PriceDetail/GunPrice"), "1000000");
}

TEST(Garage, ArrowsHideAtBothEnds) {
    Garage g;
    g.load("VehicleSelection");
    // Five steps from bus 0 reach bus 5, the last of the six shipped.
    g.next(5);
    EXPECT_FALSE(g.shown("Canvas/Next")) << "at the last bus";
    EXPECT_TRUE(g.shown("Canvas/Previous"));
    g.tap("Canvas/Previous");
    EXPECT_EQ(g.onShow(), 4);
    EXPECT_TRUE(g.shown("Canvas/Next"));
    // The scene picks its bus from this key as it loads, so the write must come before the load.
    g.store.setInt("BusSelected", 1);
    g.load("VehicleSelection");
    EXPECT_TRUE(g.shown("Canvas/Previous"));
    g.tap("Canvas/Previous");
    EXPECT_FALSE(g.shown("Canvas/Previous"));
    EXPECT_TRUE(g.shown("Canvas/Next"));

    // A call past the end (no arrow to press) is refused.
    g.script<game::VehicleSelection>().OnClickPrevious();
    EXPECT_EQ(g.store.getInt("BusSelected"), 0);
    EXPECT_EQ(g.onShow(), 0);
}

TEST(Garage, TooFewCoinsBuyNothing) {
    Garage g;
    // Short of the 50000 that bus 1 costs, so the refusal must leave coins, ownership and the sale
    // controls as they were.
    g.store.setInt("CurrentCash", 20000);
    g.load("VehicleSelection");
    g.next();
    g.tap("Canvas/Buy");
    EXPECT_TRUE(g.shown("Canvas/ConfirmationScreen"));
    EXPECT_FALSE(g.shown("Buses")) << "the buses hide behind the popup";
    g.tap("Canvas/ConfirmationScreen/Frame/Yes");
    EXPECT_EQ(g.log.countEqual("buy yes"), 1);
    EXPECT_FALSE(g.shown("Canvas/ConfirmationScreen"));
    EXPECT_TRUE(g.shown("Canvas/InsufficientCash"));
    EXPECT_FALSE(g.shown("Buses"));
    g.tap("Canvas/InsufficientCash/Frame/Ok");
    EXPECT_FALSE(g.shown("Canvas/InsufficientCash"));
    EXPECT_TRUE(g.shown("Buses"));
    EXPECT_EQ(g.store.getInt("CurrentCash"), 20000);
    EXPECT_EQ(g.store.getInt("Bus1"), 0);
    EXPECT_TRUE(g.forSale());
    EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x 20000");
}

TEST(Garage, ExactlyEnoughCoinsBuyTheBus) {
    Garage g;
    // Exactly the price of bus 1: the purchase must accept equality and leave 0. Answering No
    // first shows that backing out costs nothing and that the popup can be opened again.
    g.store.setInt("CurrentCash", 50000);
    g.load("VehicleSelection");
    g.next();
    g.tap("Canvas/Buy");
    g.tap("Canvas/ConfirmationScreen/Frame/No");
    EXPECT_TRUE(g.shown("Buses"));
    EXPECT_EQ(g.store.getInt("CurrentCash"), 50000);

    g.tap("Canvas/Buy");
    g.tap("Canvas/ConfirmationScreen/Frame/Yes");
    EXPECT_EQ(g.store.getInt("CurrentCash"), 0);
    EXPECT_EQ(g.store.getInt("Bus1"), 1);
    EXPECT_TRUE(g.owned());
    EXPECT_TRUE(g.shown("Buses"));
    EXPECT_EQ(g.text("Canvas/CoinBalance/Cash"), "x 0");

    g.load("VehicleSelection");
    EXPECT_EQ(g.onShow(), 1);
    EXPECT_TRUE(g.owned()) << "purchases last";
}

// A kill at any moment of a purchase leaves either the coins and no bus or
// the bus and no coins on disk, never the coins taken and the bus not owned.
TEST(Garage, APurchaseIsOneCommit) {
    Garage g;
    frontend_test::CommitLog disk;
    // From here the game reads and writes this store and not g.store, so the coins are seeded in
    // disk and the swap comes before the scene loads.
    g.engine.setStore(disk);
    disk.setInt("CurrentCash", 50000);
    g.load("VehicleSelection");
    g.next();
    g.tap("Canvas/Buy");
    // Drops the commits made by seeding and browsing, so that the non-empty check below proves the
    // purchase itself was committed.
    disk.commits.clear();
    g.tap("Canvas/ConfirmationScreen/Frame/Yes");
    ASSERT_EQ(disk.getInt("Bus1"), 1);
    ASSERT_FALSE(disk.commits.empty());
    for (const auto& keys : disk.commits) {
        // Coins are either 50000 or 0 here, so 0 means paid. Keys holding 50000 and no bus give
        // false and false, 0 with the bus gives true and true; 0 without the bus is the torn state
        // that fails.
        const bool paid = frontend_test::CommitLog::intIn(keys, "CurrentCash") == 0;
        const bool owned = frontend_test::CommitLog::intIn(keys, "Bus1") == 1;
        EXPECT_EQ(paid, owned) << "coins " << frontend_test::CommitLog::intIn(keys, "CurrentCash");
    }
}

TEST(Garage, ReopensOnTheBusLastShownEvenUnowned) {
    Garage g;
    g.load("VehicleSelection");
    g.next(2);
    g.tap("Canvas/Back");
    EXPECT_TRUE(g.reaches("LevelSelection"));
    g.load("VehicleSelection");
    EXPECT_EQ(g.onShow(), 2);
    EXPECT_TRUE(g.forSale());
    EXPECT_TRUE(g.shown("Canvas/Previous"));
    EXPECT_TRUE(g.shown("Canvas/Next"));
}

TEST(Garage, StoredBusOutsideTheRosterFallsBackToTheFirst) {
    // 6 is the first index past the six shipped buses, -1 lies below the range and 1000 far beyond
    // it. Each value gets a game of its own, so no repaired key carries over to the next pass.
    for (int stored : {6, -1, 1000}) {
        SCOPED_TRACE(stored);
        Garage g;
        g.store.setInt("BusSelected", stored);
        g.load("VehicleSelection");
        EXPECT_EQ(g.onShow(), 0);
        EXPECT_EQ(g.store.getInt("BusSelected"), 0) << "the level scene reads the same key";
        EXPECT_TRUE(g.owned());
        EXPECT_TRUE(g.reported({"BusSelected", std::to_string(stored)}));
    }
}

TEST(Garage, SelectLoadsTheLevelSceneBehindTheLoadingScreen) {
    Garage g;
    g.load("VehicleSelection");
    int clicks = g.at("ButtonClick").getComponent<AudioSource>()->playCount();
    // Taps run in the frame's input step; the load waits for its end, so
    // look before that frame ends.
    g.script<game::VehicleSelection>().OnClickSelect();
    EXPECT_FALSE(g.shown("Buses"));
    EXPECT_TRUE(g.shown("Canvas/LoadingScreen"));
    EXPECT_EQ(g.at("ButtonClick").getComponent<AudioSource>()->playCount(), clicks + 1);
    g.frames(1);
    EXPECT_EQ(g.engine.activeBuildIndex(), g.engine.buildIndexOf("VehicleSelection") + 1);
}

TEST(Garage, BusesTurnByThemselvesUntilDragged) {
    Garage g;
    g.load("VehicleSelection");
    auto& rot = *g.at("Buses/Bus 0").getComponent<game::BusRotator>();
    EXPECT_TRUE(rot.isRotation);
    // Starting from zero makes the later yaw the turn itself: 2 seconds at 22.5 degrees give 45,
    // negative for the direction.
    g.at("Buses/Bus 0").transform().setLocalEulerAngles({0, 0, 0});
    g.seconds(2.0);
    EXPECT_NEAR(turn(0.0f, g.yaw(0)), -45.0f, 0.5f) << "22.5 degrees a second";

    // A finger anywhere on the screen, moved 20 px to the right.
    const vec2 p{960, 900};
    // The press gets a frame of its own, and the yaw is read after it, so the next reading holds
    // only the drag: 20 px times -1.5 is -30 degrees.
    g.engine.input().queuePointer({1, PointerAction::Down, p, true});
    g.frames(1);
    const float before = g.yaw(0);
    g.engine.input().queuePointer({1, PointerAction::Move, p + vec2(20, 0), true});
    g.frames(1);
    EXPECT_FALSE(rot.isRotation);
    EXPECT_NEAR(turn(before, g.yaw(0)), -30.0f, 0.5f) << "-1.5 degrees a pixel";
    g.engine.input().queuePointer({1, PointerAction::Up, p + vec2(20, 0), true});
    g.frames(1);
    const float after = g.yaw(0);
    g.seconds(1.0);
    EXPECT_NEAR(turn(after, g.yaw(0)), 0.0f, 0.01f) << "stays where the finger left it";

    // Stepping away hides bus 0 and stepping back shows it again, which is what restarts the
    // turning that the drag had stopped.
    g.next();
    g.tap("Canvas/Previous");
    EXPECT_TRUE(rot.isRotation) << "shown again by browsing: turning again";
}

// A bus is one record: a seventh in data/buses.json is a seventh bus in the
// garage (its price, its bars, the stored key Bus6), in the level's bus
// list and on the results screen (its coach bonus), with nothing else
// changed.
TEST(Garage, ASeventhRecordIsASeventhBusEverywhere) {
    // Declared before the game, so it is destroyed after it and the folder outlasts the game that
    // reads from it.
    testing_support::TempFolder data;
    namespace fs = std::filesystem;
    // The asset root is replaced as a whole below, so the untouched data files have to be present
    // in the new folder too.
    for (const char* f : {"city.json", "levels.json"})
        fs::copy_file(std::string(TD_SOURCE_DATA_DIR) + "/" + f, data.file(f));
    nlohmann::json buses = game::readJsonFile(std::string(TD_SOURCE_DATA_DIR) + "/buses.json", "buses.json");
    // Copies the last record whole, so the fields not overwritten below, such as its model, stay
    // valid.
    nlohmann::json extra = buses["buses"].back();
    extra["name"] = "Night Owl";
    extra["price"] = 1200000;
    extra["bars"] = {{"speed", 1.0}, {"braking", 0.9}, {"acceleration", 0.8}};
    extra["coachBonus"] = 0.95;
    buses["buses"].push_back(extra);
    testing_support::writeBytes(data.file("buses.json"), buses.dump(2));

    Garage g;
    g.assets.root = data.path();
    g.store.setInt("CurrentCash", 1200000);
    g.load("VehicleSelection");
    g.next(6);
    EXPECT_EQ(g.onShow(), 6);
    EXPECT_FALSE(g.shown("Canvas/Next")) << "the seventh is the last";
    EXPECT_EQ(g.text("Canvas/PriceDetail/GunPrice"), "1200000");
    EXPECT_FLOAT_EQ(g.bar(0), 1.0f);
    EXPECT_FLOAT_EQ(g.bar(1), 0.9f);
    g.tap("Canvas/Buy");
    g.tap("Canvas/ConfirmationScreen/Frame/Yes");
    EXPECT_EQ(g.store.getInt("Bus6"), 1);
    EXPECT_EQ(g.store.getInt("CurrentCash"), 0);

    g.tap("Canvas/Select");
    g.frames(2);
    ASSERT_EQ(g.engine.activeScene().name(), "Level");
    GameObject& list = g.at("Buses");
    ASSERT_EQ(list.childCount(), 7u);
    EXPECT_TRUE(list.child(6)->activeSelf()) << "the seventh is driven";
    EXPECT_FALSE(list.child(5)->activeSelf());

    // Sets the outcome of a level directly, so the results screen can be loaded without driving
    // one; the bonus is then 0.95 times 3000, or 2850.
    game::GameConstantLocal::LevelCleared = true;
    game::GameConstantLocal::LevelId = 1;
    g.load("Game Over");
    EXPECT_EQ(g.script<game::GameOVer>().coachBonusValue(), 2850) << "95 % of level 1's 3000";
}

// Each bus, turning on the stand, stays on the turntable and inside the
// camera's view, clear of the arrows, the price plate and the property
// bars, with the framing its record gives; the camera glides to it.
TEST(Garage, EachBusFitsTheTurntableAndTheCameraAsItTurns) {
    Garage g;
    g.load("VehicleSelection");
    auto& stage = g.script<game::GarageStage>();
    const float fov = g.at("GarageCamera").getComponent<eng::Camera>()->verticalFov(16.0f / 9.0f);
    // The aspect ratio must match the one given to verticalFov above. The near and far distances
    // do not affect the x and y tested below.
    const mat4 proj = glm::perspective(fov, 16.0f / 9.0f, 0.3f, 1500.0f);
    const auto& buses = testing_support::shippedBuses();
    for (int n = 0; n < int(buses.size()); ++n) {
        SCOPED_TRACE(buses[std::size_t(n)].name);
        const auto& m = buses[std::size_t(n)].model;
        // Half the diagonal of the footprint is the circle its corners sweep: a bus 2.5 wide and
        // 12 long needs a radius above about 6.13.
        EXPECT_GT(stage.turntableRadius(n), glm::length(vec2(m.width, m.length)) * 0.5f) << "its corners on the turntable";
        // Built from the framing the stage reports and not from the live camera, so each bus can
        // be checked without browsing to it or waiting for the glide.
        const mat4 view = glm::lookAt(stage.position(n), stage.lookAt(n), vec3(0, 1, 0));
        // The limits start inside out, so the first projected corner replaces both.
        vec2 lo(1e9f), hi(-1e9f);
        for (int yaw = 0; yaw < 360; yaw += 10) {
            const quat turn = glm::angleAxis(glm::radians(float(yaw)), vec3(0, 1, 0));
            // The eight corners of a box round the bus, with 0.25 of headroom, turned about the
            // world origin; the check takes the stand to be centred there.
            for (float x : {-0.5f, 0.5f})
                for (float y : {0.0f, m.height + 0.25f})
                    for (float z : {-0.5f, 0.5f}) {
                        const vec4 c = proj * view * vec4(turn * vec3(x * m.width, y, z * m.length), 1.0f);
                        const vec2 p = vec2(c) / c.w;  // -1..1 across the screen
                        lo = glm::min(lo, p), hi = glm::max(hi, p);
                        // Only points both far right and high up are rejected, since the bars fill
                        // just that corner: x 0.5 with y 0.3 passes.
                        EXPECT_FALSE(p.x > 0.33f && p.y > 0.47f) << "under the bars at " << yaw << " degrees";
                    }
        }
        // The limits gather all 36 headings, so these bounds hold for the whole turn. The screen
        // spans 2 units, so a width above 1 means more than half of it.
        EXPECT_GT(lo.x, -0.8f) << "clear of the Previous arrow";
        EXPECT_LT(hi.x, 0.8f) << "clear of the Next arrow";
        EXPECT_GT(lo.y, -0.62f) << "above the price plate";
        EXPECT_LT(hi.y, 0.65f) << "below the title";
        EXPECT_GT(hi.x - lo.x, 1.0f) << "fills the view";
    }
    // Browsing moves the camera to the next framing within a second.
    g.next();
    g.frames(60);
    EXPECT_LT(glm::distance(g.at("GarageCamera").transform().position(), stage.position(1)), 0.01f);
}

// A stage given no framings (a bus list still loading, or a stand built by
// hand) frames the default distance and height, not whatever the stack held.
TEST(Garage, AStageWithoutFramingsUsesTheDefaultFraming) {
    game::GarageStage stage;
    stage.standCentre = vec3(1.0f, 2.0f, 3.0f);
    // The expected numbers come from a default framing and are not written out, so changing the
    // defaults does not break this test.
    const game::GarageFraming d;
    // With no framings every index is out of range, 0 included, so all three must take the same
    // fallback.
    for (int bus : {-1, 0, 5}) {
        EXPECT_EQ(stage.position(bus), stage.standCentre + vec3(0.0f, d.height, d.distance));
        EXPECT_EQ(stage.lookAt(bus), stage.standCentre + vec3(0.0f, d.lookAtHeight, 0.0f));
    }
}
