/*
 * Turns the player's input into steer, throttle, brake and handbrake on the vehicle controller at
 * every physics step. fixedUpdate() first gathers a forward and a reverse demand, from the pedal
 * states or from the axes, and then uses the bus's speed to decide which one drives and which one
 * brakes. Reset presses are noted in update() as well as in the step, and m_doReset carries them
 * to the next step that has a target.
 */
#include "game/driving/VehicleStandardInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/InputPath.h"
#include "game/driving/SteeringWheel.h"

namespace game {

void VehicleStandardInput::onEnable() {
    // A target assigned beforehand is kept; the search is only the fallback.
    if (!target) target = gameObject().getComponent<eng::VehicleController>();
}

// One press asks for one reset: the step of the press's frame takes it, or,
// in a frame without a step, the next step does.
bool VehicleStandardInput::resetKeyPressed() {
    // The key reads as pressed for the whole frame, in which update() and several steps may all
    // ask. The stored frame number lets only the first of them through.
    if (!engine().input().getKeyDown(resetVehicleKey) || resetKeyFrame_ == engine().frameCount()) return false;
    resetKeyFrame_ = engine().frameCount();
    return true;
}

void VehicleStandardInput::update() {
    if (resetKeyPressed()) m_doReset = true;
}

void VehicleStandardInput::fixedUpdate() {
    if (!target) return;
    const eng::Input& in = engine().input();
    // Asked here too, so a step that runs before this frame's update() doesn't miss the press.
    if (resetKeyPressed()) m_doReset = true;

    const bool touch = InputPath::isTouch();
    if (touch) {
        auto* wheel = gameObject().getComponent<SteeringWheel>();
        // A bus without a wheel steers straight ahead.
        steerInput = wheel ? wheel->GetClampedValue() : 0.0f;
        forwardInput = 0.0f;
        reverseInput = 0.0f;
        // On the touch path the brake state works the handbrake; the ordinary brake comes from the
        // reverse or forward demand below.
        handbrakeInput = float(brake);
    } else {
        steerInput = std::clamp(in.getAxis(steerAxis), -1.0f, 1.0f);
        handbrakeInput = std::clamp(in.getAxis(handbrakeAxis), 0.0f, 1.0f);
        forwardInput = 0.0f;
        reverseInput = 0.0f;
    }

    if (throttleAndBrakeInput == ThrottleAndBrakeInput::SeparateAxes) {
        if (touch) {
            // Each demand takes its own direction of the drive state: with
            // both set to it, a forward press at rest would drive backwards.
            forwardInput = float(std::max(accel, 0));
            // An accel of -1 gives forward 0 and reverse 1.
            reverseInput = float(std::max(-accel, 0));
        } else {
            forwardInput = std::clamp(in.getAxis(throttleAxis), 0.0f, 1.0f);
            reverseInput = std::clamp(in.getAxis(brakeAxis), 0.0f, 1.0f);
        }
    } else {
        if (touch) {
            // Not clamped: one of the two is -1 whenever accel is not 0.
            forwardInput = float(accel);
            reverseInput = float(-accel);
        } else {
            const float v = in.getAxis(throttleAndBrakeAxis);
            forwardInput = std::clamp(v, 0.0f, 1.0f);
            reverseInput = std::clamp(-v, 0.0f, 1.0f);
        }
    }

    float throttle = 0.0f, brakeOut = 0.0f;
    if (continuousForwardAndReverse) {
        const float s = target->forwardSpeed();
        if (s > 0.1f) {
            // Moving forward, the reverse demand slows the bus instead of driving it.
            throttle = forwardInput;
            brakeOut = reverseInput;
        } else if (reverseInput > 0.1f) {
            // Standing or rolling backwards, the reverse demand becomes negative throttle: accel
            // -1 on touch gives reverseInput 1 and throttle -1.
            throttle = -reverseInput;
        } else if (forwardInput <= 0.1f) {
            // standing, nothing asked
        } else if (s < -0.1f) {
            // Still rolling backwards, a forward demand brakes first. At a speed of -0.5 it
            // brakes, and once the speed reaches -0.1 the branch below applies throttle.
            brakeOut = forwardInput;
        } else {
            throttle = forwardInput;
        }
    } else if (in.getKey("Left Ctrl") || in.getKey("Right Ctrl")) {
        // Without the continuous mode, a held Ctrl key turns the reverse demand into backward
        // drive and leaves the forward demand out.
        throttle = -reverseInput;
    } else {
        throttle = forwardInput;
        brakeOut = reverseInput;
    }

    target->steer = steerInput;
    target->throttle = throttle;
    target->brake = brakeOut;
    target->handbrake = handbrakeInput;

    if (m_doReset) {
        // The request is cleared only once a target has taken it; without a target the step
        // returns early and the request waits.
        target->reset();
        m_doReset = false;
    }
}

void VehicleStandardInput::describe(eng::Describer& d) {
    d.field("accel", accel);
    d.field("brake", brake);
    d.field("target", target);
    d.field("continuousForwardAndReverse", continuousForwardAndReverse);
    // The enumeration's value; describe() runs at every lookup, so it is current.
    modeView_ = int(throttleAndBrakeInput);
    // The field needs an int to point at, and a member outlives this call where a local would not.
    eng::FieldRef mode(eng::FieldRef::Kind::Int, &modeView_);
    mode.readOnly = true;
    d.field("throttleAndBrakeInput", mode);
    d.field("steerAxis", steerAxis);
    d.field("throttleAndBrakeAxis", throttleAndBrakeAxis);
    d.field("throttleAxis", throttleAxis);
    d.field("brakeAxis", brakeAxis);
    d.field("handbrakeAxis", handbrakeAxis);
    d.field("resetVehicleKey", resetVehicleKey);
    // These are working values, shown for inspection but not to be set from outside.
    auto ro = [&d](std::string_view n, eng::FieldRef::Kind k, void* p) {
        eng::FieldRef r(k, p);
        r.readOnly = true;
        d.field(n, r);
    };
    ro("m_doReset", eng::FieldRef::Kind::Bool, &m_doReset);
    ro("steerInput", eng::FieldRef::Kind::Float, &steerInput);
    ro("handbrakeInput", eng::FieldRef::Kind::Float, &handbrakeInput);
    ro("forwardInput", eng::FieldRef::Kind::Float, &forwardInput);
    ro("reverseInput", eng::FieldRef::Kind::Float, &reverseInput);
    // Forward and reverse share accel, so the latest call wins and either release sets it to 0.
    d.op("onForwardDown", [this] { onForwardDown(); });
    d.op("onForwardUp", [this] { onForwardUp(); });
    d.op("onReverseDown", [this] { onReverseDown(); });
    d.op("onReverseup", [this] { onReverseup(); });
    d.op("onBrakeDown", [this] { onBrakeDown(); });
    d.op("onBrakeUp", [this] { onBrakeUp(); });
}

}  // namespace game
