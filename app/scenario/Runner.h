#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "app/GameSession.h"
#include "app/scenario/Extensions.h"
#include "app/scenario/FrameDriver.h"

namespace app::scenario {

// Plays the scenario in file on the session: reads and checks the whole
// script first, starts the game at build index 0 unless it runs already,
// then runs the commands. Prints each failed expectation as
// "FAIL FILE:LINE: COMMAND (got ACTUAL)" and at the end "N passed, M
// failed"; a script error as "ERROR FILE:LINE: MESSAGE". Returns 0 when no
// expectation failed, 1 when one did, 2 on a script error.
int runScenario(GameSession& session, const std::string& file, FrameDriver& driver);
// The same, printing to out; extend (when given) adds or replaces
// commands and targets after the game's own.
int runScenario(GameSession& session, const std::string& file, FrameDriver& driver, std::ostream& out,
                const std::function<void(Extensions&)>& extend = {});

// One JSON line: scene, game-wide state, stored keys, class-wide state,
// time scale, and every active script with its scalar fields.
std::string dumpState(Run& run);

}  // namespace app::scenario
