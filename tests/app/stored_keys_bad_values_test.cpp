// Stored keys as a broken save, another version or a meddling player may
// leave them: out of range, negative, huge, of the wrong type, missing. Every
// scene starts on each without a crash, and what the game writes back is in
// range.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"
#include "tests/support/BusData.h"
#include "tests/support/TempFolder.h"

namespace {

namespace keys = game::keys;
using Value = eng::KeyStore::Value;
using Entries = std::map<std::string, Value>;
using GCL = game::GameConstantLocal;

// The range of each key the game writes; an empty string when value fits.
std::string outOfRange(const std::string& key, const Value& value) {
    // Checks that the value is held as an int between lo and hi, both included. An int key written
    // as a float or text is an error whatever its value.
    auto intIn = [&](long lo, long hi) -> std::string {
        const int* v = std::get_if<int>(&value);
        if (!v) return key + " written with another type";
        if (*v < lo || *v > hi) return key + " written as " + std::to_string(*v);
        return {};
    };
    if (key == keys::CurrentCash || key == keys::OtherGames) return intIn(0, INT_MAX);
    if (key == keys::StartingReward || key == keys::PolicyStatus) return intIn(0, 1);
    if (key == keys::Levels) return intIn(0, 15);
    // The highest bus index follows from the bus data, so adding a bus there moves this limit too.
    if (key == keys::BusSelected) return intIn(0, testing_support::busCountOfData() - 1);
    if (key == keys::GraphicLevel) return intIn(0, 4);
    if (key == keys::ControlType) return intIn(0, 2);
    if (key == keys::CameraView) return intIn(0, 2);
    if (key == keys::RateUs) return intIn(0, 4);
    // Each bus has an ownership key of its own, so the names are built one by one and compared.
    for (int b = 0; b < testing_support::busCountOfData(); ++b)
        if (key == keys::Bus(b)) return intIn(0, 1);
    if (key == keys::MasterVolume) {
        const float* v = std::get_if<float>(&value);
        if (!v) return key + " written with another type";
        // Written as a negated "in range" because every comparison with NaN is false: testing for
        // below 0 or above 1 would let NaN through.
        if (!(*v >= 0.0f && *v <= 1.0f)) return key + " written as " + std::to_string(*v);
    }
    // Keys without a rule above pass with any value, the scene to load among them. A new key that
    // the game writes needs its range added here to be checked.
    return {};
}

struct Case {
    const char* name;
    // What the store holds before the game starts. The type of each value matters as much as its
    // size, since some cases plant the wrong type on purpose.
    Entries planted;
    std::function<void()> gameWide;  // the game-wide state the scene finds, when it matters
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The table of bad states. To add one, name it, list the keys to plant, and give a function only
// if the game-wide state must differ from its defaults.
std::vector<Case> cases() {
    const std::string cash(keys::CurrentCash), levels(keys::Levels), bus(keys::BusSelected);
    const std::string volume(keys::MasterVolume), quality(keys::GraphicLevel), control(keys::ControlType);
    const std::string rate(keys::RateUs), policy(keys::PolicyStatus), other(keys::OtherGames);
    const std::string reward(keys::StartingReward), scene(keys::SceneToLoad), view(keys::CameraView);
    return {
        {"every key missing", {}, {}},
        {"negative balance", {{cash, -5}, {reward, 1}}, {}},
        {"smallest balance", {{cash, INT_MIN}, {reward, 1}}, {}},
        {"largest balance", {{cash, INT_MAX}, {reward, 1}}, {}},
        {"balance as text", {{cash, std::string("lots")}, {reward, 1}}, {}},
        {"balance as a decimal", {{cash, 1.5f}, {reward, 1}}, {}},
        {"first-run flag 2", {{reward, 2}, {cash, 7}}, {}},
        {"first-run flag negative", {{reward, -1}, {cash, 7}}, {}},
        {"Levels negative", {{levels, -1}}, {}},
        {"Levels 16", {{levels, 16}}, {}},
        {"Levels huge", {{levels, INT_MAX}}, {}},
        {"Levels smallest", {{levels, INT_MIN}}, {}},
        {"Levels as text", {{levels, std::string("three")}}, {}},
        {"bus -1", {{bus, -1}}, {}},
        {"bus 6", {{bus, 6}}, {}},
        {"bus huge", {{bus, INT_MAX}}, {}},
        {"bus smallest", {{bus, INT_MIN}}, {}},
        {"bus as a decimal", {{bus, 2.5f}}, {}},
        {"ownership 2", {{keys::Bus(3), 2}, {bus, 3}}, {}},
        {"ownership negative", {{keys::Bus(1), -1}, {bus, 1}}, {}},
        {"ownership as text", {{keys::Bus(2), std::string("yes")}, {bus, 2}}, {}},
        {"bus 0 not owned", {{keys::Bus(0), 0}}, {}},
        {"volume negative", {{volume, -1.0f}}, {}},
        {"volume 2", {{volume, 2.0f}}, {}},
        {"volume huge", {{volume, 1e30f}}, {}},
        {"volume not a number", {{volume, kNaN}}, {}},
        {"volume infinite", {{volume, std::numeric_limits<float>::infinity()}}, {}},
        {"volume as an integer", {{volume, 1}}, {}},
        {"volume as text", {{volume, std::string("loud")}}, {}},
        {"quality negative", {{quality, -3}}, {}},
        {"quality 99", {{quality, 99}}, {}},
        {"quality as text", {{quality, std::string("high")}}, {}},
        {"control type -1", {{control, -1}}, {}},
        {"control type 3", {{control, 3}}, {}},
        {"control type huge", {{control, INT_MAX}}, {}},
        {"camera view -1", {{view, -1}}, {}},
        {"camera view 3", {{view, 3}}, {}},
        {"camera view as text", {{view, std::string("seat")}}, {}},
        {"rate-us -1", {{rate, -1}}, {}},
        {"rate-us 5", {{rate, 5}}, {}},
        {"rate-us smallest", {{rate, INT_MIN}}, {}},
        {"policy 2", {{policy, 2}}, {}},
        {"policy negative", {{policy, -1}}, {}},
        {"other games -1", {{other, -1}}, {}},
        {"other games huge", {{other, INT_MAX}}, {}},
        {"scene to load unknown", {{scene, std::string("Nowhere")}}, {}},
        {"scene to load the level", {{scene, std::string("Level")}}, {}},
        {"scene to load as a number", {{scene, 4}}, {}},
        {"scene to load very long", {{scene, std::string(100000, 'x')}}, {}},
        {"level 0 chosen", {}, [] { GCL::LevelId = 0; }},
        {"level 16 chosen", {{levels, 15}}, [] { GCL::LevelId = 16; }},
        {"level -1 chosen", {}, [] { GCL::LevelId = -1; }},
        {"huge balance, level cleared",
         {{cash, INT_MAX}, {reward, 1}, {bus, 5}, {keys::Bus(5), 1}},
         [] {
             // With the balance already at INT_MAX, adding even 1 does not fit an int. A sum that
             // wrapped to a negative balance and was written back would fall outside the range
             // from 0 and be reported.
             GCL::LevelCleared = true, GCL::LevelId = 15, GCL::passengersSatisfactionInt = 120, GCL::timer = 300;
         }},
        {"cleared level of bus 99",
         {{bus, 99}},
         [] { GCL::LevelCleared = true, GCL::LevelId = 2, GCL::passengersSatisfactionInt = 60, GCL::timer = 10; }},
    };
}

// Plants the keys in a store file, starts a game on it at the scene and
// runs it for three seconds.
struct Launch {
    // Declared before the session, so it is destroyed after it: the folder outlives whatever the
    // session has open inside it.
    testing_support::TempFolder folder;
    std::unique_ptr<app::GameSession> session;
    // The store's contents right after planting and after the last frame; the test compares the
    // two to find what the game wrote.
    Entries before, after;

