// What the driver input hands to the vehicle controller at a physics step.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/InputPath.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleStandardInput.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using game::InputPath;
using game::ThrottleAndBrakeInput;
using game::VehicleStandardInput;
using testing_support::EngineFixture;

namespace {

// A floating body with a wheel-less vehicle: its forward speed is whatever
// the test gives it.
struct InputRig {
    // The scene builder fills in the four pointers, so they are null until loadSceneNow has run;
    // step() uses rb and must come after it. That first step at standstill also gives the input
    // its chance to find its target before a test looks.
    InputRig() {
        f.addScene("Rig", [this](Scene& s) {
            GameObject& o = s.createObject("Bus");
            rb = &o.addComponent<RigidBody>();
            rb->useGravity = false;
            rb->mass = 12000;
            vc = &o.addComponent<VehicleController>();
            input = &o.addComponent<VehicleStandardInput>();
            wheel = &o.addComponent<game::SteeringWheel>();
        });
        f.engine.loadSceneNow(0);
        step();
    }
    // The path is one static setting shared by the tests. Putting Touch back here means a test
    // that switched to Axes cannot change how the next rig reads its input.
    ~InputRig() { InputPath::current = InputPath::Touch; }
    // One frame with exactly one physics step, at forward speed s.
    void step(float s = 0) {
        // The whole velocity is replaced before the frame, so the step sees exactly s along the
        // bus's own heading, negative for rolling back, and nothing is left over from the row
        // before.
        rb->setVelocity(rb->gameObject().transform().forward() * s);
        f.engine.frame(Engine::kFixedStep);
    }
    EngineFixture f;
    RigidBody* rb = nullptr;
    VehicleController* vc = nullptr;
    VehicleStandardInput* input = nullptr;
    game::SteeringWheel* wheel = nullptr;
};

}  // namespace

TEST(DriverInput, TakesTheControllerOnItsObject) {
    InputRig rig;
    // The rig never assigns target, so a match means the component found the controller by itself.
    EXPECT_EQ(rig.input->target, rig.vc);
}

TEST(DriverInput, TouchPathTableWithTheDefaults) {
    // Single axis, continuous: drive state x forward speed -> throttle,
    // brake (as written, and as the controller applies it); the handbrake
    // is the brake state and the steer the wheel's value.
    struct Row { int accel, brakeState; float s, throttle, brake, applied; };
    // Drive against the motion brakes first: state 1 at -0.2 m/s gives throttle 0 and brake 1,
    // while at -0.1 it already drives. Drive along the motion writes brake -1, which the
    // controller applies as 0. Brake state 1 alone leaves brake at 0 and shows up in the
    // handbrake.
    const Row table[] = {
        {0, 0, 5.0f, 0, 0, 0},     {0, 1, 0.0f, 0, 0, 0},    {0, 0, -5.0f, 0, 0, 0},
        {1, 0, 5.0f, 1, -1, 0},    {1, 0, 0.1f, 1, 0, 0},    {1, 0, -0.1f, 1, 0, 0},
        {1, 0, 0.0f, 1, 0, 0},     {1, 1, -5.0f, 0, 1, 1},   {1, 0, -0.2f, 0, 1, 1},
        {-1, 0, 5.0f, -1, 1, 1},   {-1, 0, 0.1f, -1, 0, 0},  {-1, 0, -5.0f, -1, 0, 0},
    };
    InputRig rig;
    // Full lock is 200°, so 50 / 200 gives the steer of 0.25 expected below. Without the held flag
    // the wheel would run back 4° a step and the value would change from row to row.
    rig.wheel->wheelAngle = 50;  // a quarter of the way right, held there
    rig.wheel->wheelBeingHeld = true;
    for (const Row& r : table) {
        rig.input->accel = r.accel;
        rig.input->brake = r.brakeState;
        rig.step(r.s);
        SCOPED_TRACE(testing::Message() << "accel " << r.accel << " at " << r.s << " m/s");
        EXPECT_EQ(rig.vc->throttle, r.throttle);
        EXPECT_EQ(rig.vc->brake, r.brake);
        EXPECT_EQ(rig.vc->appliedBrake(), r.applied);
        EXPECT_EQ(rig.vc->handbrake, float(r.brakeState));
        EXPECT_FLOAT_EQ(rig.vc->steer, 0.25f);
    }
}

