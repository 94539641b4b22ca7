#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
namespace ui {
class Button;
class EventTrigger;
}  // namespace ui
}  // namespace eng

namespace game {

// On the touch path, the keyboard and a gamepad work the on-screen driving
// controls themselves, through the same events a finger would raise, so
// the game's own rules apply. Held keys hold a pedal; the steering keys
// turn the wheel as a held pointer would, regripping hand over hand.
//
//   Up, W            race pedal (held)       Down, S, Space  brake pedal (held)
//   Left, A          turn the wheel left     Right, D        turn it right
//   E                engine button           R, G            gear lever
//   L                headlights              Q, Z / C, X     left / right indicator
//   Return           reset the bus (read by VehicleStandardInput, both paths)
//   Escape, P        pause, and resume from the pause menu
//
// A gamepad speaks these keys (the window maps its buttons to them), and
// its stick also reaches the axes "Horizontal" (the wheel, in proportion)
// and "Vertical" (above 0.5: race pedal, below -0.5: brake pedal). On the
// axes path only the buttons are worked (engine, gear, lights,
// indicators): the pedals and the wheel are the axes' business there.
class DrivingKeys : public eng::Behaviour {
public:
    std::string_view className() const override { return "DrivingKeys"; }

    eng::ui::EventTrigger* racePedal = nullptr;
    eng::ui::EventTrigger* brakePedal = nullptr;
    eng::ui::Button* engineButton = nullptr;
    eng::ui::Button* gearButton = nullptr;
    eng::ui::Button* headLightsButton = nullptr;
    eng::ui::Button* leftIndicatorButton = nullptr;
    eng::ui::Button* rightIndicatorButton = nullptr;
    eng::ui::Button* pauseButton = nullptr;   // the level's pause button and its menu's Resume
    eng::ui::Button* resumeButton = nullptr;
    eng::GameObject* wheelImage = nullptr;  // carries the SteeringWheel's pointer entries
    float wheelTurnRate = 250.0f;           // degrees per second at a held key

    struct KeyMap {
        std::vector<std::string> race, brake, left, right, engine, gear, lights, leftIndicator, rightIndicator, pause;
    };
    static const KeyMap& keyMap();

    void update() override;
    void onDisable() override;
    void describe(eng::Describer& d) override;

    bool wheelHeld() const { return wheelHeld_; }

private:
    void pedal(eng::ui::EventTrigger* t, bool& held, bool want);
    void steer(float dir);
    void wheelEvent(int type, float angleDeg);
    eng::vec2 wheelPoint(float angleDeg) const;
    bool pointerOnWheel() const;

    bool raceHeld_ = false;
    bool brakeHeld_ = false;
    bool wheelHeld_ = false;
    float grip_ = 90.0f;  // the virtual hand's angle on the wheel, clockwise from the top
};

}  // namespace game
