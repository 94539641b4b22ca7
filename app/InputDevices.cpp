#include "app/InputDevices.h"

#include <algorithm>
#include <cmath>

#include "app/GamepadMap.h"

namespace app {

namespace {
using eng::DeviceEvent;
using eng::PadAxis;
using eng::PadButton;

float axisValue(float v) {
    if (std::abs(v) < bindings::kStickDeadZone) return 0.0f;
    // Rescale so the dead zone's edge is 0.
    float s = (std::abs(v) - bindings::kStickDeadZone) / (1.0f - bindings::kStickDeadZone);
    return v < 0 ? -s : s;
}
}  // namespace

InputDevices::InputDevices(eng::Engine& engine) : engine_(engine), focus_(engine) {}

InputDevices::~InputDevices() { engine_.input().setMotion(std::nullopt); }

// up: m/s², the way up in the screen's axes.
void InputDevices::motion(eng::vec3 v, bool fromPad) {
    // A little smoothing: the sensor also feels every bump of the hands.
    std::optional<eng::vec3>& up = fromPad ? padUp_ : deviceUp_;
    up = up ? *up + (v - *up) * 0.25f : v;
    publishMotion();
}

void InputDevices::publishMotion() { engine_.input().setMotion(padUp_ ? padUp_ : deviceUp_); }

// pw and ph are pixels, ww and wh the units of mouse events. The floor of 1 keeps toScreen() from
// dividing by zero.
void InputDevices::setWindowSize(int pw, int ph, int ww, int wh) {
    pw_ = std::max(pw, 1);
    ph_ = std::max(ph, 1);
    ww_ = std::max(ww, 1);
    wh_ = std::max(wh, 1);
    focus_.setScreen(pw_, ph_);
}

// Scales to pixels and flips y, since the engine counts from the bottom. In an 800x600 window with
// 1600x1200 pixels, (100, 50) becomes (200, 1100).
eng::vec2 InputDevices::toScreen(float x, float y) const {
    float sx = float(pw_) / float(ww_), sy = float(ph_) / float(wh_);
    return {x * sx, float(ph_) - y * sy};
}

void InputDevices::key(const std::string& name, bool down) {
    if (name.empty()) return;
    // A key that worked a menu button is not a game key as well: Enter on
    // RESUME does not also reset the bus, nor Space brake.
    if (down && menuKey(name, true)) {
        menuKeys_.insert(name);
        return;
    }
    // A release follows its press: if the menu took the press, the game never sees the release,
    // even when the menu has closed since.
    if (!down && menuKeys_.erase(name)) {
        menuKey(name, false);
        return;
    }
    if (down) keys_.insert(name);
    else keys_.erase(name);
    // Taking a screenshot of the driver bot at work is not taking its wheel.
    const bool tool = name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
    // Letting go of a key that the pad also holds leaves it down. The function-key test looks only
    // at the first digit, so F10 to F12 pass as well, while the plain letter F does not.
    engine_.input().setKey(name, down || padKeys_.contains(name),
                           tool ? eng::InputSource::Host : eng::InputSource::Device);
}

// True when the key moved the focus or pressed a button.
bool InputDevices::menuKey(const std::string& name, bool down) {
    if (!down) {
        // Only the key that started the press may end it; arrows that merely moved the focus have
        // nothing to release.
        if (name == focusKey_) {
            focusKey_.clear();
            focus_.release();
        }
        return false;
    }
    // While the keys drive, no press is taken for the menus. Without a callback the menus are
    // always offered the key.
    if (keysDrive_ && keysDrive_()) return false;
    const int dx = name == "Left" ? -1 : name == "Right" ? 1 : 0;
    const int dy = name == "Down" ? -1 : name == "Up" ? 1 : 0;
    if (dx || dy) {
        focus_.move(dx, dy);
        // An arrow is used up only if something has the focus after the move; otherwise it goes on
        // to the game.
        return focus_.focus() != nullptr;
    }
    const bool enter = name == "Return" || name == "Keypad Enter";
    // One press at a time: while Enter holds a button, Space is not taken here and passes on as a
    // game key.
    if ((enter || name == "Space") && focus_.focus() && !focus_.pressing()) {
        focusKey_ = name;
        focus_.press();
        return true;
    }
    // Enter with nothing chosen shows where the highlight starts.
    if (enter && !focus_.focus()) {
        focus_.move(0, 0);
        return focus_.focus() != nullptr;
    }
    if (name == "Escape" && focus_.pressBack()) {
        // Remembered so that letting go of Escape also ends the press that pressBack() began.
        focusKey_ = name;
        return true;
    }
    return false;
}

eng::vec2 InputDevices::fingerOnScreen(const DeviceEvent& e) const {
    return {e.x * float(pw_), (1.0f - e.y) * float(ph_)};
}

bool InputDevices::handle(const DeviceEvent& e) {
    eng::Input& in = engine_.input();
    using K = DeviceEvent::Kind;
    switch (e.kind) {
    case K::MouseDown:
        // The right button holds the race pedal while the left steers.
        if (e.mouseButton == eng::MouseButton::Right) key(std::string(bindings::kMouseRaceKey), true);
        if (e.mouseButton != eng::MouseButton::Left) return true;
        mouseDown_ = true;
        focus_.clear();
        in.queuePointer({0, eng::PointerAction::Down, toScreen(e.x, e.y), false});
        return true;
    case K::MouseUp:
        if (e.mouseButton == eng::MouseButton::Right) key(std::string(bindings::kMouseRaceKey), false);
        if (e.mouseButton != eng::MouseButton::Left) return true;
        if (!mouseDown_) return true;
        mouseDown_ = false;
        in.queuePointer({0, eng::PointerAction::Up, toScreen(e.x, e.y), false});
        return true;
    case K::MouseMove:
        if (mouseDown_) in.queuePointer({0, eng::PointerAction::Move, toScreen(e.x, e.y), false});
        return true;
    case K::FingerDown: {
        focus_.clear();
        // Each finger gets the lowest free pointer id from 1.
        int id = 1;
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [f, p] : fingers_)
                if (p == id) used = true;
            if (!used) break;
        }
        fingers_[e.finger] = id;
        in.queuePointer({id, eng::PointerAction::Down, fingerOnScreen(e), true});
        return true;
    }
    case K::FingerMove: {
        auto it = fingers_.find(e.finger);
        if (it == fingers_.end()) return true;
        in.queuePointer({it->second, eng::PointerAction::Move, fingerOnScreen(e), true});
        return true;
    }
    case K::FingerUp: {
        auto it = fingers_.find(e.finger);
        if (it == fingers_.end()) return true;
        in.queuePointer({it->second, eng::PointerAction::Up, fingerOnScreen(e), true});
        fingers_.erase(it);
        return true;
    }
    case K::KeyDown:
        if (e.repeat) return true;
        key(e.key, true);
        return true;
    case K::KeyUp:
        key(e.key, false);
        return true;
    case K::PadAdded:
        pads_.insert(e.pad);
        return true;
    case K::PadRemoved:
        if (pads_.erase(e.pad)) padRemoved(e.padMotion);
        return true;
    case K::PadButtonDown:
    case K::PadButtonUp:
        padButton(e.button, e.kind == K::PadButtonDown);
        return true;
    case K::PadAxisMoved:
        padAxis(e.axis, e.value);
        return true;
    case K::Motion:
        motion(e.up, e.fromPad);
        return true;
    default:
        return false;
    }
}

