// The desktop's start-up probe reads the process's shared libraries and its
// allocator, which a page has neither of; the page times its own start
// (page.js's tdReadyAt, tools/web/bench.mjs), so the probe is off here.
#include "app/StartupProbe.h"

namespace app::probe {

bool enabled() { return false; }
void frameShown(eng::Engine&, bool) {}
int loadedLibraries() { return 0; }
void reportHeap() {}

}  // namespace app::probe
