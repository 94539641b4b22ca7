#include "game/driving/DrivingKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/driving/DriverIntent.h"
#include "game/driving/InputPath.h"

namespace game {

using ET = eng::ui::EventTrigger::EventType;

namespace {
constexpr int kKeyPointer = -42;  // the keyboard's own pointer id, apart from mice and fingers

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

const DrivingKeys::KeyMap& DrivingKeys::keyMap() {
    static const KeyMap map{
        {"Up", "W", "Mouse Right"}, {"Down", "S", "Space"}, {"Left", "A"}, {"Right", "D"}, {"E"},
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

void DrivingKeys::pedal(eng::ui::EventTrigger* t, bool& held, bool want) {
    if (held == want) return;
    if (want && (!t || !t->isActiveAndEnabled())) return;  // nothing to press
    held = want;
    // A finger or the mouse holding the pedal already pressed it, and lets
    // go of it itself.
    if (!t || pointerHolds(t->gameObject())) return;
    eng::ui::PointerEventData data;
    data.pointerId = kKeyPointer;
    data.position = data.pressPosition = centreOf(engine(), t->gameObject());
    // A release always goes out, so a pedal hidden meanwhile is not left held.
    t->fire(want ? ET::PointerDown : ET::PointerUp, data);
}

bool DrivingKeys::pointerHolds(const eng::GameObject& o) const {
    auto* pd = engine().findSystem<eng::ui::PointerDispatcher>();
    if (!pd) return false;
    for (const auto& [id, h] : pd->held())
        if (h.pressed == &o || h.dragTarget == &o) return true;
    return false;
}

void DrivingKeys::steer(float dir) {
    // As a finger cannot reach a hidden wheel (a cut-scene), nor do the keys.
    if (steering && !steering->activeInHierarchy()) dir = 0.0f;
    if (intent) intent->setTurn(DriverIntent::Source::Keys, dir);
}

void DrivingKeys::describe(eng::Describer& d) {
    d.field("racePedal", racePedal);
    d.field("brakePedal", brakePedal);
    d.field("engineButton", engineButton);
    d.field("gearButton", gearButton);
    d.field("headLightsButton", headLightsButton);
    d.field("leftIndicatorButton", leftIndicatorButton);
    d.field("rightIndicatorButton", rightIndicatorButton);
    d.field("intent", intent);
    d.field("steering", steering);
}

}  // namespace game