void InputDevices::padRemoved(bool hadMotion) {
    if (hadMotion) {
        padUp_.reset();
        publishMotion();
    }
    // Whatever it held is let go.
    padAxes_.clear();
    for (const std::string& k : std::set<std::string>(padKeys_)) {
        padKeys_.erase(k);
        engine_.input().setKey(k, keys_.contains(k));
    }
    focus_.release();
}

void InputDevices::padButton(PadButton button, bool down) {
    switch (button) {
    case PadButton::DpadUp:
        if (down) focus_.move(0, 1);
        return;
    case PadButton::DpadDown:
        if (down) focus_.move(0, -1);
        return;
    case PadButton::DpadLeft:
        if (down) focus_.move(-1, 0);
        return;
    case PadButton::DpadRight:
        if (down) focus_.move(1, 0);
        return;
    default:
        break;
    }
    // A with a focus presses the focused control, like a finger on it; in
    // the menus with nothing chosen it shows where the highlight starts.
    if (button == PadButton::A && (focus_.focus() || focus_.pressing())) {
        if (down) focus_.press();
        else focus_.release();
        return;
    }
    if (button == PadButton::A && !(keysDrive_ && keysDrive_())) {
        if (down) focus_.move(0, 0);
        if (focus_.focus()) return;
    }
    // B goes back where a screen or a panel has a way back; else it is the
    // handbrake.
    if (button == PadButton::B) {
        if (down && focus_.pressBack()) {
            backByPad_ = true;
            return;
        }
        if (!down && backByPad_) {
            backByPad_ = false;
            focus_.release();
            return;
        }
    }
    for (const auto& b : bindings::kPadButtons) {
        if (b.button != button) continue;
        std::string k(b.key);
        if (down) padKeys_.insert(k);
        else padKeys_.erase(k);
        engine_.input().setKey(k, down || keys_.contains(k));
    }
}

