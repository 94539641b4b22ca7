#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class DriverIntent;

// Which steering control the level shows and drives with, from the stored
// "ControlType" the settings choose: 0 the wheel, 1 the steer buttons,
// 2 tilt: the wheel follows the device leaning left and right, like a
// wheel held in both hands. A device without a motion sensor steers with
// the buttons under tilt, and takes up tilt when one comes (a pad plugged in).
class SteeringFace : public eng::Behaviour {
public:
    std::string_view className() const override { return "SteeringFace"; }

    enum class Face { Wheel = 0, Buttons = 1, Tilt = 2 };

    eng::GameObject* wheel = nullptr;     // the on-screen wheel
    eng::GameObject* buttons = nullptr;   // the steer buttons' group
    eng::GameObject* tiltMark = nullptr;  // the tilt sign over the wheel
    DriverIntent* intent = nullptr;
    float tiltForFullLock = 30.0f;  // degrees of lean that turn the wheel to full lock
    int controlType = 0;            // read from the store at start

    // What shows now: the chosen control, or the buttons for tilt without a sensor.
    Face face() const { return face_; }
    // The driver bot drives with the wheel whatever was chosen.
    void useWheel();

    void start() override;
    void update() override;
    void onDisable() override;
    void describe(eng::Describer& d) override;

    // The lean of a device whose sensor feels `up` (screen axes): degrees,
    // positive when its right side dips.
    static float leanOf(eng::vec3 up);

private:
    void show(Face f);
    Face face_ = Face::Wheel;
    bool shown_ = false;
    bool forceWheel_ = false;
    int faceView_ = 0;
};

}  // namespace game
