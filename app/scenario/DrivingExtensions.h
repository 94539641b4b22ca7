#pragma once

#include "app/scenario/Extensions.h"

namespace app::scenario {

// `testground`: loads the driving test ground now.
// `teleport start|obstacle`: puts the selected bus at the start point or
// in front of the nearest obstacle, at rest.
void installDrivingScenarioCommands(Extensions& ext);

}  // namespace app::scenario