TEST(DriverInput, AxesPathReadsTheNamedAxesAndIgnoresThePedalStates) {
    struct Row { float horizontal, vertical, jump, s; float steer, throttle, brake, handbrake; };
    // Columns are the three axes and the speed, then the four expected outputs. Steer is held to
    // -1..1 and the handbrake to 0..1: Horizontal 2 gives 1, Jump 3 gives 1 and Jump -1 gives 0.
    // The 0.1 threshold is for Vertical; Jump 0.5 passes through unchanged.
    const Row table[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {2, 0, 3, 0, 1, 0, 0, 1},             // clamped
        {-0.5f, 0.6f, 0, 5, -0.5f, 0.6f, 0, 0},
        {0, -0.7f, 0, 5, 0, 0, 0.7f, 0},      // moving forward: reverse demand brakes
        {0, -0.7f, 0, 0, 0, -0.7f, 0, 0},     // standing: it reverses
        {0, 0.8f, -1, -5, 0, 0, 0.8f, 0},     // rolling back: forward demand brakes
        {0, 0.05f, 0.5f, 0, 0, 0, 0, 0.5f},   // below 0.1: nothing
    };
    InputRig rig;
    InputPath::current = InputPath::Axes;
    rig.input->accel = 1;  // the pedals change these; nothing of them gets through
    rig.input->brake = 1;
    Input& in = rig.f.engine.input();
    // Each row writes all three axes and the speed, so one rig can serve the whole table.
    for (const Row& r : table) {
        in.setAxis("Horizontal", r.horizontal);
        in.setAxis("Vertical", r.vertical);
        in.setAxis("Jump", r.jump);
        rig.step(r.s);
        SCOPED_TRACE(testing::Message() << "H " << r.horizontal << " V " << r.vertical << " at " << r.s);
        EXPECT_FLOAT_EQ(rig.vc->steer, r.steer);
        EXPECT_FLOAT_EQ(rig.vc->throttle, r.throttle);
        EXPECT_FLOAT_EQ(rig.vc->brake, r.brake);
        EXPECT_FLOAT_EQ(rig.vc->handbrake, r.handbrake);
    }
}

TEST(DriverInput, SeparateAxesAndTheNonContinuousModeWithControl) {
    struct Row {
        InputPath::Kind path; ThrottleAndBrakeInput mode; bool continuous; const char* ctrl;
        int accel; float fire2, fire3, vertical, s; float throttle, brake;
    };
    using M = ThrottleAndBrakeInput;
    // Touch rows take their demand from accel; Axes rows take it from Fire2 and Fire3 with
    // separate axes, or from Vertical with a single one. In the last two rows Vertical -0.5 at 5
    // m/s is brake 0.5 without Control and throttle -0.5 with it, even though the bus still moves
    // forward.
    const Row table[] = {
        // the phone, separate axes: each demand takes its own direction
        {InputPath::Touch, M::SeparateAxes, true, nullptr, 1, 0, 0, 0, 0, 1, 0},
        {InputPath::Touch, M::SeparateAxes, true, nullptr, -1, 0, 0, 0, 0, -1, 0},
        {InputPath::Axes, M::SeparateAxes, true, nullptr, 0, 0.9f, 0, 0, 0, 0.9f, 0},
        {InputPath::Axes, M::SeparateAxes, true, nullptr, 0, 0, 0.6f, 0, 5, 0, 0.6f},
        // not continuous: demands as they are, Control turns reverse into drive
        {InputPath::Touch, M::SingleAxis, false, nullptr, 1, 0, 0, 0, 5, 1, -1},
        {InputPath::Touch, M::SingleAxis, false, "Left Ctrl", 1, 0, 0, 0, 5, 1, 0},
        {InputPath::Axes, M::SingleAxis, false, nullptr, 0, 0, 0, -0.5f, 5, 0, 0.5f},
        {InputPath::Axes, M::SingleAxis, false, "Right Ctrl", 0, 0, 0, -0.5f, 5, -0.5f, 0},
    };
    InputRig rig;
    Input& in = rig.f.engine.input();
    for (const Row& r : table) {
        InputPath::current = r.path;
        rig.input->throttleAndBrakeInput = r.mode;
        rig.input->continuousForwardAndReverse = r.continuous;
        rig.input->accel = r.accel;
        in.setAxis("Fire2", r.fire2);
        in.setAxis("Fire3", r.fire3);
        in.setAxis("Vertical", r.vertical);
        // Keys stay down until released. Without this, the Left Ctrl row would leak into the next
        // one, whose expected brake of 0.5 would become reverse throttle.
        in.setKey("Left Ctrl", false);
        in.setKey("Right Ctrl", false);
        if (r.ctrl) in.setKey(r.ctrl, true);
        rig.step(r.s);
        SCOPED_TRACE(testing::Message() << "row with accel " << r.accel << " fire2 " << r.fire2 << " fire3 " << r.fire3
                                        << " vertical " << r.vertical << " ctrl " << (r.ctrl ? r.ctrl : "none"));
        EXPECT_FLOAT_EQ(rig.vc->throttle, r.throttle);
        EXPECT_FLOAT_EQ(rig.vc->brake, r.brake);
    }
}

