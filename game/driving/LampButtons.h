#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class VehicleManagerLocal;

// Lights the headlight and indicator buttons while their lamps are on, as
// a dashboard's tell-tales: each button's lit face (an overlay) is shown
// while the bus controls hold the lamp on; a lit indicator dims a little
// while its lamps blink dark.
class LampButtons : public eng::Behaviour {
public:
    std::string_view className() const override { return "LampButtons"; }

    VehicleManagerLocal* controls = nullptr;
    eng::GameObject* headLightsLit = nullptr;
    eng::GameObject* leftIndicatorLit = nullptr;
    eng::GameObject* rightIndicatorLit = nullptr;

    void lateUpdate() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
