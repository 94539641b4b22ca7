// The level scene as built for play: every level's set-up, the stops'
// cut-scene timelines, the contact rule, and the city's clear lanes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/paths/PathMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/VehicleStandardInput.h"
#include "engine/platform/Assets.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/level/ArrowScript.h"
#include "game/level/BusColliderController.h"
#include "game/level/FillBar.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/LevelScene.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

using namespace eng;
using game::GameConstantLocal;
using testing_support::EngineFixture;

namespace {

// The level scene's place in game::buildList(); it has to follow if that list is reordered.
constexpr int kLevelSceneIndex = 4;

// A level scene loaded and ready to play, with shortcuts to the objects the tests look at. A test
// usually calls ok(), puts the bus on its objective with toObjective(), waits with untilFull(),
// and then steps through the cut-scene with until().
struct LevelRig {
    explicit LevelRig(int level, int busIndex = 0, bool traffic = true) {
        // GameConstantLocal is shared by the whole program, so values from an earlier test are
        // cleared first. The level, bus and traffic choices then have to be set before
        // loadSceneNow builds the scene.
        GameConstantLocal::resetToDefaults();
        GameConstantLocal::spawnMovingCars = traffic ? 1 : 0;
        f.store.setInt("BusSelected", busIndex);
        GameConstantLocal::LevelId = level;
        assets.root = TD_SOURCE_DATA_DIR;
        f.engine.provide<Assets>(&assets);
        f.engine.setBuildList(game::buildList());
        f.engine.loadSceneNow(kLevelSceneIndex);
        f.frames(2);
        // Dereferenced on the next line, so the rig suits valid level data only; with refused data
        // the scene has no GamePlay.
        gp = f.engine.findObjectOfType<game::GamePlay>();
        objectives = gp->targetObjectiveScript;
        // The buses are children of vehicleManager in the order of the BusSelected index, so the
        // same number picks the object.
        bus = gp->vehicleManager->child(std::size_t(busIndex));
        bcc = bus->getComponent<game::BusColliderController>();
    }
    ~LevelRig() { GameConstantLocal::resetToDefaults(); }

    void ok() {
        gp->onClickObjectiveok();
        f.frames(1);
    }
    // Looks up the current objective on each call, so after one is completed it leads to the next.
    // Rotation is copied as well as position, and the body is stopped so that the bus does not
    // carry its old speed into the bay.
    void toObjective() {
        Transform* t = objectives->Objective();
        bus->transform().setPosition(t->position());
        bus->transform().setRotation(t->rotation());
        bus->getComponent<RigidBody>()->stop();
    }
    GameObject* objective() { return &objectives->Objective()->gameObject(); }
    float stopFill() { return game::fillImageOf(gp->busStopBar)->fillAmount; }
    // Frames until the fill chain has handed over to the cut-scene.
    void untilFull(GameObject* bar) {
        // The 400 frames are a limit, so a bar that never fills fails the assertion below instead
        // of hanging the test.
        for (int i = 0; i < 400 && game::fillImageOf(bar)->fillAmount < 1.0f; ++i) f.frames(1);
        ASSERT_GE(game::fillImageOf(bar)->fillAmount, 1.0f);
        f.engine.frame(0.002);  // the routine that finds the bar full
        // Time zero of the timeline is the beginning of the frame that found the bar full, hence
        // the 2 ms taken off again.
        start = f.engine.time() - 0.002;
    }
    // Short frames, so that each wait of a cut-scene overshoots by at most
    // 2 ms and the times below hold to 0.05 s across a whole timeline.
    void until(double sinceFull) {
        while (f.engine.time() - start < sinceFull) f.engine.frame(0.002);
    }
    // One element, the first child of the bar's parent, stands for the whole HUD.
    bool hudShown() { return gp->busStopBar->parent()->child(0)->activeSelf(); }
    // What the animator has been told, not how far the door has swung.
    bool door() { return bus->child(2)->getComponent<Animator>()->getBool("DoorOpen"); }
    bool kinematic() { return bus->getComponent<RigidBody>()->isKinematic(); }

