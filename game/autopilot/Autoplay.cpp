/*
 * Plays a list of levels through a state machine stepped once a frame. Between loads the next
 * level, Playing waits for its end or for the watchdog, and Results waits for the results scene to
 * supply the score before emit() returns to Between. The level reports its end through the shared
 * flags of GameConstantLocal, and current_ gathers one level's figures until emit() stores them.
 */
#include "game/autopilot/Autoplay.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/KeyStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/frontend/GameOVer.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/level/Timer.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game::autopilot {

using G = GameConstantLocal;

std::string formatResult(const LevelResult& r) {
    char head[160];
    std::snprintf(head, sizeof head, "level %d: %s in %.1f s of %.0f s, satisfaction %.0f, score ", r.level,
                  r.cleared ? "cleared" : !r.ended ? "not finished" : "time up", r.secondsUsed, r.limit,
                  r.satisfaction);
    std::string line = head;
    line += r.score ? std::to_string(*r.score) : std::string("-");
    line += ", contacts " + std::to_string(r.contacts);
    if (!r.cleared)
        line += " (stuck at objective " + std::to_string(r.objective) + " of " + std::to_string(r.objectives) + ": " +
                r.botStatus + ")";
    return line;
}

namespace {
// A varied but repeatable driving style for a seed.
BotSettings styleFor(unsigned seed) {
    BotSettings s;
    if (seed == 0) return s;
    std::uint32_t x = seed * 2654435761u + 1013904223u;
    // An xorshift step: each call changes x and yields a multiple of 0.0001 from 0 to 0.9999. The
    // order of the calls below is therefore part of what a seed means.
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return float(x % 10000u) / 10000.0f;
    };
    // The factor runs from 0.85 to just under 1.15; a draw of 0.5 leaves the speed as it was.
    s.style.cruiseSpeed *= 0.85f + 0.3f * next();
    s.style.cornerAccel *= 0.85f + 0.3f * next();
    s.standAhead += 2.0f * next() - 1.0f;
    return s;
}
}  // namespace

void Autoplay::start(AutoplayPlan plan) {
    plan_ = std::move(plan);
    next_ = 0;
    results_.clear();
    running_ = true;
    state_ = State::Between;
    Autopilot& pilot = engine_.system<Autopilot>();
    BotSettings style = styleFor(plan_.seed);
    style.trace = plan_.trace;
    pilot.setSettings(style);
    // Comes after setSettings(), so that a bot made here starts with this style. Switching on also
    // empties handedBack(), which processInput() would otherwise take as the sign to stop.
    pilot.setEnabled(true);
    loadNext();
}

void Autoplay::loadNext() {
    // Leaves the state at Between with the list used up, which is what done() tests.
    if (next_ >= plan_.levels.size()) return;
    const int level = plan_.levels[next_++];
    G::LevelId = level;
    if (plan_.bus >= 0) engine_.store().setInt(keys::BusSelected, plan_.bus);
    current_ = LevelResult{};
    current_.level = level;
    // A level without a known time gets limit 0, so the watchdog then allows it watchdogGrace
    // seconds alone.
    current_.limit = Timer::levelTime(level).value_or(0.0f);
    levelStart_ = engine_.time();
    resultsFrames_ = 0;
    levelRan_ = false;
    state_ = State::Playing;
    // As the garage does: the level scene stands right after it.
    engine_.loadScene(engine_.buildIndexOf(scenes::VehicleSelection) + 1);
}

void Autoplay::finish(bool ended) {
    current_.ended = ended;
    current_.cleared = ended && G::LevelCleared && !G::timesup;
    // A limit of 600 with 87.6 left gives 512.4 s used; a countdown below zero counts as the whole
    // limit.
    current_.secondsUsed = current_.limit - std::max(0.0f, G::timer);
    current_.satisfaction = G::passengersSatisfactionInt;
    const Autopilot& pilot = engine_.system<Autopilot>();
    if (const DriverBot* bot = pilot.bot()) {
        current_.contacts = bot->contacts();
        // The bot counts objectives from 0, the result from 1.
        current_.objective = bot->objective() + 1;
        current_.botStatus = bot->status();
    }
    if (auto* gp = engine_.findObjectOfType<GamePlay>(); gp && gp->targetObjectiveScript)
        current_.objectives = gp->targetObjectiveScript->childrenCount;
}

// Going back to Between makes the next frame load the following level, if there is one.
void Autoplay::emit() {
    results_.push_back(current_);
    if (onResult) onResult(current_);
    state_ = State::Between;
}

void Autoplay::processInput() {
    if (!running_) return;
    if (!engine_.system<Autopilot>().handedBack().empty()) {
        running_ = false;  // the player plays on
        return;
    }
    switch (state_) {
    case State::Between:
        loadNext();
        break;
    case State::Playing: {
        const bool inLevel = engine_.hasActiveScene() && engine_.activeScene().name() == scenes::LevelListName;
        // The flags still hold the last level's end until this one's set-up
        // runs; only an end after the level ran counts.
        if (inLevel && !G::isEnd) levelRan_ = true;
        if (inLevel && levelRan_ && G::isEnd && (G::LevelCleared || G::timesup)) {
            finish(true);
            state_ = State::Results;
            resultsSince_ = engine_.time();
        } else if (engine_.time() - levelStart_ > double(current_.limit + watchdogGrace)) {
            // The watchdog: with a limit of 600 and a grace of 120 it gives up after 720 s. It
            // emits at once and skips Results, so such a level has no score.
            finish(false);
            emit();
        }
        break;
    }
    case State::Results:
        if (engine_.hasActiveScene() && engine_.activeScene().name() == scenes::GameOver) {
            // Its start has run once it has had a frame.
            if (++resultsFrames_ < 2) break;
            // For a level lost on time the score stays empty, and formatResult() prints "-".
            if (auto* go = engine_.findObjectOfType<GameOVer>(); go && current_.cleared) current_.score = go->totalValue();
            emit();
        } else if (engine_.time() - resultsSince_ > 30.0) {
            // Without the results scene after 30 s, the level is reported without a score, so the
            // run does not hang here.
            emit();
        }
        break;
    }
}

}  // namespace game::autopilot
