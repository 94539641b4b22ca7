#pragma once

#include <array>
#include <optional>

#include "engine/core/Behaviour.h"

namespace game {

// What the driver asks of the steering, whichever control it comes by.
// A finger or the mouse on the on-screen wheel grips the wheel itself; every
// other control writes its own slot here as it changes: the keys and a
// pad's stick, the steer buttons, tilt. At each physics step the bus's
// SteeringWheel turns by what is asked under its own rules (a held turn at
// its steady rate, a lean followed, else back to the centre), and the bus's
// VehicleStandardInput reads the wheel, as it reads the pedal states the
// bus controls set. So every control ends in the same two places.
//
// One per level, on the bus list (the object of VehicleManagerLocal).
class DriverIntent : public eng::Behaviour {
public:
    std::string_view className() const override { return "DriverIntent"; }

    enum class Source { Keys, Buttons, Count };

    // A held turn: -1 (full rate to the left) .. 1 (to the right); 0 lets go.
    void setTurn(Source source, float amount);
    // A turn for the wheel to follow, -1 (full lock left) .. 1, or none.
    void setLean(std::optional<float> share);

    // The held turns together, -1 .. 1.
    float turn() const;
    std::optional<float> lean() const { return lean_; }

    void describe(eng::Describer& d) override;

private:
    std::array<float, std::size_t(Source::Count)> turns_{};
    std::optional<float> lean_;
    float turnView_ = 0.0f, leanView_ = 0.0f;
};

}  // namespace game
