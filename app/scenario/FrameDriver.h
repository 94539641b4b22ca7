#pragma once

#include <string>

#include "app/GameSession.h"

namespace app::scenario {

// Thrown by a headless driver's frame() once SIGTERM, SIGINT or SIGHUP has
// come: the run stops after the frame it was in, as plain --headless does.
struct StopSignalled {};

// Runs the frames of a scenario: headless, or in a window that renders
// each frame and can take screenshots.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // One frame of the game (1/60 s of real time headless).
    virtual void frame() = 0;
    // Writes the next rendered frame to file as a PNG; false when that is
    // not possible here (screenshotProblem() says why).
    virtual bool screenshot(const std::string& file) = 0;
    virtual std::string screenshotProblem() const { return "screenshot is not available without a window"; }
};

// Fixed 1/60 s frames and no rendering; a signal to quit ends the run
// (StopSignalled) after the frame.
class HeadlessDriver : public FrameDriver {
public:
    explicit HeadlessDriver(GameSession& session) : session_(session) {}
    void frame() override;
    bool screenshot(const std::string&) override { return false; }

private:
    GameSession& session_;
};

}  // namespace app::scenario