    EngineFixture f;
    Assets assets;
    game::GamePlay* gp = nullptr;
    game::TargetObjectives* objectives = nullptr;
    GameObject* bus = nullptr;
    game::BusColliderController* bcc = nullptr;
    // Engine time at which the bar was found full; set by untilFull() and read by until().
    double start = 0;
};

// One check of a cut-scene timeline. Checks are often set in pairs just before and just after a
// change, which pins its time between the two.
struct Moment {
    double at;  // s after the bar is full
    std::function<void(LevelRig&)> check;
};

// Needs untilFull() first, for its time zero, and moments in rising order: until() cannot go back,
// so a moment listed too late would be checked at the wrong time.
void play(LevelRig& r, const std::vector<Moment>& timeline) {
    for (const Moment& m : timeline) {
        r.until(m.at);
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        m.check(r);
    }
}

}  // namespace

TEST(LevelPlay, EveryLevelShowsOnlyItsFirstObjectiveWithTheArrowOnIt) {
    // The lambda returns a copy of the content, so it outlives the rig it was read from, and the
    // loop below can build a fresh rig for each level.
    const auto& content = [] {
        LevelRig r(1);
        return game::levelContent(r.f.engine).content;
    }();
    ASSERT_EQ(content.levels.size(), 15u);
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRig r(level);
        // Pins the time of the first and last levels, 300 s and 3000 s.
        const float time = level == 1 ? 300.0f : level == 15 ? 3000.0f : GameConstantLocal::timer;
        EXPECT_EQ(GameConstantLocal::timer, time);
        ASSERT_EQ(r.objectives->childrenCount, int(content.levels[std::size_t(level - 1)].objectives.size()));
        GameObject& groups = r.objectives->gameObject();
        // The groups stand in level order, counted from 0: for level 3 only group 2 may be active.
        for (std::size_t g = 0; g < groups.childCount(); ++g)
            EXPECT_EQ(groups.child(g)->activeSelf(), int(g) == level - 1) << "group " << g;
        for (int i = 0; i < r.objectives->childrenCount; ++i)
            EXPECT_EQ(r.objectives->children[std::size_t(i)]->activeSelf(), i == 0) << "objective " << i;
        r.ok();
        EXPECT_TRUE(r.bus->activeInHierarchy());
        GameObject* arrow = r.bus->findChild("Arrow");
        ASSERT_TRUE(arrow && arrow->activeInHierarchy());
        const vec3 to = glm::normalize(r.objective()->transform().position() - arrow->transform().position());
        // A dot product of two unit vectors: above 0.999 means the arrow points within about 2.6
        // degrees of the objective.
        EXPECT_GT(glm::dot(arrow->transform().forward(), to), 0.999f);
        EXPECT_FALSE(GameConstantLocal::isEnd);
    }
}

