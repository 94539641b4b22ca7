#pragma once

// The driver bot: plays the level scene as a player would. It looks at
// what a player sees (the bus, the current objective, the HUD's bars and
// panels, the wheel's turn) and acts only through the on-screen controls:
// the mission panel's OK, the engine button, the gear lever, the race
// pedal and the steering wheel, with scripted fingers.
//
// Per objective: plan a drive on the street grid to the objective's bay,
// follow it (pure pursuit on the wheel, the race pedal for speed: released,
// the bus stands on its handbrake), stop in the bay, wait while the bar
// fills and the cut-scene plays, go on. Stuck against something, it backs
// off in reverse and plans again.

#include <memory>
#include <optional>
#include <string>

#include "game/autopilot/Chauffeur.h"
#include "game/autopilot/TrafficEye.h"
#include "game/level/LevelData.h"

namespace game {
class GamePlay;
class DrivingKeys;
class VehicleManagerLocal;
class Traffic;
}  // namespace game

namespace game::autopilot {

class BumpCounter;

struct BotSettings {
    DriveStyle style;
    float standAhead = 0.0f;        // m past the objective's mark where the bus's middle stops
    float reverseSeconds = 3.0f;    // at most, per backing off
    float reverseDistance = 6.0f;   // m
    float barPatience = 2.0f;       // s at rest in the bay with no fill before moving up
    bool trace = false;             // log each change of what it does, with where and when
};

class DriverBot {
public:
    DriverBot(eng::Engine& engine, BotSettings settings = {});
    ~DriverBot();
    DriverBot(const DriverBot&) = delete;
    DriverBot& operator=(const DriverBot&) = delete;

    // One look and one move, at the start of a frame.
    void think();
    // Lets go of every control (handing back, or switched off).
    void releaseAll();
    // A scene load took the controls away.
    void sceneChanged();
    void setSettings(const BotSettings& s) { s_ = s; }

    // What it saw on the level it plays.
    int contacts() const;           // touches of tagged obstacles (stop and fuel zones aside)
    int objective() const { return objectiveSeen_; }  // index of the objective it is on
    const std::string& status() const { return status_; }  // what it does now, in words
    int reversals() const { return reversals_; }

private:
    enum class Phase { Setup, Drive, Arrived, Reverse, CutScene, Finished };
    bool bind();
    void drive(float dt);
    void arrived(float dt);
    void reverse(float dt);
    void plan(float standAhead);
    std::optional<StreetPlace> bayOf(eng::vec3 objective) const;
    bool gearTo(int direction);  // true once the lever shows it
    void tap(eng::GameObject& control);
    bool controlsShown() const;
    void say(std::string what);
    // How far the traffic lets the bus go (looked at a few times a second).
    float trafficHold(float dt);
    // Backs off if there is room behind; false (and it waits) if not.
    bool startReverse();

    eng::Engine& engine_;
    BotSettings s_;
    std::unique_ptr<LevelContent> content_;
    std::string contentError_;
    // The level scene's objects, bound when it is found.
    GamePlay* gp_ = nullptr;
    DrivingKeys* keys_ = nullptr;
    VehicleManagerLocal* vm_ = nullptr;
    BusControls c_;
    BumpCounter* bumps_ = nullptr;
    Traffic* traffic_ = nullptr;
    TrafficEye eye_;
    float eyeHold_ = 1e9f;
    int eyeFrames_ = 0;
    float reverseRoom_ = 0;
    float deadlock_ = 0;  // s face to face with a car that waits for the bus

    Chauffeur chauffeur_;
    Finger tapFinger_;
    Phase phase_ = Phase::Setup;
    float standAhead_ = 0;
    int objectiveSeen_ = -1;
    float phaseTime_ = 0, tapCooldown_ = 0, lastFill_ = -1;
    int nudges_ = 0, reversals_ = 0;
    std::string status_ = "waiting for the level";
};

}  // namespace game::autopilot
