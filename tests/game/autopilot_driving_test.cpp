// The bot's hands on the real controls: on the driving test ground it
// follows a planned turn with the on-screen wheel and the race pedal, stops
// at the end, and backs off a wall in reverse, all through pointer events.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Assets.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Chauffeur.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/TestGround.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using namespace game::autopilot;
using eng::vec3;

namespace {

// The test ground with the bus settled, its engine on and the controls gathered for the chauffeur.
// Assets and the pointer dispatcher are provided before the scene loads. The bus is the first
// child of the vehicle manager's object, and its controller and wheel are read from there.
struct Ground {
    Ground() {
        GameConstantLocal::resetToDefaults();
        f.engine.provide<eng::Assets>(&assets);
        f.engine.system<eng::ui::PointerDispatcher>();
        f.addScene("TestGround", [](eng::Scene& s) { buildTestGround(s); });
        f.engine.loadSceneNow(0);
        f.frames(30);  // settle on the wheels
        vm = f.engine.findObjectOfType<VehicleManagerLocal>();
        keys = f.engine.findObjectOfType<DrivingKeys>();
        c.bus = vm->gameObject().child(0);
        c.vehicle = c.bus->getComponent<eng::VehicleController>();
        c.wheel = c.bus->getComponent<SteeringWheel>();
        c.racePedal = &keys->racePedal->gameObject();
        c.gearLever = &keys->gearButton->gameObject();
        // The engine is started through its button, like a player would; the two frames after it
        // let the tap take effect.
        finger.tap(screenCentre(f.engine, keys->engineButton->gameObject()));
        f.frames(2);
    }
    void tap(eng::GameObject& o) {
        finger.tap(screenCentre(f.engine, o));
        f.frames(2);
    }
    vec3 at() const { return c.bus->transform().position(); }

    // Declared before the fixture, so it is destroyed after the engine that holds its address. The
    // finger comes last because it needs the engine.
    eng::Assets assets{TD_SOURCE_DATA_DIR};
    testing_support::EngineFixture f;
    VehicleManagerLocal* vm = nullptr;
    DrivingKeys* keys = nullptr;
    BusControls c;
    Finger finger{f.engine, -400};
};

// North from the start past the parked coach, a left turn of the lane
// radius, then west.
std::vector<PathPoint> turnLeft(vec3 start) {
    const float r = DriveStyle{}.leftTurnRadius;
    std::vector<PathPoint> p;
    // Thirty points, 1.5 m apart, from 0 to -43.5. The arc supplies the point at -45, so none is
    // doubled.
    for (float z = 0; z > -45; z -= 1.5f) p.push_back({start + vec3(0, 0, z)});
    for (int i = 0; i <= 20; ++i) {
        // A quarter circle about (-r, -45), in 21 points. At 0 it gives (0, -45), where the
        // straight ends; at 1.5708 radians it gives (-r, -45 - r), heading west.
        const float a = 1.5708f * float(i) / 20.0f;
        p.push_back({start + vec3(-r + r * std::cos(a), 0, -45 - r * std::sin(a))});
    }
    // Begins one step past the arc's last point, since a repeated point would leave a piece of
    // path with no direction.
    for (float x = r + 1.5f; x < r + 40; x += 1.5f) p.push_back({start + vec3(-x, 0, -45 - r)});
    // Only positions have been filled in so far; the speeds are worked out once the whole line is
    // known.
    profileSpeeds(p, DriveStyle{}, 0);
    return p;
}

}  // namespace