TEST(LevelPlay, PickUpTimeline) {
    LevelRig r(1);
    r.ok();
    // Fetched now because objective() moves on when the stop is completed; the last check needs
    // both the finished stop and its successor.
    GameObject* stop = r.objective();
    GameObject* waiting = stop->child(0);
    // Without this the loop over the passengers below could pass by having nobody to check.
    ASSERT_GT(waiting->childCount(), 0u);
    r.toObjective();
    r.f.frames(2);
    // The second counted entry is the one that starts the fill.
    EXPECT_EQ(r.bcc->busEnter, 2);
    r.untilFull(r.gp->busStopBar);
    auto* doorCam = r.bcc->busDoorCam;
    auto* viewCam = r.bcc->busPassengersViewCam;
    // The paired checks put the cut to the door camera between 1.1 and 1.25 s, the start of
    // boarding between 5.05 and 5.15 s, and the end between 9.25 and 9.35 s.
    play(r, {
        {0.0, [](LevelRig& r) { EXPECT_TRUE(r.kinematic()); EXPECT_TRUE(r.hudShown()); }},
        {1.1, [&](LevelRig&) { EXPECT_FALSE(doorCam->enabled()); EXPECT_TRUE(stop->child(2)->activeSelf()); }},
        {1.25, [&](LevelRig& r) {
             EXPECT_TRUE(doorCam->enabled());
             EXPECT_FALSE(r.hudShown());
             EXPECT_FALSE(stop->child(2)->activeSelf());
             EXPECT_FALSE(r.gp->busStopBar->activeSelf());
             // The camera cuts to a door that is still shut; it is told to open by 2.45 s.
             EXPECT_FALSE(r.door());
         }},
        {2.45, [](LevelRig& r) { EXPECT_TRUE(r.door()); }},
        {5.05, [&](LevelRig&) { EXPECT_FALSE(GameConstantLocal::passengerSatisfactionCheck); }},
        {5.15, [&](LevelRig& r) {
             EXPECT_FALSE(doorCam->enabled());
             EXPECT_TRUE(viewCam->enabled());
             // From here on bumps cost satisfaction, as the contact test below shows.
             EXPECT_TRUE(GameConstantLocal::passengerSatisfactionCheck);
             // The entry count and the bar go back to zero while the scene still runs, so that the
             // next stop starts from nothing.
             EXPECT_EQ(r.bcc->busEnter, 0);
             EXPECT_EQ(r.stopFill(), 0.0f);
             for (auto& p : waiting->children()) {
                 // The mover sits on the passenger itself and the animator on its first child. All
                 // of them follow the bus's own waypoint path.
                 auto* mover = p->getComponent<PathMover>();
                 EXPECT_EQ(mover->path, r.bcc->waypoint);
                 EXPECT_TRUE(mover->moving());
                 EXPECT_TRUE(p->child(0)->getComponent<Animator>()->getBool("Walk"));
             }
         }},
        {9.25, [](LevelRig& r) { EXPECT_EQ(r.objectives->count, 0); EXPECT_TRUE(r.kinematic()); }},
        {9.35, [&](LevelRig& r) {
             // Completing the stop raises the count, which hides this objective and shows the
             // next; the bus gets its physics back in the same step.
             EXPECT_EQ(r.objectives->count, 1);
             EXPECT_TRUE(r.hudShown());
             EXPECT_FALSE(viewCam->enabled());
             EXPECT_FALSE(r.door());
             EXPECT_FALSE(r.kinematic());
             EXPECT_FALSE(stop->activeInHierarchy());
             EXPECT_TRUE(r.objective()->activeInHierarchy());
         }},
    });
}

TEST(LevelPlay, DropOffTimeline) {
    LevelRig r(1);
    r.ok();
    r.objectives->updateCount();  // straight to the drop-off
    GameObject* stop = r.objective();
    GameObject* alighting = stop->child(0);
    // Hidden until the door is open: these passengers are still on board.
    ASSERT_FALSE(alighting->activeSelf());
    Camera* stopCam = stop->child(1)->getComponent<Camera>();
    r.toObjective();
    r.f.frames(2);
    r.untilFull(r.gp->busStopBar);
    play(r, {
        {2.45, [](LevelRig& r) { EXPECT_TRUE(r.door()); }},
        {5.05, [&](LevelRig&) { EXPECT_FALSE(alighting->activeSelf()); }},
        {5.15, [&](LevelRig&) {
             EXPECT_TRUE(alighting->activeSelf());
             // Shown first and set walking a moment later, between 5.15 and 5.25 s.
             for (auto& p : alighting->children()) EXPECT_FALSE(p->getComponent<PathMover>()->moving());
         }},
        {5.25, [&](LevelRig& r) {
             for (auto& p : alighting->children()) {
                 EXPECT_TRUE(p->getComponent<PathMover>()->moving());
                 // Here "Walk" is fired as a trigger, once for each passenger, whereas boarding
                 // passengers have it set as a bool.
                 EXPECT_EQ(p->child(0)->getComponent<Animator>()->triggerCount("Walk"), 1);
             }
             // The door camera stays on for the first steps; the stop's own camera takes over
             // between 5.25 and 5.35 s.
             EXPECT_TRUE(r.bcc->busDoorCam->enabled());
             EXPECT_FALSE(stopCam->enabled());
         }},
        {5.35, [&](LevelRig& r) {
             EXPECT_FALSE(r.bcc->busDoorCam->enabled());
             EXPECT_TRUE(stopCam->enabled());
             EXPECT_EQ(r.bcc->busEnter, 0);
         }},
        {9.45, [](LevelRig&) { EXPECT_FALSE(GameConstantLocal::LevelCleared); }},
        {9.55, [&](LevelRig& r) {
             // This is the second of level 1's two objectives, so finishing it clears the level.
             EXPECT_TRUE(GameConstantLocal::LevelCleared);
             EXPECT_FALSE(stopCam->enabled());
             EXPECT_FALSE(alighting->activeSelf());
             EXPECT_FALSE(r.door());
             EXPECT_TRUE(stop->activeInHierarchy());  // the last objective stays shown
         }},
    });
}

