#include "app/WindowDriver.h"

#include "app/Headless.h"

namespace app {

namespace {
WindowOptions scripted(WindowOptions o) {
    o.movies = false;
    o.pauseOnFocusLoss = false;
    return o;
}
}  // namespace

WindowDriver::WindowDriver(GameSession& session, const WindowOptions& options) : window_(session, scripted(options)) {}

void WindowDriver::frame() {
    // A closed window ends nothing here: the script decides when the run ends.
    window_.frame(kHeadlessFrame);
}

bool WindowDriver::screenshot(const std::string& file) {
    if (!window_.ok()) {
        problem_ = "the window could not be opened";
        return false;
    }
    if (window_.saveScreenshot(file)) return true;
    problem_ = "cannot write the screenshot " + file;
    return false;
}

}  // namespace app
