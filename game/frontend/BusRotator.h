#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Turns a garage bus on its stand: by itself while isRotation, and under
// the player's finger, which stops the turning by itself.
class BusRotator : public eng::Behaviour {
public:
    std::string_view className() const override { return "BusRotator"; }

    bool isRotation = false;

    static constexpr float kSelfTurnDegrees = -90.0f * 0.25f;  // per second about the bus's own vertical axis
    static constexpr float kDragDegreesPerPixel = -1.5f;       // about the world's vertical axis

    void start() override;
    void update() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