void InputDevices::padAxis(PadAxis axis, float value) {
    float v = axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight ? std::clamp(value, 0.0f, 1.0f)
                                                                            : axisValue(value);
    padAxes_[axis] = v;
    // In the menus the left stick moves the focus as the d-pad does: one
    // step a push, and back near the middle before the next.
    if ((axis == PadAxis::LeftX || axis == PadAxis::LeftY) && !(keysDrive_ && keysDrive_())) {
        int& dir = axis == PadAxis::LeftX ? stickMenuX_ : stickMenuY_;
        const int now = v > 0.6f ? 1 : v < -0.6f ? -1 : std::abs(v) < 0.3f ? 0 : dir;
        if (now == dir) return;
        dir = now;
        if (now == 0) return;
        // A stick's y grows downwards.
        if (axis == PadAxis::LeftX) focus_.move(now, 0);
        else focus_.move(0, -now);
    }
}

void InputDevices::update(double dt) {
    eng::Input& in = engine_.input();
    auto pad = [this](PadAxis a) {
        auto it = padAxes_.find(a);
        return it == padAxes_.end() ? 0.0f : it->second;
    };
    // Keys that the sticks and triggers hold on the touch path.
    const float t = bindings::kPadKeyThreshold;
    const std::pair<std::string_view, bool> held[] = {
        {bindings::kRaceKey, pad(PadAxis::TriggerRight) > t},
        {bindings::kBrakeKey, pad(PadAxis::TriggerLeft) > t},
        {bindings::kSteerLeftKey, pad(PadAxis::LeftX) < -t},
        {bindings::kSteerRightKey, pad(PadAxis::LeftX) > t},
    };
    bool* was4[] = {&raceHeld_, &brakeHeld_, &stickLeft_, &stickRight_};
    for (int i = 0; i < 4; ++i) {
        bool& was = *was4[i];
        bool now = held[i].second;
        if (now == was) continue;
        was = now;
        std::string k(held[i].first);
        // The shoulder buttons may hold the same key: keep it while either does.
        if (now) padKeys_.insert(k);
        else padKeys_.erase(k);
        in.setKey(k, now || keys_.contains(k));
    }

    // The axes path.
    const float step = float(dt);
    for (const auto& ka : bindings::kKeyAxes) {
        auto isHeld = [this](const std::array<std::string_view, 2>& names) {
            for (auto n : names)
                if (!n.empty() && (keys_.contains(std::string(n)) || padKeys_.contains(std::string(n)))) return true;
            return false;
        };
        float target = (isHeld(ka.positive) ? 1.0f : 0.0f) - (isHeld(ka.negative) ? 1.0f : 0.0f);
        float& v = smoothed_[std::string(ka.axis)];
        if (target == 0.0f) {
            float g = bindings::kAxisGravity * step;
            v = std::abs(v) <= g ? 0.0f : v - std::copysign(g, v);
        } else {
            if (v * target < 0.0f) v = 0.0f;  // snap through the centre on a reversal
            v = std::clamp(v + target * bindings::kAxisSensitivity * step, -1.0f, 1.0f);
        }
        float padValue = 0.0f;
        if (ka.axis == "Horizontal") padValue = pad(PadAxis::LeftX);
        else if (ka.axis == "Vertical")
            padValue = -pad(PadAxis::LeftY) + pad(PadAxis::TriggerRight) -
                       pad(PadAxis::TriggerLeft);
        else if (ka.axis == "Fire2") padValue = pad(PadAxis::TriggerRight);
        else if (ka.axis == "Fire3") padValue = pad(PadAxis::TriggerLeft);
        float out = std::abs(padValue) > std::abs(v) ? padValue : v;
        in.setAxis(ka.axis, std::clamp(out, -1.0f, 1.0f));
    }
}

// The engine is told of each release before the sets are emptied. smoothed_ is left alone, so the
// keyboard axes glide back to 0 in update().
void InputDevices::releaseAll() {
    eng::Input& in = engine_.input();
    for (const std::string& k : keys_) in.setKey(k, false);
    for (const std::string& k : padKeys_) in.setKey(k, false);
    keys_.clear();
    menuKeys_.clear();
    padKeys_.clear();
    padAxes_.clear();
    stickLeft_ = stickRight_ = raceHeld_ = brakeHeld_ = false;
    if (mouseDown_) {
        mouseDown_ = false;
        // The position lies outside the screen, so that the pointer does not come up over a
        // control.
        in.queuePointer({0, eng::PointerAction::Up, {-1.0f, -1.0f}, false});
    }
    for (auto& [f, id] : fingers_) in.queuePointer({id, eng::PointerAction::Up, {-1.0f, -1.0f}, true});
    fingers_.clear();
    focus_.release();
}

}  // namespace app
