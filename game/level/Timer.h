#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The level's countdown: set from the level time table when the scene
// starts, run down every physics step while the level runs, drawn as a
// shrinking bar; raises timesup at zero.
class Timer : public eng::Behaviour {
public:
    std::string_view className() const override { return "Timer"; }

    float timeDivider = 0.0f;             // the level's full time, seconds
    eng::ui::Image* timeFilled = nullptr;  // the time bar

    void start() override;
    void fixedUpdate() override;

    // Sets GameConstantLocal::timer from the table; other levels leave it.
    void levelTimer();
    // Seconds for a level of the table (levels 1 to 20), else nothing.
    static std::optional<float> levelTime(int levelId);

    void describe(eng::Describer& d) override;
};

}  // namespace game
