/*
 * Lets the keyboard work the on-screen driving controls. Each frame update() turns fresh key
 * presses into button clicks, then held keys and the input axes into pointer events on the pedals
 * and the wheel. raceHeld_, brakeHeld_ and wheelHeld_ remember what the keys hold, so Down and Up
 * events go out in pairs. The wheel is turned by dragging a pretend hand, whose place on the rim
 * is grip_, round its centre.
 */
#include "game/driving/DrivingKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/driving/InputPath.h"

namespace game {

using ET = eng::ui::EventTrigger::EventType;

namespace {
constexpr int kKeyPointer = -42;  // the keyboard's own pointer id, apart from mice and fingers
constexpr float kGripLow = 20.0f, kGripHigh = 160.0f;  // the hand stays on the wheel's right half

bool anyHeld(const eng::Input& in, const std::vector<std::string>& keys) {
    return in.anyKeyHeld() &&
           std::any_of(keys.begin(), keys.end(), [&in](const std::string& k) { return in.getKey(k); });
}
bool anyDown(const eng::Input& in, const std::vector<std::string>& keys) {
    return in.anyKeyDown() &&
           std::any_of(keys.begin(), keys.end(), [&in](const std::string& k) { return in.getKeyDown(k); });
}
eng::vec2 centreOf(eng::Engine& e, const eng::GameObject& o) {
    auto* rt = o.getComponent<eng::ui::RectTransform>();
    return rt ? rt->screenRect(e.input().screenSize()).center() : eng::vec2(0.0f);
}
}  // namespace

// The lists are matched to KeyMap's fields by position, so their order must follow the struct.
const DrivingKeys::KeyMap& DrivingKeys::keyMap() {
    static const KeyMap map{
        {"Up", "W"}, {"Down", "S", "Space"}, {"Left", "A"}, {"Right", "D"}, {"E"},
        {"R", "G"},  {"L"},                  {"Q", "Z"},    {"C", "X"}, {"Escape", "P"},
    };
    return map;
}

void DrivingKeys::update() {
    const eng::Input& in = engine().input();
    const KeyMap& m = keyMap();
    if (in.anyKeyDown()) {
        // A key works its button as a finger would: not where a panel covers
        // it (the pause menu, the objectives card, the house ad as the level
        // is left).
        auto* pd = engine().findSystem<eng::ui::PointerDispatcher>();
        auto click = [&](eng::ui::Button* b, const std::vector<std::string>& keys) {
            if (!b || !b->isActiveAndEnabled() || !anyDown(in, keys)) return;
            if (!pd || pd->reachable(b->gameObject(), in.screenSize())) b->click();
        };
        click(engineButton, m.engine);
        click(gearButton, m.gear);
        click(headLightsButton, m.lights);
        click(leftIndicatorButton, m.leftIndicator);
        click(rightIndicatorButton, m.rightIndicator);
        // One key both ways: Resume while the pause menu is up, else pause.
        if (resumeButton && resumeButton->isActiveAndEnabled()) click(resumeButton, m.pause);
        else click(pauseButton, m.pause);
    }

    // Outside touch input the keys still click buttons, but the pedals and wheel are let go and
    // left alone.
    if (!InputPath::isTouch()) {
        onDisable();
        return;
    }
    const float vertical = in.getAxis("Vertical");
    pedal(racePedal, raceHeld_, anyHeld(in, m.race) || vertical > 0.5f);
    pedal(brakePedal, brakeHeld_, anyHeld(in, m.brake) || vertical < -0.5f);

    // Left and right together cancel out, and the axis is added on top. Right held with the axis
    // at -0.9 gives 0.1, which falls under the 0.2 threshold and counts as no steering.
    float dir = (anyHeld(in, m.right) ? 1.0f : 0.0f) - (anyHeld(in, m.left) ? 1.0f : 0.0f) + in.getAxis("Horizontal");
    dir = std::clamp(dir, -1.0f, 1.0f);
    if (std::abs(dir) < 0.2f) dir = 0.0f;
    steer(dir);
}

// Also called by update() on every frame without touch input, which is harmless: with nothing
// held, these calls send no events.
void DrivingKeys::onDisable() {
    pedal(racePedal, raceHeld_, false);
    pedal(brakePedal, brakeHeld_, false);
    steer(0.0f);
}

// Sends an event only when the state changes. If the pedal cannot be pressed yet, held stays
// false, so a key kept down presses it on the first frame it becomes active.
void DrivingKeys::pedal(eng::ui::EventTrigger* t, bool& held, bool want) {
    if (held == want) return;
    if (want && (!t || !t->isActiveAndEnabled())) return;  // nothing to press
    held = want;
    if (!t) return;
    eng::ui::PointerEventData data;
    data.pointerId = kKeyPointer;
    data.position = data.pressPosition = centreOf(engine(), t->gameObject());
    // A release always goes out, so a pedal hidden meanwhile is not left held.
    t->fire(want ? ET::PointerDown : ET::PointerUp, data);
}

// Angles run clockwise from the top, so 90 is the right-hand side. The radius is 35% of the
// image's shorter side but at least 40 pixels: 70 for a 300 by 200 image, 40 for one 100 wide.
// wheelImage must not be null here; wheelEvent() checks it first.
eng::vec2 DrivingKeys::wheelPoint(float angleDeg) const {
    auto* rt = wheelImage->getComponent<eng::ui::RectTransform>();
    eng::ui::Rect r = rt ? rt->screenRect(engine().input().screenSize()) : eng::ui::Rect{};
    const float radius = std::max(0.35f * std::min(r.size().x, r.size().y), 40.0f);
    const float a = glm::radians(angleDeg);
    return r.center() + radius * eng::vec2(std::sin(a), std::cos(a));
}

void DrivingKeys::wheelEvent(int type, float angleDeg) {
    auto* t = wheelImage ? wheelImage->getComponent<eng::ui::EventTrigger>() : nullptr;
    if (!t) return;
    eng::ui::PointerEventData data;
    data.pointerId = kKeyPointer;
    data.position = data.pressPosition = wheelPoint(angleDeg);
    t->fire(ET(type), data);
}

// Looks at both the pressed object and the drag target, so a finger or mouse already working the
// wheel is noticed either way.
bool DrivingKeys::pointerOnWheel() const {
    auto* pd = engine().findSystem<eng::ui::PointerDispatcher>();
    if (!pd || !wheelImage) return false;
    for (const auto& [id, h] : pd->held())
        if (h.pressed == wheelImage || h.dragTarget == wheelImage) return true;
    return false;
}

// The keys do not take a wheel that another pointer holds, but once they have it that test is
// skipped. When the direction drops to zero the hand lets go, with the Up event sent at its last
// grip.
void DrivingKeys::steer(float dir) {
    if (dir == 0.0f || !wheelImage || (!wheelHeld_ && pointerOnWheel())) {
        if (wheelHeld_) {
            wheelEvent(int(ET::PointerUp), grip_);
            wheelHeld_ = false;
        }
        return;
    }
    if (!wheelHeld_) {
        if (!wheelImage->activeInHierarchy()) return;
        grip_ = 90.0f;
        wheelEvent(int(ET::PointerDown), grip_);
        wheelHeld_ = true;
    }
    // Degrees to turn this frame: a wheelTurnRate of 200 over 0.02 s gives 4 at full steering.
    float left = dir * wheelTurnRate * float(engine().deltaTime());
    // Hand over hand: at the edge of the right half, let go and grip again
    // at the other end (no physics step runs in between, so the wheel
    // does not spring back).
    while (left != 0.0f) {
        const float next = grip_ + left;
        // With the grip at 158 and 5 degrees to go, the hand drags 2 to 160, lets go, grips at 20
        // and drags the other 3 to 23. The regrip itself must not turn the wheel, hence the Up and
        // Down around the jump.
        if (next > kGripHigh) {
            left = next - kGripHigh;
            wheelEvent(int(ET::Drag), kGripHigh);
            wheelEvent(int(ET::PointerUp), kGripHigh);
            grip_ = kGripLow;
            wheelEvent(int(ET::PointerDown), grip_);
        } else if (next < kGripLow) {
            // The same to the left, where left is negative: from 22 with -5 to go, 2 degrees bring
            // it to 20 and the remaining -3 run from 160 to 157.
            left = next - kGripLow;
            wheelEvent(int(ET::Drag), kGripLow);
            wheelEvent(int(ET::PointerUp), kGripLow);
            grip_ = kGripHigh;
            wheelEvent(int(ET::PointerDown), grip_);
        } else {
            grip_ = next;
            wheelEvent(int(ET::Drag), grip_);
            left = 0.0f;
        }
    }
}

void DrivingKeys::describe(eng::Describer& d) {
    d.field("racePedal", racePedal);
    d.field("brakePedal", brakePedal);
    d.field("engineButton", engineButton);
    d.field("gearButton", gearButton);
    d.field("headLightsButton", headLightsButton);
    d.field("leftIndicatorButton", leftIndicatorButton);
    d.field("rightIndicatorButton", rightIndicatorButton);
    d.field("wheelImage", wheelImage);
    d.field("wheelTurnRate", wheelTurnRate);
}

}  // namespace game
