#pragma once

#include "app/scenario/Extensions.h"

namespace app::scenario {

// `testground`: loads the driving test ground now.
// `bus.x|y|z|heading|tilt`: where the driven bus stands (read only).
// `driving.input`: the input path, "touch" or "axes" (settable).
void installDrivingScenarioCommands(Extensions& ext);

}  // namespace app::scenario
