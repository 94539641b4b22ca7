#pragma once

#include "app/scenario/Extensions.h"

namespace app::scenario {

// `testground`: loads the driving test ground now.
// `bus.speed|x|y|z|heading|tilt`: the driven bus, in the level scene or
// the test ground (read only).
// `driving.input`: the input path, "touch" or "axes" (settable).
void installDrivingScenarioCommands(Extensions& ext);

}  // namespace app::scenario
