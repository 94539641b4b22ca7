#include "app/InputDevices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "app/GamepadMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"

namespace app {

namespace {
// The pointer the d-pad focus presses with (mouse is 0, fingers from 1).
constexpr int kFocusPointer = 900;

float axisValue(int raw) {
    float v = float(raw) / 32767.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < bindings::kStickDeadZone) return 0.0f;
    // Rescale so the dead zone's edge is 0.
    float s = (std::abs(v) - bindings::kStickDeadZone) / (1.0f - bindings::kStickDeadZone);
    return v < 0 ? -s : s;
}
}  // namespace

InputDevices::InputDevices(eng::Engine& engine) : engine_(engine) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Touches are fingers, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    sceneListener_ = engine_.addSceneLoadedListener([this](eng::Scene&) {
        focus_ = nullptr;
        focusPressed_ = nullptr;
    });
}

InputDevices::~InputDevices() {
    engine_.removeSceneLoadedListener(sceneListener_);
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void InputDevices::setWindowSize(int pw, int ph, int ww, int wh) {
    pw_ = std::max(pw, 1);
    ph_ = std::max(ph, 1);
    ww_ = std::max(ww, 1);
    wh_ = std::max(wh, 1);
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
            if (focusPressed_) pressFocus(false);
        }
        return false;
    }
    if (keysDrive_ && keysDrive_()) return false;
    const int dx = name == "Left" ? -1 : name == "Right" ? 1 : 0;
    const int dy = name == "Down" ? -1 : name == "Up" ? 1 : 0;
    if (dx || dy) {
        moveFocus(dx, dy);
        return focus_ != nullptr;
    }
    if ((name == "Return" || name == "Keypad Enter" || name == "Space") && focus_ && !focusPressed_) {
        focusKey_ = name;
        pressFocus(true);
        return true;
    }
    if (name == "Escape" && pressBack()) {
        focusKey_ = name;
        return true;
    }
    return false;
}

bool InputDevices::handle(const SDL_Event& e) {
    eng::Input& in = engine_.input();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        mouseDown_ = true;
        focus_ = nullptr;
        in.queuePointer({0, eng::PointerAction::Down, toScreen(float(e.button.x), float(e.button.y)), false});
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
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
        focus_ = nullptr;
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
            // Whatever it held is let go.
            padAxes_.clear();
            for (const std::string& k : std::set<std::string>(padKeys_)) {
                padKeys_.erase(k);
                engine_.input().setKey(k, keys_.contains(k));
            }
            if (focusPressed_) pressFocus(false);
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
    default:
        return false;
    }
}