TEST(LevelPlay, RefuellingCompletesAfterOneFadeAndHidesTheStation) {
    LevelRig r(3);  // pick-up, fuel, drop-off
    r.ok();
    r.objectives->updateCount();
    GameObject* station = r.objective();
    // Confirms by the zone's tag that the skipped pick-up really led to the fuel station, before
    // the timings are relied on.
    ASSERT_EQ(station->child(3)->child(0)->tag(), "FillGas");
    r.toObjective();
    r.f.frames(2);
    EXPECT_TRUE(r.gp->gasFillingBar->activeSelf());
    EXPECT_FALSE(r.gp->busStopBar->activeSelf());
    auto* pump = r.gp->gasFillingBar->getComponent<AudioSource>();
    ASSERT_TRUE(pump);
    r.f.frames(3);
    EXPECT_TRUE(pump->isPlaying()) << "the pump hums while the tank fills";
    r.untilFull(r.gp->gasFillingBar);
    play(r, {
        {1.15, [pump](LevelRig& r) {
             // The count is already 1 from the updateCount() above, so completing the refuelling
             // makes it 2.
             EXPECT_EQ(r.objectives->count, 1);
             EXPECT_TRUE(r.kinematic());
             EXPECT_FALSE(pump->isPlaying()) << "and stops when it is full";
         }},
        {1.25, [&](LevelRig& r) {
             EXPECT_EQ(r.objectives->count, 2);
             EXPECT_FALSE(station->activeSelf());
             EXPECT_FALSE(r.gp->gasFillingBar->activeSelf());
             EXPECT_EQ(game::fillImageOf(r.gp->gasFillingBar)->fillAmount, 0.0f);
             EXPECT_FALSE(r.kinematic());
             EXPECT_EQ(r.bcc->busEnter, 0);
         }},
    });
}

// Bumps by hand: a tagged obstacle, and a zone of the current objective.
TEST(LevelPlay, ContactsCostFiveAtMostEveryTwoSecondsAndLeavingAZoneKeepsTheRule) {
    LevelRig r(1);
    r.ok();
    GameObject& wall = r.f.engine.activeScene().createObject("Test Wall");
    wall.setTag("Building");
    Collider& obstacle = wall.addComponent<BoxCollider>();
    Collider& zone = *r.objective()->child(3)->child(0)->getComponent<Collider>();
    // Calls the bus's handler directly, so the moment of each contact is exact and no driving is
    // needed.
    auto bump = [&](Collider& c) { r.bcc->onTriggerEnter(c); };

    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 120.0f) << "nobody aboard yet";
    GameConstantLocal::passengerSatisfactionCheck = true;
    bump(obstacle);
    // Falls in the cool-down of the bump before it: two bumps, one charge, 120 - 5 = 115.
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 115.0f);
    r.f.seconds(1.9);
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 115.0f);
    // Now 2.1 s after the charge. The free bump at 1.9 s must not have restarted the cool-down, or
    // this one would be free too.
    r.f.seconds(0.2);
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 110.0f);

    // Leaving a zone during the cool-down does not make bumps free.
    r.f.seconds(0.5);
    // Counting from the last charge, the zone is left at 0.5 s, the bump at 1.9 s is still free
    // and the one at 2.1 s costs again. If leaving stopped the cool-down routine, nothing would
    // end the cool-down and later bumps would stay free.
    r.bcc->onTriggerExit(zone);
    r.f.seconds(1.4);
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 110.0f) << "still cooling down";
    r.f.seconds(0.2);
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 105.0f);

    // Never below 0; a bump at 0 still starts the cool-down.
    GameConstantLocal::passengersSatisfactionInt = 0;
    // Lets the last cool-down run out; otherwise the bump would be ignored and the check at 0
    // would prove nothing.
    r.f.seconds(2.1);
    bump(obstacle);
    EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 0.0f);
    // checker is false while a cool-down runs and true when the next bump can cost.
    EXPECT_FALSE(r.bcc->checker);
}

