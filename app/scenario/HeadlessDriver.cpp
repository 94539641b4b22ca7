#include "app/Headless.h"
#include "app/scenario/FrameDriver.h"

namespace app::scenario {

void HeadlessDriver::frame() { session_.engine().frame(kHeadlessFrame); }

}  // namespace app::scenario
