/*
 * Checks for a quit signal before each fixed-length step, never in the middle.
 */
#include "app/Headless.h"
#include "app/QuitSignal.h"
#include "app/scenario/FrameDriver.h"

namespace app::scenario {

void HeadlessDriver::frame() {
    if (QuitSignal::received()) throw StopSignalled{};
    session_.frame(kHeadlessFrame);
}

}  // namespace app::scenario
