#pragma once

#include <deque>

#include "engine/core/Behaviour.h"

namespace eng {

// The screen-fader package: one full-screen overlay in a single colour,
// drawn over everything, whose opacity follows a queue of timed steps.
// Steps run one after another in the order queued, also across calls, and
// advance with game time (they stand still while the time scale is 0).
class ScreenFader : public Behaviour {
public:
    std::string_view className() const override { return "ScreenFader"; }

    // The scene's fader (the first active one), or nullptr.
    static ScreenFader* current(Engine& engine);

    void queueColor(Color c);
    void queueFadeTo(float opacity, double seconds);  // linear from the opacity at the step's start
    void queueWait(double seconds);
    void clearQueue() { steps_.clear(); }
    bool idle() const { return steps_.empty(); }

    float opacity = 0.0f;   // a setting of the scene's fader; the game assumes it starts clear
    Color color = Color::black();

    void update() override;
    void describe(Describer& d) override;

private:
    struct Step {
        enum class Kind { Color, Fade, Wait } kind;
        Color color;
        float target = 0.0f;
        double duration = 0.0;
        double elapsed = 0.0;
        float from = 0.0f;
        bool begun = false;
    };
    std::deque<Step> steps_;
};

}  // namespace eng
