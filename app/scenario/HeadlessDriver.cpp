/*
 * Hands the session the same constant time step on each call.
 */
#include "app/Headless.h"
#include "app/scenario/FrameDriver.h"

namespace app::scenario {

void HeadlessDriver::frame() { session_.frame(kHeadlessFrame); }

}  // namespace app::scenario
