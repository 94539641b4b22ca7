#pragma once

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class DriverIntent;
class DrivingKeys;
class LampButtons;
class SpeedoMeter;
class SteerButtons;
class SteeringFace;
class VehicleManagerLocal;

// Child positions of the driving controls under the HUD canvas.
namespace drivingcontrol {
inline constexpr std::size_t Steering = 0;        // SteeringFace: child 0 the wheel, 1 the steer buttons, 2 the tilt mark
inline constexpr std::size_t Wheel = Steering;
inline constexpr std::size_t RacePedal = 1;       // EventTrigger: down onRaceDown, up onRaceUp
inline constexpr std::size_t BrakePedal = 2;      // EventTrigger: down onBrakeDown, up onBrakeUp
inline constexpr std::size_t GearLever = 3;       // Button Motion; child 0 forward look, 1 reverse; animator "GearUp"
inline constexpr std::size_t EngineButton = 4;    // Button onClickEngineStartStop; child 0 running image, 1 hint
inline constexpr std::size_t HeadLights = 5;      // Button onClickHeadLights
inline constexpr std::size_t LeftIndicator = 6;   // Button onClickTurnLeftIndicator
inline constexpr std::size_t RightIndicator = 7;  // Button onClickTurnRightIndicator
inline constexpr std::size_t Dial = 8;            // SpeedoMeter: child 0 needle, 1 gear text, 2 unit text
inline constexpr std::size_t Count = 9;
// Under Steering:
inline constexpr std::size_t WheelImage = 0;      // Image; the buses' SteeringWheel registers on it
inline constexpr std::size_t SteerButtonsGroup = 1;  // SteerButtons: child 0 left (onLeftDown/Up), 1 right
inline constexpr std::size_t TiltMark = 2;
}  // namespace drivingcontrol

struct DrivingControlsRefs {
    eng::ui::Image* wheel = nullptr;  // every bus's SteeringWheel.UI_Element
    SteeringFace* face = nullptr;
    SteerButtons* steerButtons = nullptr;
    DriverIntent* intent = nullptr;  // on the bus list
    eng::ui::EventTrigger* racePedal = nullptr;
    eng::ui::EventTrigger* brakePedal = nullptr;
    eng::ui::Button* gearLever = nullptr;
    eng::ui::Button* engineButton = nullptr;
    eng::ui::Button* headLights = nullptr;
    eng::ui::Button* leftIndicator = nullptr;
    eng::ui::Button* rightIndicator = nullptr;
    SpeedoMeter* dial = nullptr;
    eng::ui::Text* speed = nullptr;  // km/h beside the dial
    DrivingKeys* keys = nullptr;  // on the canvas
    LampButtons* lamps = nullptr;  // on the canvas
};

// Makes the nine driving controls as children 0..8 of canvas (order above)
// and binds them to controls, the VehicleManagerLocal on busList, whose
// scene fields it sets (hint, engine image, gear lever; the two sounds
// when the scene gave none, on a root object "Driving Sounds" that no
// cut-scene hides). busList gets the level's DriverIntent. The buses
// already under busList get the wheel image as their
// SteeringWheel.UI_Element; buses built later need it set.
DrivingControlsRefs buildDrivingControls(eng::GameObject& canvas, VehicleManagerLocal& controls,
                                         eng::GameObject& busList);

}  // namespace game