TEST(LevelPlay, AFurtherZoneEntryDoesNotStartASecondCutScene) {
    LevelRig r(1);
    r.ok();
    Collider& back = *r.objective()->child(3)->child(0)->getComponent<Collider>();
    r.bcc->onTriggerEnter(back);
    // One entry does not start the fill, and with nobody aboard it starts no cool-down either.
    EXPECT_EQ(r.bcc->routineCount(), 0);
    r.bcc->onTriggerEnter(back);
    EXPECT_EQ(r.bcc->routineCount(), 1);
    // The same collider serves for all three calls, since entries are counted without regard to
    // which zone they came from. The third must change neither the count nor the routines.
    r.bcc->onTriggerEnter(back);
    EXPECT_EQ(r.bcc->busEnter, 2);
    EXPECT_EQ(r.bcc->routineCount(), 1);
    // Time for the fill and the whole cut-scene of more than 9 s; a second one running alongside
    // would bring the count to 2.
    r.f.seconds(15);
    EXPECT_EQ(r.objectives->count, 1) << "one objective completed, not two";
}

// Leaving a zone ends its fill alone: the bar stops growing, while the
// cool-down started by the entry runs on to its end.
TEST(LevelPlay, LeavingAZoneEndsItsFillAndNotTheCoolDown) {
    LevelRig r(1);
    r.ok();
    // With passengers aboard an entry also starts the cool-down, which gives the two routines
    // needed to see that leaving ends just one.
    GameConstantLocal::passengerSatisfactionCheck = true;
    Collider& back = *r.objective()->child(3)->child(0)->getComponent<Collider>();
    r.bcc->onTriggerEnter(back);
    EXPECT_FALSE(r.bcc->checker);
    r.bcc->onTriggerEnter(back);
    EXPECT_EQ(r.bcc->routineCount(), 2) << "the cool-down and the fill";
    r.f.frames(5);
    const float filled = r.stopFill();
    EXPECT_GT(filled, 0.0f);
    r.bcc->onTriggerExit(back);
    r.f.frames(5);
    // Exact equality is meant: after five more frames the bar may not have grown by even one step.
    EXPECT_EQ(r.stopFill(), filled);
    EXPECT_EQ(r.bcc->routineCount(), 1);
    EXPECT_FALSE(r.bcc->checker);
    r.f.seconds(2.1);
    EXPECT_TRUE(r.bcc->checker);
    EXPECT_EQ(r.bcc->routineCount(), 0);
}

// The traffic lanes are clear of every obstacle the whole length of every
// street, and every bay's stand is clear, so each level can be driven.
TEST(LevelPlay, TrafficLanesAndBaysHoldNoObstacle) {
    LevelRig r(1);
    const game::CityData& city = game::levelContent(r.f.engine).content.city;
    EXPECT_GE(city.widthEast(), 1500.0f);
    EXPECT_GE(city.widthSouth(), 1500.0f);
    GameObject* cityRoot = r.f.engine.activeScene().find("City");
    std::vector<BoxCollider*> boxes;
    cityRoot->getComponentsInChildren(boxes, true);
    // Guards against a search that finds nothing, with which the loop below would pass trivially.
    ASSERT_GT(boxes.size(), 1000u);
    // An upright box from lo to hi that has to stay empty, with a name for the failure message.
    struct Area {
        vec3 lo, hi;
        std::string what;
    };
    std::vector<Area> keepClear;
    const float lane = city.laneWidth, W = city.widthEast(), S = city.widthSouth();
    // Street i runs along x = i * blockPitch. The strip takes in one lane on each side of that
    // line, for the full length of the city and 3 m up.
    for (int i = 0; i < city.lines(true); ++i) {
        const float x = float(i) * city.blockPitch;
        keepClear.push_back({{x - lane, 0, 0}, {x + lane, 3, S}, "north-south street " + std::to_string(i)});
    }
    for (int j = 0; j < city.lines(false); ++j) {
        const float z = float(j) * city.blockPitch;
        keepClear.push_back({{0, 0, z - lane}, {W, 3, z + lane}, "east-west street " + std::to_string(j)});
    }
    auto stand = [&](const game::StreetPlace& p, const std::string& what) {
        const vec3 c = game::standCentre(city, p);
        // 18 m along the street and one lane across. The lift by 3 puts the bottom back at the
        // centre's height: with the centre at 0 the box spans 0 to 3 and not -3 to 3.
        const vec3 half = p.northSouth ? vec3(lane / 2, 3, 9) : vec3(9, 3, lane / 2);
        keepClear.push_back({c - half + vec3(0, 3, 0), c + half, what});
    };
    for (const auto& s : city.stops) stand(s.place, "the bay of " + s.name);
    stand(*city.fuelStation, "the fuel station's bay");

    int obstacles = 0;
    for (BoxCollider* b : boxes) {
        const std::string& tag = b->gameObject().tag();
        // Triggers such as the stops' zones do not block a bus.
        if (b->isTrigger) continue;
        // Pavement and ground are the solid boxes allowed to go without a tag. They are left out
        // of the overlap check, as streets and bays lie on them.
        if (tag == "Untagged") {
            EXPECT_TRUE(b->gameObject().name() == "Pavement" || b->gameObject().name() == "Ground")
                << b->gameObject().name() << " is an obstacle without a tag";
            continue;
        }
        ++obstacles;
        // Takes the collider's centre as a world position, which relies on the city's boxes
        // sitting on objects that are not moved, turned or scaled.
        const vec3 lo = b->center - b->size / 2.0f, hi = b->center + b->size / 2.0f;
        // Boxes overlap when their ranges cross on all three axes. The comparisons are strict, so
        // an obstacle that just touches the edge of a lane is allowed.
        for (const Area& a : keepClear)
            if (lo.x < a.hi.x && a.lo.x < hi.x && lo.y < a.hi.y && a.lo.y < hi.y && lo.z < a.hi.z && a.lo.z < hi.z)
                ADD_FAILURE() << tag << " at " << b->center.x << "," << b->center.z << " stands in " << a.what;
    }
    EXPECT_GT(obstacles, 1000);
}