TEST(AutopilotDriving, FollowsATurnWithTheWheelAndStopsAtTheEnd) {
    Ground g;
    ASSERT_TRUE(g.vm->engineStart) << "the engine button was tapped";
    Chauffeur ch(g.f.engine);
    ch.setPath(turnLeft(g.at()));
    const auto& path = ch.path();
    float worst = 0, fastest = 0, mostTurned = 0;
    Chauffeur::Step step = Chauffeur::Step::Driving;
    // At most a minute of game time, so a bus that neither arrives nor gets stuck ends the loop
    // and fails the check below.
    for (int i = 0; i < 60 * 60 && step == Chauffeur::Step::Driving; ++i) {
        // The chauffeur moves the controls first, then the frame lets the bus answer, so each
        // decision is based on the state after the previous frame.
        step = ch.follow(g.c, float(testing_support::EngineFixture::kFrame));
        g.f.frames(1);
        float nearest = std::numeric_limits<float>::infinity();
        // Measures to the nearest point, not to the line between points. With points 1.5 m apart,
        // a bus exactly on the line can read up to 0.75 m, and the 1.5 m limit below includes
        // that.
        for (const PathPoint& p : path) nearest = std::min(nearest, glm::distance(vec3(g.at().x, 0, g.at().z), p.position));
        worst = std::max(worst, nearest);
        fastest = std::max(fastest, g.c.vehicle->forwardSpeed());
        // The wheel angle is negative to the left, so the sign is turned to keep the largest left
        // turn.
        mostTurned = std::max(mostTurned, -g.c.wheel->wheelAngle);
        // Prints twice a second of game time when TD_TRACE is set, to see where a failing drive
        // went wrong.
        if (std::getenv("TD_TRACE") && i % 30 == 0) std::printf("t %.1f pos %.1f %.1f v %.2f wheel %.0f near %.2f\n", i / 60.0, g.at().x, g.at().z, g.c.vehicle->forwardSpeed(), g.c.wheel->wheelAngle, nearest);
    }
    ASSERT_EQ(step, Chauffeur::Step::Arrived);
    // Arriving and standing still are checked apart: the bus gets another second to come to rest.
    g.f.frames(60);
    EXPECT_LT(glm::distance(vec3(g.at().x, 0, g.at().z), path.back().position), 1.5f);
    EXPECT_LT(std::abs(g.c.vehicle->forwardSpeed()), 0.05f) << "stands on the handbrake";
    EXPECT_LT(worst, 1.5f) << "m off the line at worst";
    EXPECT_GT(fastest, 5.0f);
    EXPECT_GT(mostTurned, 30.0f) << "the wheel was turned left by its pointer";
    // A dot product of 0.98 allows about 11 degrees off due west.
    EXPECT_GT(glm::dot(groundForward(*g.c.bus), vec3(-1, 0, 0)), 0.98f) << "faces west after the turn";
}

TEST(AutopilotDriving, StuckAgainstAWallItBacksOffInReverse) {
    Ground g;
    Chauffeur ch(g.f.engine);
    // A line through the wall 120 m ahead.
    std::vector<PathPoint> p;
    // The line runs 200 m straight through the wall, so the path gives no hint of it and the
    // chauffeur has to notice that the bus no longer moves.
    for (float z = 0; z > -200; z -= 1.5f) p.push_back({g.at() + vec3(0, 0, z)});
    profileSpeeds(p, DriveStyle{}, 0);
    ch.setPath(p);
    Chauffeur::Step step = Chauffeur::Step::Driving;
    for (int i = 0; i < 60 * 90 && step == Chauffeur::Step::Driving; ++i) {
        step = ch.follow(g.c, float(testing_support::EngineFixture::kFrame));
        g.f.frames(1);
    }
    ASSERT_EQ(step, Chauffeur::Step::Stuck);
    // Being stuck counts only near the wall, not somewhere on the way. The bus's middle stops
    // short of it by about half its length.
    EXPECT_LT(g.at().z, -100.0f);
    const vec3 atWall = g.at();
    // Backing off takes three steps in this order: let go of the forward controls, put the lever
    // in reverse, then call backOff each frame until it reports done. The half second between
    // gives the bus time to settle before the lever moves.
    ch.startBackOff(g.c);
    g.f.frames(30);
    g.tap(*g.c.gearLever);
    ASSERT_EQ(GameConstantLocal::Race, -1);
    bool done = false;
    for (int i = 0; i < 60 * 10 && !done; ++i) {
        done = ch.backOff(g.c, float(testing_support::EngineFixture::kFrame), 3.0f, 6.0f);
        g.f.frames(1);
    }
    EXPECT_TRUE(done);
    // North is towards -Z, so moving away from the wall raises z.
    EXPECT_GT(g.at().z - atWall.z, 3.0f) << "moved back from the wall";
}
