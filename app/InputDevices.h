#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/MenuFocus.h"
#include "engine/backend/DeviceEvent.h"
#include "engine/core/Engine.h"

namespace app {

// The player's devices into the engine's Input: the mouse as pointer 0,
// every touch finger as its own pointer, the keyboard by key names, and
// gamepads (hot-plugged) as the named axes and as keys of the keyboard map.
// The window (eng::DesktopWindow) reads the devices; this gives their
// events the game's meaning.
// The d-pad moves the menus' focus (MenuFocus); A presses it. So do the
// arrow keys and Enter or Space, whenever the keys are not driving. B and
// Escape press the way back (a button marked `back`) where there is one.
// The mouse's right button holds the race pedal (a key, "Mouse Right"), so
// the left can turn the wheel meanwhile. A motion sensor, the device's own
// accelerometer or a pad's, says which way is up (Input::motion) for tilt
// steering. Screen positions are window pixels with the origin at the
// bottom-left.
class InputDevices {
public:
    explicit InputDevices(eng::Engine& engine);
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // The drawable size in pixels and the window size in window units
    // (they differ on high-density screens).
    void setWindowSize(int pixelsW, int pixelsH, int windowW, int windowH);
    // One device event; true when it was an input event.
    bool handle(const eng::DeviceEvent& e);
    // Once per frame before the engine's frame: axes, held gamepad keys.
    void update(double dt);
    // Lets go of everything held (focus lost: no pedal stays pressed).
    void releaseAll();

    // Whether the keyboard drives now (arrows steer and pedal); while it does
    // not, the arrows move the focus. Unset: never.
    void setKeysDrive(std::function<bool()> keysDrive) { keysDrive_ = std::move(keysDrive); }

    eng::GameObject* focus() const { return focus_.focus(); }
    void clearFocus() { focus_.clear(); }
    int gamepadCount() const { return int(pads_.size()); }
    int fingersDown() const { return int(fingers_.size()); }

private:
    void key(const std::string& name, bool down);
    bool menuKey(const std::string& name, bool down);
    void padButton(eng::PadButton button, bool down);
    void padAxis(eng::PadAxis axis, float value);
    void padRemoved(bool hadMotion);
    eng::vec2 toScreen(float x, float y) const;
    eng::vec2 fingerOnScreen(const eng::DeviceEvent& e) const;
    void motion(eng::vec3 up, bool fromPad);
    void publishMotion();

    eng::Engine& engine_;
    int pw_ = 1280, ph_ = 720, ww_ = 1280, wh_ = 720;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;  // finger -> pointer id
    std::set<int> pads_;                // the pads plugged in
    std::map<eng::PadAxis, float> padAxes_;  // -1..1 (the latest pad)
    std::set<std::string> padKeys_;     // keys the pads hold now
    std::set<std::string> keys_;        // keyboard keys held now, as game keys
    std::set<std::string> menuKeys_;    // keyboard keys held that worked the menus instead
    std::map<std::string, float> smoothed_;
    MenuFocus focus_;
    std::function<bool()> keysDrive_;
    std::string focusKey_;  // the key that pressed the focus, to let go with it
    bool backByPad_ = false;  // B holds the back button it pressed
    int stickMenuX_ = 0, stickMenuY_ = 0;  // the left stick's last push in the menus: -1, 0, 1
    bool stickLeft_ = false, stickRight_ = false, raceHeld_ = false, brakeHeld_ = false;
    std::optional<eng::vec3> deviceUp_, padUp_;  // smoothed, screen axes
};

}  // namespace app
