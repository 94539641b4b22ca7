#include "app/StartupProbe.h"

#include <link.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/platform/MoviePlayer.h"
#include "game/navigation/SceneFlow.h"

namespace app::probe {

namespace {

struct State {
    bool on = false;
    std::int64_t spawnedNs = 0;
    int stage = 0;  // 0: nothing shown yet; 1: first frame; 2: main menu asked for
};

State& state() {
    static State s = [] {
        State st;
        if (const char* v = std::getenv("TD_STARTUP_PROBE"); v && *v) {
            st.on = true;
            st.spawnedNs = std::strtoll(v, nullptr, 10);
        }
        return st;
    }();
    return s;
}

double msSinceSpawn() {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    return double(now - state().spawnedNs) / 1e6;
}

}  // namespace

bool enabled() { return state().on; }

int loadedLibraries() {
    int n = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* count) {
            if (info->dlpi_name && info->dlpi_name[0]) ++*static_cast<int*>(count);
            return 0;
        },
        &n);
    return n;
}

void reportHeap() {
    if (const char* v = std::getenv("TD_MEMORY_PROBE"); !v || !*v) return;
    const struct mallinfo2 m = mallinfo2();
    std::printf("probe heap %.1f\n", double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0));
    std::fflush(stdout);
}

void frameShown(eng::Engine& engine, bool window) {
    State& s = state();
    if (!s.on) return;
    if (s.stage == 0) {
        // The time first: counting the libraries waits for a dlopen under way.
        const double ms = msSinceSpawn();
        std::printf("probe first-frame %.1f libraries %d\n", ms, loadedLibraries());
        std::fflush(stdout);
        s.stage = 1;
        if (!window) {
            engine.quit();
            return;
        }
        // What the menus need (fonts, art, the scene) is made now, as after the splash.
        if (auto* movie = engine.service<eng::MoviePlayer>()) {
            // A movie the window held for its first frame is opened now, as
            // the splash would (and a missing decoder is still said), then stopped.
            movie->holdOpening(false);
            movie->stop();
        }
        engine.loadSceneNow(game::scenes::MainMenu);
        s.stage = 2;
        return;
    }
    if (s.stage == 2) {
        std::printf("probe main-menu %.1f\n", msSinceSpawn());
        std::fflush(stdout);
        s.stage = 3;
        engine.quit();
    }
}

}  // namespace app::probe
