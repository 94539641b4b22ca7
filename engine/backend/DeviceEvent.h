#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace eng {

// A gamepad's controls in the standard layout (a face button's name is its
// place: A the lower one, B the right, X the left, Y the upper).
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Other
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Other };
enum class MouseButton : std::uint8_t { Left, Middle, Right, Other };

// One thing the player or the window system did, as the desktop window
// (DesktopWindow::poll) reads it: the app maps these to the engine's Input
// and knows nothing of the library underneath. Only the fields of the
// event's kind mean anything.
struct DeviceEvent {
    enum class Kind : std::uint8_t {
        Quit,           // the system asks the game to end
        WindowClosed,   // the window's close button
        FocusLost,      // another window took the keyboard
        Hidden,         // the window (a browser's tab) is out of sight
        MouseDown,      // x, y, mouseButton
        MouseUp,        // x, y, mouseButton
        MouseMove,      // x, y
        FingerDown,     // finger, x, y
        FingerMove,     // finger, x, y
        FingerUp,       // finger, x, y
        KeyDown,        // key, repeat
        KeyUp,          // key
        PadAdded,       // pad, padMotion
        PadRemoved,     // pad, padMotion
        PadButtonDown,  // pad, button
        PadButtonUp,    // pad, button
        PadAxisMoved,   // pad, axis, value
        Motion,         // up, fromPad
    };
    Kind kind = Kind::Quit;

    // The mouse: window units from the top-left corner. A finger: 0..1 of
    // the window's width and height from the top-left corner. (A touch
    // never arrives as a mouse as well.)
    float x = 0.0f, y = 0.0f;
    MouseButton mouseButton = MouseButton::Other;
    long long finger = 0;  // the same for one finger from down to up

    // A key by its name ("Up", "Return", "Space", "F12", "A", "Left Shift").
    std::string key;
    bool repeat = false;  // the key held down, repeating

    int pad = -1;            // the gamepad, the same from added to removed
    bool padMotion = false;  // added: its motion sensor reports; removed: it was the one that did
    PadButton button = PadButton::Other;
    PadAxis axis = PadAxis::Other;
    // A stick -1..1 (y grows downwards, as on the screen), a trigger 0..1.
    float value = 0.0f;

    // The way up as a motion sensor feels it (m/s²) in the screen's axes:
    // x right, y up, z towards the player. fromPad: a gamepad's sensor,
    // else the device's own.
    vec3 up{0.0f};
    bool fromPad = false;
};

}  // namespace eng