    // The order matters: the store is filled and closed, the game-wide state is set, and only then
    // is the session created and the scene loaded, so the scene finds both in place.
    Launch(const Case& c, int sceneIndex) {
        app::SessionConfig config;
        config.dataDir = folder.file("data");
        config.assetsDir = TD_SOURCE_DATA_DIR;
        config.echoLog = false;
        {
            // This block closes the store before the session starts on the same data folder. The
            // store is declared after the log it was given, so it is destroyed first.
            eng::Log log;
            auto store = eng::openKeyStore(config.dataDir + "/store.db", log);
            // The type held by the value picks the overload of set, so an int planted under the
            // volume key is stored as an int and not converted to a float.
            for (const auto& [k, v] : c.planted) std::visit([&](const auto& x) { set(*store, k, x); }, v);
            // Read back from the store rather than copied from the case, so the later comparison
            // starts from what was really stored.
            before = store->entries();
        }
        // These values are static and outlive a session, so they go back to defaults before the
        // case changes them. A case without a function is skipped, because calling an empty one
        // throws.
        GCL::resetToDefaults();
        if (c.gameWide) c.gameWide();
        session = std::make_unique<app::GameSession>(config);
        session->engine().loadSceneNow(sceneIndex);
        // 180 steps of 1/60 second make three seconds of game time, however long they take to
        // compute.
        for (int f = 0; f < 180; ++f) session->engine().frame(1.0 / 60.0);
        // Taken while the session is still alive, so anything written during shutdown is not part
        // of the comparison.
        after = session->store().entries();
    }
    // The ad statics are reset while the session still exists, then the session goes. The
    // game-wide values are reset last, so nothing the session changes on its way out reaches the
    // next launch.
    ~Launch() {
        game::AdsManagerVN::resetStatics();
        session.reset();
        GCL::resetToDefaults();
    }

