/*
 * Keeps one wheel angle and moves it from several sources. Pointer events on the wheel image go
 * through start()'s triggers to PressEvent, drag() and ReleaseEvent, which change wheelAngle
 * directly. fixedUpdate() moves it for a held turn, a lean or the return to centre, but only while
 * no pointer holds the wheel, and then draws the result. start() has to run first, as it finds the
 * image's rectangle and the wheel's centre.
 */
#include "game/driving/SteeringWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/driving/DriverIntent.h"

namespace game {

using eng::vec2;
using ET = eng::ui::EventTrigger::EventType;

float SteeringWheel::GetClampedValue() const {
    // A zero maximum would divide by zero. Otherwise -50° of 200° gives -0.25.
    if (maximumSteeringAngle == 0.0f) return 0.0f;
    return std::clamp(wheelAngle / maximumSteeringAngle, -1.0f, 1.0f);
}

float SteeringWheel::pointerAngle(vec2 p) const {
    const vec2 up(0.0f, 1.0f);
    const vec2 to = p - centerPoint;
    const float len = glm::length(to);
    // A pointer right on the centre has no direction, and dividing by its length would give a NaN
    // that then sticks in wheelAngle.
    if (len < 1e-5f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(up, to) / len, -1.0f, 1.0f)));
}

void SteeringWheel::start() {
    if (!intent)
        if (eng::GameObject* list = gameObject().parent()) intent = list->getComponent<DriverIntent>();
    if (!UI_Element) {
        engine().log().engine("driving", "SteeringWheel on \"" + gameObject().name() + "\" has no wheel image");
        return;
    }
    eng::GameObject& image = UI_Element->gameObject();
    rectT = image.getComponent<eng::ui::RectTransform>();
    auto* trigger = image.getComponent<eng::ui::EventTrigger>();
    if (!trigger) trigger = &image.addComponent<eng::ui::EventTrigger>();
    trigger->add(ET::PointerDown, {this, "PressEvent"}, [this](const eng::ui::PointerEventData& e) { PressEvent(e); });
    trigger->add(ET::Drag, {this, "DragEvent"}, [this](const eng::ui::PointerEventData& e) { DragEvent(e); });
    trigger->add(ET::PointerUp, {this, "ReleaseEvent"}, [this](const eng::ui::PointerEventData& e) { ReleaseEvent(e); });
    findCentre();
}

void SteeringWheel::findCentre() {
    if (!rectT) return;
    centreScreen_ = engine().input().screenSize();
    vec2 c[4];
    rectT->screenCorners(centreScreen_, c);
    // The midpoint between corners 0 and 2: 100 and 300 on an axis give 200.
    centerPoint = vec2(c[0].x + (c[2].x - c[0].x) * 0.5f, c[2].y - (c[2].y - c[0].y) * 0.5f);
}

void SteeringWheel::PressEvent(const eng::ui::PointerEventData& data) {
    // A window that was resized moved the wheel: a new grip finds its centre
    // again (a phone's screen never changes, a desktop window does).
    if (rectT && engine().input().screenSize() != centreScreen_) findCentre();
    wheelBeingHeld = true;
    // The grip's own angle is the starting point, so the wheel doesn't jump to the pointer; only
    // later movement turns it.
    wheelPrevAngle = pointerAngle(data.position);
}

