#pragma once

#include "engine/core/Component.h"

namespace eng {

// A view into the world from its object's transform (looking along -Z).
// The renderer draws with the enabled camera of the highest depth; the
// scripts switch cut-scene cameras by enabling and disabling them.
class Camera : public Component {
public:
    std::string_view className() const override { return "Camera"; }
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;     // metres
    float farPlane = 1500.0f;   // metres
    int depth = 0;              // higher wins when several are enabled
    void describe(Describer& d) override {
        d.field("fieldOfView", fieldOfView);
        d.field("depth", depth);
    }
    ~Camera() override;

    // The vertical field of view in radians on a screen of this aspect
    // (width / height). Narrower than 16:9 the view grows taller instead of
    // losing its sides, as the UI keeps its width: a 4:3 or an upright
    // window still sees the whole coach on the garage stand.
    float verticalFov(float aspect) const;

    // The enabled, active camera of the highest depth across the active and
    // persistent scenes (on equal depth, the one enabled last), or nullptr.
    static Camera* main(Engine& engine);

protected:
    void activeChanged(bool on) override;

private:
    bool registered_ = false;
};

}  // namespace eng
