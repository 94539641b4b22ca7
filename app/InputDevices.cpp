#include "app/InputDevices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "app/GamepadMap.h"

namespace app {

namespace {
float axisValue(int raw) {
    float v = float(raw) / 32767.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < bindings::kStickDeadZone) return 0.0f;
    // Rescale so the dead zone's edge is 0.
    float s = (std::abs(v) - bindings::kStickDeadZone) / (1.0f - bindings::kStickDeadZone);
    return v < 0 ? -s : s;
}
}  // namespace

InputDevices::InputDevices(eng::Engine& engine) : engine_(engine), focus_(engine) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) SDL_InitSubSystem(SDL_INIT_SENSOR);
    // Touches are fingers, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    openDeviceSensor();
}

InputDevices::~InputDevices() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (sensor_) SDL_SensorClose(sensor_);
    engine_.input().setMotion(std::nullopt);
}

void InputDevices::openDeviceSensor() {
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (sensor_ = SDL_SensorOpen(i))) {
            const char* name = SDL_SensorGetName(sensor_);
            engine_.log().engine("input", std::string("motion sensor: ") + (name ? name : "accelerometer"));
            return;
        }
}

// data: m/s², the way up as the sensor feels it. A pad's axes are the
// screen's already (x right, y up, z towards the player: a pad held in
// front of you); a phone's stay those of its upright self, so a screen
// turned on its side turns them with it.
void InputDevices::motion(const float data[3], bool fromPad) {
    eng::vec3 v(data[0], data[1], data[2]);
    if (!fromPad) {
        switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE: v = {-data[1], data[0], data[2]}; break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: v = {data[1], -data[0], data[2]}; break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: v = {-data[0], -data[1], data[2]}; break;
        default: break;
        }
    }
    // A little smoothing: the sensor also feels every bump of the hands.
    std::optional<eng::vec3>& up = fromPad ? padUp_ : deviceUp_;
    up = up ? *up + (v - *up) * 0.25f : v;
    publishMotion();
}

void InputDevices::publishMotion() { engine_.input().setMotion(padUp_ ? padUp_ : deviceUp_); }

void InputDevices::setWindowSize(int pw, int ph, int ww, int wh) {
    pw_ = std::max(pw, 1);
    ph_ = std::max(ph, 1);
    ww_ = std::max(ww, 1);
    wh_ = std::max(wh, 1);
    focus_.setScreen(pw_, ph_);
}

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
    if (!down && menuKeys_.erase(name)) {
        menuKey(name, false);
        return;
    }
    if (down) keys_.insert(name);
    else keys_.erase(name);
    // Taking a screenshot of the driver bot at work is not taking its wheel.
    const bool tool = name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
    engine_.input().setKey(name, down || padKeys_.contains(name),
                           tool ? eng::InputSource::Host : eng::InputSource::Device);
}

// True when the key moved the focus or pressed a button.
bool InputDevices::menuKey(const std::string& name, bool down) {
    if (!down) {
        if (name == focusKey_) {
            focusKey_.clear();
            focus_.release();
        }
        return false;
    }
    if (keysDrive_ && keysDrive_()) return false;
    const int dx = name == "Left" ? -1 : name == "Right" ? 1 : 0;
    const int dy = name == "Down" ? -1 : name == "Up" ? 1 : 0;
    if (dx || dy) {
        focus_.move(dx, dy);
        return focus_.focus() != nullptr;
    }
    const bool enter = name == "Return" || name == "Keypad Enter";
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
        focusKey_ = name;
        return true;
    }
    return false;
}

