#pragma once

// The bot's driving hands and feet: follows a planned path with the
// on-screen wheel (pure pursuit from the rear axle) and the race pedal
// (held below the speed the path allows, released above it: the bus then
// stands on its handbrake), and backs off in reverse with the gear lever.

#include <vector>

#include "engine/core/Engine.h"
#include "game/autopilot/DrivePath.h"
#include "game/autopilot/Fingers.h"

namespace eng {
class GameObject;
class VehicleController;
}  // namespace eng

namespace game {
class SteeringWheel;
}

namespace game::autopilot {

// What the bot drives, as the level shows it: the bus and its controls.
struct BusControls {
    eng::GameObject* bus = nullptr;
    eng::VehicleController* vehicle = nullptr;  // read only: speed and the bus's known build
    SteeringWheel* wheel = nullptr;
    eng::GameObject* racePedal = nullptr;
    eng::GameObject* gearLever = nullptr;
};

class Chauffeur {
public:
    explicit Chauffeur(eng::Engine& engine);

    void setPath(std::vector<PathPoint> path);
    const std::vector<PathPoint>& path() const { return path_; }
    // The point of the path the bus is at.
    std::size_t progress() const { return progress_; }

    enum class Step { Driving, Arrived, Stuck, OffPath };
    // One frame of following the path forward (gear lever in forward),
    // standing still within stopIn metres of the bus's front (traffic, a
    // red light) if it comes to that.
    Step follow(const BusControls& c, float dt, float stopIn = 1e9f);
    // One frame of backing straight off; true when far enough or long enough.
    bool backOff(const BusControls& c, float dt, float seconds, float distance);
    void startBackOff(const BusControls& c);

    void race(const BusControls& c, bool held);
    void steerTo(const BusControls& c, float steer, float dt);
    void releaseAll();
    void lift();  // the controls went away (hidden, or the scene unloaded)
    WheelHand& wheelHand() { return wheel_; }

    float stuckSeconds = 2.5f;   // pedal held without way made
    float wheelRate = 720.0f;    // degrees per second the hand turns the wheel
    float offPathDistance = 8.0f;

private:
    eng::Engine& engine_;
    Finger raceFinger_;
    WheelHand wheel_;
    std::vector<PathPoint> path_;
    std::size_t progress_ = 0;
    float stuckFor_ = 0, backTime_ = 0;
    eng::vec3 backFrom_{0.0f};
};

// The bus's forward on the ground plane.
eng::vec3 groundForward(const eng::GameObject& bus);

}  // namespace game::autopilot
