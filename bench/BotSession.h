// The driver bot's headless session, as `--autoplay --headless` sets it up,
// for the benchmarks that play whole levels.
#pragma once

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Autoplay.h"

namespace bench {

// A session on an emptied data folder under the temporary directory, so each
// run starts from a fresh install; remove config.dataDir after the run.
inline app::SessionConfig freshBotSession(const char* folder, const std::string& assets = TD_SOURCE_DATA_DIR) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(dir);
    app::SessionConfig config;
    config.dataDir = dir.string();
    config.assetsDir = assets;
    config.readDefaultSettings = false;
    config.echoLog = false;
    config.drawn = false;
    return config;
}

// The systems the bot plays through; returns its level planner.
inline game::autopilot::Autoplay& addBotSystems(eng::Engine& engine) {
    engine.system<eng::ui::PointerDispatcher>();
    engine.system<game::autopilot::Autopilot>();
    return engine.system<game::autopilot::Autoplay>();
}

}  // namespace bench
