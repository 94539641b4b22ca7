#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace eng {
class VehicleController;
}

namespace game {

// The driven bus's road speed in whole km/h, either way, on the HUD beside
// the rpm dial.
class SpeedReadout : public eng::Behaviour {
public:
    std::string_view className() const override { return "SpeedReadout"; }

    eng::GameObject* busses = nullptr;  // the bus list; the stored "BusSelected" picks the bus
    eng::ui::Text* text = nullptr;

    // "0", "42": m/s to whole km/h, rounded.
    static std::string kmh(float metresPerSecond);

    void start() override;
    void update() override;
    void describe(eng::Describer& d) override;

private:
    eng::VehicleController* car_ = nullptr;
};

}  // namespace game
