#pragma once

#include "app/scenario/Extensions.h"

namespace app::scenario {

// `testground`: loads the driving test ground now.
// `teleport start|obstacle`: the driven bus, at rest and upright, at the
// start point (child LevelId - 1 of "StartPoints", or its last) or facing
// the nearest tagged solid, 0.3 m short of it; one frame.
// `bus.x|y|z|heading|tilt`: where the driven bus stands (read only).
// `driving.input`: the input path, "touch" or "axes" (settable).
void installDrivingScenarioCommands(Extensions& ext);

}  // namespace app::scenario