void SteeringWheel::drag(vec2 p) {
    const float a = pointerAngle(p);
    // Near the centre a few pixels swing the angle widely, so moves within 20 pixels don't turn
    // the wheel. wheelPrevAngle still follows below, so coming out of that circle adds no
    // stored-up jump.
    if (glm::distance(p, centerPoint) > 20.0f) {
        const float d = a - wheelPrevAngle;
        // The angle is unsigned, so its sign of change depends on the side. Clockwise on the
        // right, 80° to 90° adds 10; clockwise on the left, 90° to 80° gives d = -10, and
        // subtracting it adds 10 as well.
        if (p.x > centerPoint.x) wheelAngle += d;
        else wheelAngle -= d;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    wheelPrevAngle = a;
}

void SteeringWheel::DragEvent(const eng::ui::PointerEventData& data) { drag(data.position); }

void SteeringWheel::ReleaseEvent(const eng::ui::PointerEventData& data) {
    // The last stretch between the final drag event and the release still counts, so it is applied
    // before the grip ends.
    drag(data.position);
    wheelBeingHeld = false;
}

void SteeringWheel::fixedUpdate() {
    const float turn = intent ? intent->turn() : 0.0f;
    const std::optional<float> lean = intent ? intent->lean() : std::nullopt;
    const double dt = eng::Engine::kFixedStep;
    // The order of the branches is the priority: pointer, held turn, lean, return to centre. A
    // held turn therefore overrides a lean, and a lean of 0 is still followed, at leanSpeed.
    if (wheelBeingHeld) {
        // The pointer has it.
    } else if (turn != 0.0f) {
        // A full turn at 250 °/s adds 5° in a step of 0.02 s.
        wheelAngle = std::clamp(wheelAngle + float(double(turn) * turnSpeed * dt), -maximumSteeringAngle,
                                maximumSteeringAngle);
    } else if (lean) {
        const float want = *lean * maximumSteeringAngle;
        const float most = float(double(leanSpeed) * dt);
        // Closes the gap by one step at most: a lean of 0.5 wants 100°, and from 0° at 500 °/s the
        // wheel gets there in ten steps of 10°.
        wheelAngle += std::clamp(want - wheelAngle, -most, most);
    } else if (wheelAngle != 0.0f) {
        // In double: 200 °/s over 0.02 s is exactly 4°, so a wheel lands on 0.
        const float r = float(double(wheelReleasedSpeed) * dt);
        // A step longer than the remaining angle ends on 0. With 3° left and a 4° step,
        // subtracting would give -1° and the wheel would swing about the centre.
        if (std::abs(r) > std::abs(wheelAngle)) wheelAngle = 0.0f;
        else wheelAngle += wheelAngle > 0.0f ? -r : r;
    }
    // Negated because a positive z rotation is anticlockwise, while wheelAngle counts clockwise as
    // positive.
    if (rectT) rectT->gameObject().transform().setLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
}

namespace {
// A pointer position for the described operations: "X Y" in screen pixels.
bool pointAt(const eng::Value& v, eng::ui::PointerEventData& out) {
    // Takes only a string with two leading numbers; for any other value the operations below do
    // nothing.
    const auto* text = std::get_if<std::string>(&v);
    return text && std::sscanf(text->c_str(), "%f %f", &out.position.x, &out.position.y) == 2;
}
}  // namespace

void SteeringWheel::describe(eng::Describer& d) {
    d.field("UI_Element", UI_Element);
    d.field("rectT", rectT);
    d.field("centerPoint", centerPoint);
    d.field("maximumSteeringAngle", maximumSteeringAngle);
    d.field("wheelReleasedSpeed", wheelReleasedSpeed);
    d.field("wheelAngle", wheelAngle);
    d.field("wheelPrevAngle", wheelPrevAngle);
    d.field("wheelBeingHeld", wheelBeingHeld);
    d.field("turnSpeed", turnSpeed);
    d.field("leanSpeed", leanSpeed);
    d.field("intent", intent);
    d.op("PressEvent", [this](const eng::Value& v) {
        eng::ui::PointerEventData e;
        if (pointAt(v, e)) PressEvent(e);
    });
    d.op("DragEvent", [this](const eng::Value& v) {
        eng::ui::PointerEventData e;
        if (pointAt(v, e)) DragEvent(e);
    });
    d.op("ReleaseEvent", [this](const eng::Value& v) {
        eng::ui::PointerEventData e;
        if (pointAt(v, e)) ReleaseEvent(e);
    });
}

}  // namespace game
