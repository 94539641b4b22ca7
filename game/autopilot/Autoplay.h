#pragma once

// Demo and proof: plays a list of levels one after the other with the
// driver bot, from the mission panel to the results scene, and reports one
// line per level. Runs in the frame like the bot (step 1), so the headless
// loop and the window drive it alike.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace game::autopilot {

struct LevelResult {
    int level = 0;
    bool cleared = false;
    bool ended = false;           // false: the watchdog gave up on it
    float secondsUsed = 0;        // game seconds of the countdown used
    float limit = 0;              // the level's countdown
    float satisfaction = 0;
    std::optional<int> score;     // the results scene's total (cleared levels)
    int contacts = 0;
    int objective = 0;            // objective (from 1) the bot was on at the end
    int objectives = 0;           // how many the level has
    std::string botStatus;        // what the bot was doing at the end
};

// "level 3: cleared in 512.4 s of 600 s, satisfaction 115, score 14050, contacts 1"
std::string formatResult(const LevelResult& r);

struct AutoplayPlan {
    std::vector<int> levels;  // LevelIds, in order
    int bus = -1;             // garage slot to drive; -1: the stored choice
    unsigned seed = 0;        // 0: the bot's own style; else a varied one, the same for a seed
    bool trace = false;       // the bot logs what it does
};

class Autoplay : public eng::EngineSystem {
public:
    explicit Autoplay(eng::Engine& engine) : engine_(engine) {}

    // Switches the bot on and loads the first level.
    void start(AutoplayPlan plan);
    bool done() const { return running_ && next_ >= plan_.levels.size() && state_ == State::Between; }
    const std::vector<LevelResult>& results() const { return results_; }
    std::function<void(const LevelResult&)> onResult;

    // Game seconds past a level's countdown before the watchdog ends it.
    float watchdogGrace = 120.0f;

    void processInput() override;

private:
    enum class State { Between, Playing, Results };
    void loadNext();
    void finish(bool ended);  // notes the level's end as the bot saw it
    void emit();

    eng::Engine& engine_;
    AutoplayPlan plan_;
    std::size_t next_ = 0;
    bool running_ = false;
    State state_ = State::Between;
    LevelResult current_;
    std::vector<LevelResult> results_;
    double levelStart_ = 0, resultsSince_ = 0;
    int resultsFrames_ = 0;
    bool levelRan_ = false;
};

}  // namespace game::autopilot
