#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

// On the tilt face of the control-type button: shows its note ("no motion
// sensor: steers with buttons") while the device has no motion sensor,
// and hides it once one comes (a pad with one plugged in).
class SensorNote : public eng::Behaviour {
public:
    std::string_view className() const override { return "SensorNote"; }

    eng::GameObject* note = nullptr;

    void update() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
