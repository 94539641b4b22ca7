#pragma once

#include <cstddef>

#include "engine/core/GameObject.h"
#include "game/level/BusTuning.h"

namespace game {

// Child positions under every bus; the scripts address them by index.
namespace buschild {
inline constexpr std::size_t Body = 0;              // the coach's boxes
inline constexpr std::size_t Wheels = 1;            // one child per wheel of the tuning
inline constexpr std::size_t Door = 2;              // animator bool "DoorOpen"
inline constexpr std::size_t DoorCamera = 3;        // camera, disabled
inline constexpr std::size_t PassengersCamera = 4;  // camera, disabled
inline constexpr std::size_t PassengerPath = 5;     // parent of the passengers' waypoints
inline constexpr std::size_t HeadLights = 6;
inline constexpr std::size_t BrakeLights = 7;
inline constexpr std::size_t ReverseLights = 8;
inline constexpr std::size_t Indicators = 9;        // child 0 left lamps, child 1 right lamps
}  // namespace buschild

// Builds bus busIndex under parent, active, at the parent's origin: the
// coach's model (models::buildCoach, whose sizes the tuning shares) and on
// the root the RigidBody, the VehicleController, the EngineAudio (disabled:
// the engine is off), the VehicleStandardInput and the SteeringWheel (its
// UI_Element is the scene's to set). The chassis is a solid box; a trigger
// box a little larger reports the bus's bumps to the root's behaviours.
// Lamp groups are hidden.
eng::GameObject& buildBus(eng::GameObject& parent, int busIndex, const BusTuning& tuning);

}  // namespace game