void InputDevices::padButton(int button, bool down) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        if (down) moveFocus(0, 1);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        if (down) moveFocus(0, -1);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        if (down) moveFocus(-1, 0);
        return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        if (down) moveFocus(1, 0);
        return;
    default:
        break;
    }
    // A with a focus presses the focused control, like a finger on it.
    if (button == SDL_CONTROLLER_BUTTON_A && (focus_ || focusPressed_)) {
        pressFocus(down);
        return;
    }
    // B goes back where a screen or a panel has a way back; else it is the
    // handbrake.
    if (button == SDL_CONTROLLER_BUTTON_B) {
        if (down && pressBack()) {
            backByPad_ = true;
            return;
        }
        if (!down && backByPad_) {
            backByPad_ = false;
            pressFocus(false);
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
    if (focusPressed_) pressFocus(false);
}

// Controls that a finger could work now (buttons, toggles, dropdowns and
// sliders: active, interactable, on top), in drawing order, with their
// centres.
std::vector<std::pair<eng::GameObject*, eng::vec2>> InputDevices::pressable() const {
    std::vector<std::pair<eng::GameObject*, eng::vec2>> found;
    auto* dispatcher = engine_.findSystem<eng::ui::PointerDispatcher>();
    if (!dispatcher) return found;
    const eng::vec2 screen{float(pw_), float(ph_)};
    std::vector<eng::GameObject*> order;
    for (eng::ui::Canvas* c : dispatcher->canvases()) {
        order.clear();
        eng::ui::collectDrawOrder(c->gameObject(), order);
        for (eng::GameObject* g : order) {
            auto* b = g->getComponent<eng::ui::Selectable>();
            auto* rt = g->getComponent<eng::ui::RectTransform>();
            if (!b || !rt || !b->interactable || !b->isActiveAndEnabled()) continue;
            eng::vec2 centre = rt->screenRect(screen).center();
            if (dispatcher->pressTargetAt(centre) != g) continue;
            found.emplace_back(g, centre);
        }
    }
    return found;
}

bool InputDevices::pressBack() {
    if (focusPressed_) return false;
    eng::GameObject* back = nullptr;
    for (auto& [g, c] : pressable())
        if (auto* b = g->getComponent<eng::ui::Button>(); b && b->back) back = g;  // the last drawn is on top
    if (!back) return false;
    focus_ = back;
    pressFocus(true);
    return true;
}

void InputDevices::moveFocus(int dx, int dy) {
    // Left and right move a focused slider's handle, a tenth at a time.
    if (auto* s = focus_ ? focus_->getComponent<eng::ui::Slider>() : nullptr;
        s && dx != 0 && s->interactable && s->isActiveAndEnabled()) {
        s->setValue(s->value() + float(dx) * (s->maxValue - s->minValue) * 0.1f);
        return;
    }
    const eng::vec2 screen{float(pw_), float(ph_)};
    const auto candidates = pressable();
    if (candidates.empty()) {
        focus_ = nullptr;
        return;
    }
    eng::vec2 from = screen * 0.5f;
    bool had = false;
    for (auto& [g, c] : candidates)
        if (g == focus_) from = c, had = true;
    if (!had) {
        // First press: the control nearest the middle of the screen, but not
        // a picture that fills it (the house ad's, which a stray A would
        // open in the store) while there are real controls.
        auto area = [&](eng::GameObject* g) {
            const eng::vec2 size = g->getComponent<eng::ui::RectTransform>()->screenRect(screen).size();
            return size.x * size.y;
        };
        const float big = 0.25f * screen.x * screen.y;
        auto best = candidates.end();
        for (bool allowBig : {false, true}) {
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (!allowBig && area(it->first) > big) continue;
                if (best == candidates.end() || glm::length(it->second - from) < glm::length(best->second - from))
                    best = it;
            }
            if (best != candidates.end()) break;
        }
        focus_ = best->first;
        return;
    }
    eng::vec2 dir{float(dx), float(dy)};
    // Within 45 degrees of the pressed way first: "right" from PLAY is the
    // button beside it, not one in the row below that happens to be nearer.
    for (bool cone : {true, false}) {
        eng::GameObject* best = nullptr;
        float bestScore = 1e30f;
        for (auto& [g, c] : candidates) {
            if (g == focus_) continue;
            eng::vec2 d = c - from;
            float along = glm::dot(d, dir);
            if (along <= 1.0f) continue;
            float across = std::abs(d.x * dir.y - d.y * dir.x);
            if (cone && across > along) continue;
            float score = along + 2.0f * across;
            if (score < bestScore) bestScore = score, best = g;
        }
        if (best) {
            focus_ = best;
            return;
        }
    }
}

void InputDevices::pressFocus(bool down) {
    const eng::vec2 screen{float(pw_), float(ph_)};
    eng::GameObject* target = down ? focus_ : focusPressed_;
    if (!target) return;
    // A press on a slider's middle would set it to half: its handle moves
    // with left and right instead.
    if (down && target->getComponent<eng::ui::Slider>()) return;
    auto* rt = target->getComponent<eng::ui::RectTransform>();
    eng::vec2 centre = rt ? rt->screenRect(screen).center() : screen * 0.5f;
    engine_.input().queuePointer({kFocusPointer, down ? eng::PointerAction::Down : eng::PointerAction::Up, centre, false});
    focusPressed_ = down ? target : nullptr;
    // An item of an open dropdown's list closes the list: the focus goes
    // back to the dropdown.
    if (!down && target->parent())
        if (auto* dd = target->parent()->getComponentInParent<eng::ui::Dropdown>()) focus_ = &dd->gameObject();
}

}  // namespace app