    static void set(eng::KeyStore& s, const std::string& k, int v) { s.setInt(k, v); }
    static void set(eng::KeyStore& s, const std::string& k, float v) { s.setFloat(k, v); }
    static void set(eng::KeyStore& s, const std::string& k, const std::string& v) { s.setString(k, v); }
};

// NaN is not equal to itself, so a planted NaN that the game left alone would look like a new
// value and be reported as out of range. Otherwise both type and value must match: the int 1
// differs from the float 1.0.
bool sameValue(const Value& a, const Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) return true;
    return a == b;
}

}  // namespace

// Runs each case against each of the six build indexes with a fresh folder and session, so one
// scene's repairs to the store cannot hide a problem in another.
TEST(StoredKeysBadValues, EverySceneStartsAndWritesBackOnlyValuesInRange) {
    for (const Case& c : cases()) {
        for (int scene = 0; scene < 6; ++scene) {
            SCOPED_TRACE(std::string(c.name) + ", starting at build index " + std::to_string(scene));
            Launch run(c, scene);
            eng::Engine& engine = run.session->engine();
            ASSERT_TRUE(engine.hasActiveScene());
            EXPECT_TRUE(engine.timeScale() == 0.0 || engine.timeScale() == 1.0) << engine.timeScale();
            // Read before the launch is destroyed at the end of the loop body, since its
            // destructor puts the game-wide values back to their defaults.
            EXPECT_TRUE(GCL::passengersSatisfactionInt >= 0 && GCL::passengersSatisfactionInt <= 120);
            for (const auto& [key, value] : run.after) {
                auto was = run.before.find(key);
                // A planted value that is still there unchanged is not the game's doing and is
                // skipped, however bad it is. With Levels planted as 16, finding 16 is accepted,
                // but finding 17 is checked against 0 to 15 and fails. A key that was not there
                // before is checked as well.
                if (was != run.before.end() && sameValue(was->second, value)) continue;
                EXPECT_EQ(outOfRange(key, value), "") << "planted: "
                                                      << (was == run.before.end() ? "nothing" : "a value");
            }
        }
    }
}
