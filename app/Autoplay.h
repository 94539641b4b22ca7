#pragma once

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/Window.h"

namespace app {

// --autoplay: the driver bot plays the chosen levels and a line per level
// goes to stdout. Headless it runs as fast as the machine allows and exits
// with 0 when every level was cleared, 1 otherwise; in a window it is a
// demo that any input of the player's ends (the player drives on).
int runAutoplay(GameSession& session, const Options& options, const WindowOptions& window);

}  // namespace app
