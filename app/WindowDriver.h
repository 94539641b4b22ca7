#pragma once

#include <string>

#include "app/Window.h"
#include "app/scenario/FrameDriver.h"

namespace app {

// A scenario's frames in the window: each frame is 1/60 s (as headless, so
// a script plays the same), rendered and shown; screenshots are the window's.
class WindowDriver : public scenario::FrameDriver {
public:
    WindowDriver(GameSession& session, const WindowOptions& options);
    bool ok() const { return window_.ok(); }
    void frame() override;
    bool screenshot(const std::string& file) override;
    std::string screenshotProblem() const override { return problem_; }
    GameWindow& window() { return window_; }

private:
    GameWindow window_;
    std::string problem_;
};

}  // namespace app
