// Until the windowed front door exists.
#include <iostream>

#include "app/Window.h"

namespace app {
int runWindowed(GameSession&, const WindowOptions&) {
    std::cerr << "transit-driver: this build has no window yet; use --headless\n";
    return 1;
}
}  // namespace app
