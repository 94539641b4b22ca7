#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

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
    // Which layers of MeshRenderer it draws (bit n: layer n): a driver's
    // view leaves out the coach's own shell around the eye.
    std::uint32_t cullMask = ~0u;

    // An inset (a mirror): never the picture itself, it is drawn over the
    // picture of `drawnWith` while that camera is the one shown, into
    // `rect` (fractions of the window: left, top, width, height), inside a
    // frame of frameWidth pixels.
    Camera* drawnWith = nullptr;
    vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool mirrored = false;  // left and right swapped, as a mirror shows them
    Color frameColor{0.08f, 0.08f, 0.1f, 1.0f};
    float frameWidth = 4.0f;
    float drawDistance = 0.0f;  // metres; 0: the quality level's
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
    // Insets never are.
    static Camera* main(Engine& engine);

protected:
    void activeChanged(bool on) override;

private:
    bool registered_ = false;
};

}  // namespace eng
