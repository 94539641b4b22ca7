#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace eng {
class VehicleController;
}

namespace game {

enum class ThrottleAndBrakeInput { SingleAxis = 0, SeparateAxes = 1 };

// Hands the player's input to the bus's vehicle controller at every physics
// step. On the touch path: the SteeringWheel on this object, and the drive
// and brake states that the bus controls set through the pedal operations.
// On the axes path: the named axes and the reset key.
class VehicleStandardInput : public eng::Behaviour {
public:
    std::string_view className() const override { return "VehicleStandardInput"; }

    int accel = 0;  // drive state: 1 forward, -1 reverse, 0 released
    int brake = 0;  // brake state: 1 held, 0 released
    eng::VehicleController* target = nullptr;
    bool continuousForwardAndReverse = true;
    ThrottleAndBrakeInput throttleAndBrakeInput = ThrottleAndBrakeInput::SingleAxis;
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string throttleAxis = "Fire2";
    std::string brakeAxis = "Fire3";
    std::string handbrakeAxis = "Jump";
    std::string resetVehicleKey = "Return";

    void onForwardDown() { accel = 1; }
    void onForwardUp() { accel = 0; }
    void onReverseDown() { accel = -1; }
    void onReverseup() { accel = 0; }
    void onBrakeDown() { brake = 1; }
    void onBrakeUp() { brake = 0; }

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void describe(eng::Describer& d) override;

    // Working values of the last step.
    bool resetPending() const { return m_doReset; }
    float steerValue() const { return steerInput; }
    float forwardValue() const { return forwardInput; }
    float reverseValue() const { return reverseInput; }
    float handbrakeValue() const { return handbrakeInput; }

private:
    bool resetKeyPressed();

    bool m_doReset = false;
    float steerInput = 0.0f;
    float handbrakeInput = 0.0f;
    float forwardInput = 0.0f;
    float reverseInput = 0.0f;
    int modeView_ = 0;
    std::uint64_t resetKeyFrame_ = ~std::uint64_t(0);
};

}  // namespace game
