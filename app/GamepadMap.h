#pragma once

// What the devices mean to the game, in one place (the README's binding
// table follows it).
//
// Keyboard keys go to the engine by their names (DeviceEvent::key); the
// driving controls' key map turns them into the on-screen controls. A
// gamepad speaks the same keys, so both reach the same map.

#include <array>
#include <string_view>

#include "engine/backend/DeviceEvent.h"

namespace app::bindings {

// Keys of the touch path's key map that the pad imitates.
inline constexpr std::string_view kRaceKey = "Up";
inline constexpr std::string_view kBrakeKey = "Down";
inline constexpr std::string_view kSteerLeftKey = "Left";
inline constexpr std::string_view kSteerRightKey = "Right";
// The mouse's right button, as a key: it holds the race pedal.
inline constexpr std::string_view kMouseRaceKey = "Mouse Right";

struct PadButtonKey {
    eng::PadButton button;
    std::string_view key;
};

// Face buttons and the rest (the d-pad drives the menu focus instead).
inline constexpr std::array<PadButtonKey, 10> kPadButtons{{
    {eng::PadButton::A, "E"},              // engine start / stop
    {eng::PadButton::Y, "G"},              // gear lever: forward / reverse
    {eng::PadButton::X, "L"},              // headlights
    {eng::PadButton::B, "Space"},          // handbrake ("Jump" on the axes path)
    {eng::PadButton::LeftShoulder, "Left"},    // wheel left
    {eng::PadButton::RightShoulder, "Right"},  // wheel right
    {eng::PadButton::LeftStick, "Z"},      // left indicator
    {eng::PadButton::RightStick, "C"},     // right indicator
    {eng::PadButton::Start, "Escape"},     // pause
    {eng::PadButton::Back, "V"},           // camera view: chase, high chase, driver's seat
}};

// The stick or a trigger counts as a held key beyond this deflection.
inline constexpr float kPadKeyThreshold = 0.35f;
inline constexpr float kStickDeadZone = 0.15f;

// The axes path: names and their keyboard keys (negative, positive).
struct KeyAxis {
    std::string_view axis;
    std::array<std::string_view, 2> negative;
    std::array<std::string_view, 2> positive;
};
inline constexpr std::array<KeyAxis, 5> kKeyAxes{{
    {"Horizontal", {"Left", "A"}, {"Right", "D"}},
    {"Vertical", {"Down", "S"}, {"Up", "W"}},
    {"Fire2", {"", ""}, {"Left Alt", "Right Alt"}},
    {"Fire3", {"", ""}, {"Left Shift", "Right Shift"}},
    {"Jump", {"", ""}, {"Space", ""}},
}};
// Keyboard axes ramp like a thumb on a stick: units per second.
inline constexpr float kAxisSensitivity = 3.0f;
inline constexpr float kAxisGravity = 3.0f;

}  // namespace app::bindings
