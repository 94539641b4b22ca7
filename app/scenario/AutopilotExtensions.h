#pragma once

#include "app/scenario/Extensions.h"

namespace app::scenario {

// `autopilot on|off`: the driver bot plays the level scene (or stops and
// lets go of the controls). Targets, read only: autopilot.on,
// autopilot.handedBack (the player's input switched it off),
// autopilot.status (what it does, in words), autopilot.objective (the one
// it is on, from 1), autopilot.contacts (obstacles touched on this level).
void installAutopilotCommands(Extensions& ext);

}  // namespace app::scenario
