/*
 * Sets the driver bot up on the session and counts the levels it does not clear. The bot's systems
 * are created first, the result callback is set before the plan starts, and then either a window
 * or a plain loop of fixed frames moves the game on. Only the loop turns the count into the exit
 * code.
 */
#include "app/Autoplay.h"

#include <cstdlib>
#include <iostream>

#include "app/Headless.h"
#include "app/QuitSignal.h"
#include "app/WindowModule.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Autoplay.h"
#include "game/level/LevelData.h"

namespace app {

int runAutoplay(GameSession& session, const Options& options, const WindowOptions& window) {
    eng::Engine& engine = session.engine();
    game::autopilot::AutoplayPlan plan;
    if (options.level > 0) plan.levels = {options.level};
    else
        for (int l = 1; l <= game::kLevelCount; ++l) plan.levels.push_back(l);
    plan.bus = options.bus;
    plan.seed = options.seed;
    // Only its presence counts: TD_AUTOPILOT_TRACE=0 turns the trace on too.
    plan.trace = std::getenv("TD_AUTOPILOT_TRACE") != nullptr;

    // The UI takes the frame's pointers first; the bot's taps land a frame later, as a finger's would.
    engine.system<eng::ui::PointerDispatcher>();
    engine.system<game::autopilot::Autopilot>();
    auto& autoplay = engine.system<game::autopilot::Autoplay>();
    int failures = 0;
    autoplay.onResult = [&failures](const game::autopilot::LevelResult& r) {
        if (!r.cleared) ++failures;
        std::cout << game::autopilot::formatResult(r) << std::endl;
    };
    session.start();
    autoplay.start(plan);

    if (!options.headless) {
        // A copy, since the caller's options are const. The exit code of this branch is the
        // window's, or 1 without a window module.
        WindowOptions watched = window;
        watched.pauseOnFocusLoss = false;  // the bot drives on while you look elsewhere
        const WindowModule* windows = openWindows(session);
        return windows ? windows->runWindowed(session, watched) : 1;
    }
    QuitSignal signals;
    while (!autoplay.done() && !engine.quitRequested()) {
        if (QuitSignal::received()) {
            engine.log().engine("app", "asked to quit by a signal");
            std::cout << "stopped by a signal" << std::endl;
            break;
        }
        engine.frame(kHeadlessFrame);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace app
