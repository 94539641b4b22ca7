#include "app/scenario/DrivingExtensions.h"

#include "game/scenes/TestGround.h"

namespace app::scenario {

void installDrivingScenarioCommands(Extensions& ext) {
    ext.registerCommand(
        "testground", [](Run& run, const Command&) { run.engine().loadSceneNow(game::testGroundScene()); },
        [](const Extensions&, const Command& c) { c.expectArgs(0, "testground"); });
}

}  // namespace app::scenario