TEST(DriverInput, ResetKeyResetsAtTheNextStepEvenWithoutAStepThatFrame) {
    InputRig rig;
    Transform& t = rig.rb->gameObject().transform();
    for (bool stepInSameFrame : {true, false}) {
        // Rolled by 80°, the up vector has a vertical part of only cos 80°, about 0.17, so the
        // upright check further down cannot pass by itself.
        t.setEulerAngles({0, 30, 80});
        rig.step(3);
        rig.f.engine.input().setKey("Return", true);
        if (stepInSameFrame) {
            rig.step(3);
            EXPECT_FALSE(rig.input->resetPending()) << "one press, one reset";
        } else {
            // One millisecond is shorter than a physics step, so the press can only be remembered.
            // The key is let go before the next step, which leaves the pending flag as the one
            // thing that can cause the reset.
            rig.f.engine.frame(0.001);  // no physics step in this frame
            EXPECT_TRUE(rig.input->resetPending());
            rig.f.engine.input().setKey("Return", false);
            rig.f.engine.frame(Engine::kFixedStep);
        }
        rig.f.engine.input().setKey("Return", false);
        EXPECT_FALSE(rig.input->resetPending());
        // A dot product above 0.9999 means within about 0.8° of upright. The speed of 3 m/s given
        // earlier must be gone too.
        EXPECT_GT(glm::dot(t.up(), vec3(0, 1, 0)), 0.9999f) << (stepInSameFrame ? "same frame" : "next frame");
        EXPECT_LT(glm::length(rig.rb->velocity()), 1e-3f);
        rig.f.frames(1);
    }
}

TEST(DriverInput, EmptyTargetMakesTheStepDoNothing) {
    InputRig rig;
    rig.input->target = nullptr;
    // 0.5 is a marker: with accel 1 at standstill a working target would get throttle 1. That it
    // stays also shows the step does not look up a new controller once target has been emptied.
    rig.vc->throttle = 0.5f;
    rig.input->accel = 1;
    rig.step(0);
    EXPECT_EQ(rig.vc->throttle, 0.5f);
}

TEST(DriverInput, InputPathSetting) {
    EXPECT_TRUE(InputPath::set("axes"));
    EXPECT_EQ(InputPath::current, InputPath::Axes);
    // Names are matched by case, and a refused name returns false and leaves the setting as it
    // was.
    EXPECT_FALSE(InputPath::set("Touch"));
    EXPECT_EQ(InputPath::current, InputPath::Axes);
    // No rig is used here to restore the path, so this last call also leaves Touch in place for
    // the tests that follow.
    EXPECT_TRUE(InputPath::set("touch"));
    EXPECT_TRUE(InputPath::isTouch());
}
