#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace game {

class DriverIntent;

// The on-screen steering wheel. A pointer turns it by the change of its
// angle about the wheel's centre; released, it turns back to the centre at
// wheelReleasedSpeed and stops exactly there. Positive angles are
// clockwise on the screen, that is steering right.
//
// The other controls reach it through the level's DriverIntent: while no
// pointer holds it, a held turn (keys, a pad's stick, the steer buttons)
// turns it at turnSpeed and a lean (tilt) is followed at up to leanSpeed;
// with neither it turns back as a released wheel does.
class SteeringWheel : public eng::Behaviour {
public:
    std::string_view className() const override { return "SteeringWheel"; }

    eng::ui::Graphic* UI_Element = nullptr;
    eng::ui::RectTransform* rectT = nullptr;
    eng::vec2 centerPoint{0.0f};          // screen pixels
    float maximumSteeringAngle = 200.0f;  // degrees
    float wheelReleasedSpeed = 200.0f;    // degrees per second
    float wheelAngle = 0.0f;              // degrees
    float wheelPrevAngle = 0.0f;          // degrees
    bool wheelBeingHeld = false;
    float turnSpeed = 250.0f;  // degrees per second of a held turn at full rate
    float leanSpeed = 500.0f;  // degrees per second at most, following a lean
    DriverIntent* intent = nullptr;  // found at start on the bus list when not set

    float GetClampedValue() const;
    float GetAngle() const { return wheelAngle; }
    void PressEvent(const eng::ui::PointerEventData& data);
    void DragEvent(const eng::ui::PointerEventData& data);
    void ReleaseEvent(const eng::ui::PointerEventData& data);

    // Unsigned angle in degrees (0..180) between the screen's up and p - centerPoint.
    float pointerAngle(eng::vec2 p) const;

    void start() override;
    void fixedUpdate() override;
    void describe(eng::Describer& d) override;

private:
    void drag(eng::vec2 p);
    void findCentre();
    eng::vec2 centreScreen_{0.0f};  // the screen size centerPoint was found for
};

}  // namespace game
