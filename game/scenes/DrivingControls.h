#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class VehicleManagerLocal;
class DrivingKeys;

struct DrivingControlsRefs {
    eng::ui::Image* wheel = nullptr;  // every bus's SteeringWheel.UI_Element
    DrivingKeys* keys = nullptr;
};

// The nine on-screen driving controls as children 0..8 of the level's HUD
// canvas (the order HudBuilder names), wired to the bus controls: wheel,
// race and brake pedals, gear lever, engine button (its lit look and the
// engine-start hint are its children 0 and 1), headlights, indicators and
// the dial. The keyboard and a gamepad work them through DrivingKeys.
DrivingControlsRefs buildDrivingControls(eng::GameObject& canvas, VehicleManagerLocal& controls,
                                         eng::GameObject& busList);

}  // namespace game