bool InputDevices::handle(const SDL_Event& e) {
    eng::Input& in = engine_.input();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        // The right button holds the race pedal while the left steers.
        if (e.button.button == SDL_BUTTON_RIGHT) key(std::string(bindings::kMouseRaceKey), true);
        if (e.button.button != SDL_BUTTON_LEFT) return true;
        mouseDown_ = true;
        focus_.clear();
        in.queuePointer({0, eng::PointerAction::Down, toScreen(float(e.button.x), float(e.button.y)), false});
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        if (e.button.button == SDL_BUTTON_RIGHT) key(std::string(bindings::kMouseRaceKey), false);
        if (e.button.button != SDL_BUTTON_LEFT) return true;
        if (!mouseDown_) return true;
        mouseDown_ = false;
        in.queuePointer({0, eng::PointerAction::Up, toScreen(float(e.button.x), float(e.button.y)), false});
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        if (mouseDown_)
            in.queuePointer({0, eng::PointerAction::Move, toScreen(float(e.motion.x), float(e.motion.y)), false});
        return true;
    case SDL_FINGERDOWN: {
        focus_.clear();
        // Each finger gets the lowest free pointer id from 1.
        int id = 1;
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [f, p] : fingers_)
                if (p == id) used = true;
            if (!used) break;
        }
        fingers_[static_cast<long long>(e.tfinger.fingerId)] = id;
        in.queuePointer({id, eng::PointerAction::Down,
                         {e.tfinger.x * float(pw_), (1.0f - e.tfinger.y) * float(ph_)}, true});
        return true;
    }
    case SDL_FINGERMOTION: {
        auto it = fingers_.find(static_cast<long long>(e.tfinger.fingerId));
        if (it == fingers_.end()) return true;
        in.queuePointer({it->second, eng::PointerAction::Move,
                         {e.tfinger.x * float(pw_), (1.0f - e.tfinger.y) * float(ph_)}, true});
        return true;
    }
    case SDL_FINGERUP: {
        auto it = fingers_.find(static_cast<long long>(e.tfinger.fingerId));
        if (it == fingers_.end()) return true;
        in.queuePointer({it->second, eng::PointerAction::Up,
                         {e.tfinger.x * float(pw_), (1.0f - e.tfinger.y) * float(ph_)}, true});
        fingers_.erase(it);
        return true;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) return true;
        key(SDL_GetKeyName(e.key.keysym.sym), true);
        return true;
    case SDL_KEYUP:
        key(SDL_GetKeyName(e.key.keysym.sym), false);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_IsGameController(e.cdevice.which)) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_.contains(id)) SDL_GameControllerClose(pad);
                else {
                    pads_[id] = pad;
                    const char* name = SDL_GameControllerName(pad);
                    engine_.log().engine("input", std::string("gamepad connected: ") + (name ? name : "unnamed"));
                    if (motionPad_ < 0 && SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
                        motionPad_ = id;
                        engine_.log().engine("input", "the gamepad's motion sensor steers under tilt");
                    }
                }
            }
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            engine_.log().engine("input", "gamepad disconnected");
            if (e.cdevice.which == motionPad_) {
                motionPad_ = -1;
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
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        padAxis(e.caxis.axis, e.caxis.value);
        return true;
    case SDL_CONTROLLERSENSORUPDATE:
        if (e.csensor.which == motionPad_ && e.csensor.sensor == SDL_SENSOR_ACCEL) motion(e.csensor.data, true);
        return true;
    case SDL_SENSORUPDATE:
        if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) motion(e.sensor.data, false);
        return true;
    default:
        return false;
    }
}

void InputDevices::padButton(int button, bool down) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        if (down) focus_.move(0, 1);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        if (down) focus_.move(0, -1);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        if (down) focus_.move(-1, 0);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        if (down) focus_.move(1, 0);
        return;
    default:
        break;
    }
    // A with a focus presses the focused control, like a finger on it; in
    // the menus with nothing chosen it shows where the highlight starts.
    if (button == SDL_CONTROLLER_BUTTON_A && (focus_.focus() || focus_.pressing())) {
        if (down) focus_.press();
        else focus_.release();
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_A && !(keysDrive_ && keysDrive_())) {
        if (down) focus_.move(0, 0);
        if (focus_.focus()) return;
    }
    // B goes back where a screen or a panel has a way back; else it is the
    // handbrake.
    if (button == SDL_CONTROLLER_BUTTON_B) {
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

void InputDevices::padAxis(int axis, int value) {
    float v = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT
                  ? std::clamp(float(value) / 32767.0f, 0.0f, 1.0f)
                  : axisValue(value);
    padAxes_[axis] = v;
    // In the menus the left stick moves the focus as the d-pad does: one
    // step a push, and back near the middle before the next.
    if ((axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) && !(keysDrive_ && keysDrive_())) {
        int& dir = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickMenuX_ : stickMenuY_;
        const int now = v > 0.6f ? 1 : v < -0.6f ? -1 : std::abs(v) < 0.3f ? 0 : dir;
        if (now == dir) return;
        dir = now;
        if (now == 0) return;
        // SDL's stick y grows downwards.
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) focus_.move(now, 0);
        else focus_.move(0, -now);
    }
}

void InputDevices::update(double dt) {
    eng::Input& in = engine_.input();
    auto pad = [this](int a) {
        auto it = padAxes_.find(a);
        return it == padAxes_.end() ? 0.0f : it->second;
    };
    // Keys that the sticks and triggers hold on the touch path.
    const float t = bindings::kPadKeyThreshold;
    const std::pair<std::string_view, bool> held[] = {
        {bindings::kRaceKey, pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > t},
        {bindings::kBrakeKey, pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > t},
        {bindings::kSteerLeftKey, pad(SDL_CONTROLLER_AXIS_LEFTX) < -t},
        {bindings::kSteerRightKey, pad(SDL_CONTROLLER_AXIS_LEFTX) > t},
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
        if (ka.axis == "Horizontal") padValue = pad(SDL_CONTROLLER_AXIS_LEFTX);
        else if (ka.axis == "Vertical")
            padValue = -pad(SDL_CONTROLLER_AXIS_LEFTY) + pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                       pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        else if (ka.axis == "Fire2") padValue = pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        else if (ka.axis == "Fire3") padValue = pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        float out = std::abs(padValue) > std::abs(v) ? padValue : v;
        in.setAxis(ka.axis, std::clamp(out, -1.0f, 1.0f));
    }
}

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
        in.queuePointer({0, eng::PointerAction::Up, {-1.0f, -1.0f}, false});
    }
    for (auto& [f, id] : fingers_) in.queuePointer({id, eng::PointerAction::Up, {-1.0f, -1.0f}, true});
    fingers_.clear();
    focus_.release();
}

}  // namespace app
