#include "game/autopilot/Fingers.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Widgets.h"
#include "game/driving/SteeringWheel.h"

namespace game::autopilot {

namespace {
constexpr float kGripLow = 25.0f, kGripHigh = 155.0f;  // degrees: the right half, clear of the vertical
}

eng::vec2 screenCentre(eng::Engine& engine, const eng::GameObject& o) {
    auto* rt = o.getComponent<eng::ui::RectTransform>();
    return rt ? rt->screenRect(engine.input().screenSize()).center() : eng::vec2(0.0f);
}

void Finger::send(eng::PointerAction a, eng::vec2 at) {
    eng::PointerEvent e;
    e.pointerId = id_;
    e.action = a;
    e.position = at;
    e.isTouch = true;
    e.source = eng::InputSource::Script;
    engine_.input().queuePointer(e);
    at_ = at;
}

void Finger::press(eng::vec2 at) {
    if (down_) release();
    send(eng::PointerAction::Down, at);
    down_ = true;
}

void Finger::moveTo(eng::vec2 at) {
    if (down_ && at != at_) send(eng::PointerAction::Move, at);
}

void Finger::release() {
    if (!down_) return;
    send(eng::PointerAction::Up, at_);
    down_ = false;
}

void Finger::tap(eng::vec2 at) {
    press(at);
    release();
}

eng::vec2 WheelHand::gripPoint(const SteeringWheel& wheel, float gripDeg) const {
    float radius = 60.0f;
    if (wheel.rectT) {
        const eng::vec2 size = wheel.rectT->screenRect(engine_.input().screenSize()).size();
        radius = std::max(0.35f * std::min(size.x, size.y), 40.0f);  // well outside the wheel's dead zone
    }
    const float a = glm::radians(gripDeg);
    return wheel.centerPoint + radius * eng::vec2(std::sin(a), std::cos(a));
}

void WheelHand::turnTo(SteeringWheel& wheel, float angle, float maxStep) {
    if (!finger_.down()) {
        grip_ = 90.0f;
        finger_.press(gripPoint(wheel, grip_));
    }
    float left = std::clamp(angle - wheel.wheelAngle, -maxStep, maxStep);
    if (std::abs(left) < 0.05f) return;
    // On the right half the pointer's angle from the top grows clockwise,
    // and the wheel turns by its change; at the half's ends, let go and
    // grip again at the other end (no physics step runs in between).
    while (left != 0.0f) {
        const float next = grip_ + left;
        if (next > kGripHigh) {
            left = next - kGripHigh;
            finger_.moveTo(gripPoint(wheel, kGripHigh));
            grip_ = kGripLow;
            finger_.press(gripPoint(wheel, grip_));
        } else if (next < kGripLow) {
            left = next - kGripLow;
            finger_.moveTo(gripPoint(wheel, kGripLow));
            grip_ = kGripHigh;
            finger_.press(gripPoint(wheel, grip_));
        } else {
            grip_ = next;
            finger_.moveTo(gripPoint(wheel, grip_));
            left = 0.0f;
        }
    }
}

}  // namespace game::autopilot