// A broken levels file is refused with its file and the path of the bad
// value, on screen and in the log, and the player is led back to the menu.
TEST(LevelPlay, BrokenLevelDataIsRefusedWithAClearScreen) {
    testing_support::TempFolder data;
    namespace fs = std::filesystem;
    // The other two files are copied whole, so the bad stop name is the one thing wrong in the
    // folder.
    for (const char* f : {"city.json", "buses.json"})
        fs::copy_file(std::string(TD_SOURCE_DATA_DIR) + "/" + f, data.file(f));
    std::string levels = testing_support::readBytes(std::string(TD_SOURCE_DATA_DIR) + "/levels.json");
    const std::string stop = "\"stop\": \"depot-road\"";
    ASSERT_NE(levels.find(stop), std::string::npos);
    // Replaces the first occurrence in the text, which is the first objective of the first level,
    // the path expected on screen below.
    levels.replace(levels.find(stop), stop.size(), "\"stop\": \"nowhere\"");
    testing_support::writeBytes(data.file("levels.json"), levels);

    // Set up by hand and not with LevelRig, whose constructor needs the GamePlay that must be
    // absent here.
    EngineFixture f;
    std::vector<std::string> lines;
    f.log.addSink([&](const LogRecord& r) { lines.emplace_back(r.text); });
    Assets assets{data.path()};
    f.engine.provide<Assets>(&assets);
    f.engine.setBuildList(game::buildList());
    f.engine.loadSceneNow(kLevelSceneIndex);
    f.frames(2);
    EXPECT_EQ(f.engine.findObjectOfType<game::GamePlay>(), nullptr);
    GameObject* problem = f.engine.activeScene().find("Problem");
    ASSERT_NE(problem, nullptr);
    const std::string shown = problem->getComponent<ui::Text>()->text;
    EXPECT_NE(shown.find("levels.json: levels[0].objectives[0].stop"), std::string::npos) << shown;
    EXPECT_NE(shown.find("nowhere"), std::string::npos) << shown;
    // The whole text on screen has to appear within a single log line.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(shown) != std::string::npos; }));

    // Its one button, tapped where it is drawn, leads to the main menu.
    f.engine.system<ui::PointerDispatcher>();
    GameObject* back = f.engine.activeScene().find("MainMenu");
    ASSERT_NE(back, nullptr);
    // Worked out from the current screen size, so the tap lands on the button as laid out and goes
    // through the real pointer handling.
    const vec2 at = back->getComponent<ui::RectTransform>()->screenRect(f.engine.input().screenSize()).center();
    f.engine.input().queuePointer({0, PointerAction::Down, at, false});
    f.engine.input().queuePointer({0, PointerAction::Up, at, false});
    // Frames enough for the change of scene to finish.
    f.frames(4 * 60);
    EXPECT_EQ(f.engine.activeScene().name(), game::scenes::MainMenu);
}

