#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace eng {
class GameObject;
namespace ui {
class Button;
class EventTrigger;
}  // namespace ui
}  // namespace eng

namespace game {

class DriverIntent;

// On the touch path, the keyboard, a gamepad and the mouse's right button
// work the on-screen driving controls themselves, so the game's own rules
// apply. Held keys hold a pedal (through the pedal's own press and release,
// as a finger would, and not while a pointer holds it already); the
// steering keys ask the level's DriverIntent for a held turn, which the
// wheel makes at its steady rate and lets go of by its own rules.
//
//   Up, W, right mouse button   race pedal (held)
//   Down, S, Space   brake pedal (held)
//   Left, A          turn the wheel left     Right, D        turn it right
//   E                engine button           R, G            gear lever
//   L                headlights              Q, Z / C, X     left / right indicator
//   Return           reset the bus (read by VehicleStandardInput, both paths)
//   Escape, P        pause, and resume from the pause menu
//
// A gamepad speaks these keys (the window maps its buttons to them), and
// its stick also reaches the axes "Horizontal" (a turn in proportion) and
// "Vertical" (above 0.5: race pedal, below -0.5: brake pedal). On the axes
// path only the buttons are worked (engine, gear, lights, indicators): the
// pedals and the wheel are the axes' business there.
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
    DriverIntent* intent = nullptr;  // where the steering keys and the stick ask for a turn
    eng::GameObject* steering = nullptr;  // the steering controls: the keys steer while they show

    struct KeyMap {
        std::vector<std::string> race, brake, left, right, engine, gear, lights, leftIndicator, rightIndicator, pause;
    };
    static const KeyMap& keyMap();

    void update() override;
    void onDisable() override;
    void describe(eng::Describer& d) override;

private:
    void pedal(eng::ui::EventTrigger* t, bool& held, bool want);
    void steer(float dir);
    bool pointerHolds(const eng::GameObject& o) const;

    bool raceHeld_ = false;
    bool brakeHeld_ = false;
};

}  // namespace game