// The longest coach turns right and left at a junction from the traffic
// lane into the cross street's traffic lane without touching anything
// tagged, steered by a simple pure-pursuit driver.
TEST(LevelPlay, TheLongestCoachTurnsAtAJunctionWithoutABump) {
    struct Turn {
        const char* name;
        float exitSide;  // +1 right into the eastbound lane, -1 left into the westbound
    };
    for (Turn turn : {Turn{"right", 1.0f}, Turn{"left", -1.0f}}) {
        SCOPED_TRACE(turn.name);
        // Bus 5, with traffic off.
        LevelRig r(1, 5, false);  // the coach's own sweep, on empty streets
        r.ok();
        // Makes contacts cost satisfaction; otherwise the final check of 120 could not fail.
        GameConstantLocal::passengerSatisfactionCheck = true;
        const game::CityData& city = game::levelContent(r.f.engine).content.city;
        // z grows to the south. The coach starts 70 m south of the junction and heads for a point
        // 120 m along the cross street. A right turn ends at x0 + 120 in the lane at z0 + lane, a
        // left turn at x0 - 120 in the lane at z0 - lane.
        const float x0 = 4 * city.blockPitch, z0 = 6 * city.blockPitch, lane = city.trafficLaneOffset();
        // North up line 4 in its traffic lane, then east or west along line 6.
        const vec3 from(x0 + lane, 0, z0 + 70), corner(x0 + lane, 0, z0 + turn.exitSide * lane),
            to(x0 + turn.exitSide * 120, 0, z0 + turn.exitSide * lane);
        r.bus->transform().setPosition(from);
        r.bus->transform().setRotation(game::rotationOf(game::Heading::North));
        // The player's input must not write steer and throttle over the values set in the loop
        // below.
        r.bus->getComponent<game::VehicleStandardInput>()->setEnabled(false);
        auto* vc = r.bus->getComponent<VehicleController>();
        r.f.frames(30);

        auto aim = [&](vec3 p) {
            // The point 10 m further along the route than the one nearest p.
            const float leg1 = glm::distance(from, corner);
            const vec3 d1 = glm::normalize(corner - from), d2 = glm::normalize(to - corner);
            // s is the distance along the route. With the coach 5 m short of the corner, s is leg1
            // - 5; the 10 m look-ahead makes it leg1 + 5, so the target already lies 5 m into the
            // cross street.
            float s = glm::dot(p - from, d1);
            // Changes to the second leg once the coach is past the corner or has made headway
            // along the cross street. The max keeps s from falling back behind the corner.
            if (s > leg1 || glm::dot(p - corner, d2) > 0) s = leg1 + std::max(0.0f, glm::dot(p - corner, d2));
            s += 10.0f;
            return s <= leg1 ? from + d1 * s : corner + d2 * (s - leg1);
        };
        for (int i = 0; i < 60 * 40; ++i) {
            Transform& t = r.bus->transform();
            const vec3 target = aim(t.position());
            const vec3 local = t.inverseTransformPoint(target);
            // Right of the bus is +x; ahead is -z.
            const float alpha = std::atan2(local.x, -local.z);
            // Full lock is reached at 0.4 rad, about 23 degrees off the target; below that the
            // steering is proportional.
            vc->steer = std::clamp(alpha * 2.5f, -1.0f, 1.0f);
            // Holds about 4 m/s by coasting above it, without braking.
            vc->throttle = vc->forwardSpeed() < 4.0f ? 0.6f : 0.0f;
            r.f.frames(1);
            // Ends within 40 m of the goal, which is 80 m past the junction's centre line. A coach
            // that gets stuck uses up the loop and fails the 40 m check below.
            if (glm::dot(t.position() - to, glm::normalize(to - corner)) > -40) break;
        }
        const vec3 at = r.bus->transform().position();
        // It must not only get round but also settle within 1 m of the lane's centre.
        EXPECT_NEAR(at.z, z0 + turn.exitSide * lane, 1.0f);
        EXPECT_GT(turn.exitSide * (at.x - x0), 40.0f) << "the coach did not get round";
        EXPECT_EQ(GameConstantLocal::passengersSatisfactionInt, 120.0f) << "it bumped into something";
    }
}
