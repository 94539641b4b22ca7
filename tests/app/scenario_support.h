#pragma once

// Runs scenario scripts through the runner's entry point on a real game
// session in a temporary data folder, capturing what the runner prints.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/scenario/Runner.h"
#include "game/ads/AdsManagerVN.h"
#include "game/state/GameConstantLocal.h"

namespace scenario_test {

class ScenarioFixture {
public:
    ScenarioFixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "td-scenario-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        game::GameConstantLocal::resetToDefaults();
        game::AdsManagerVN::resetStatics();
        app::SessionConfig config;
        config.dataDir = (dir / "data").string();
        config.assetsDir = TD_SOURCE_DATA_DIR;
        config.echoLog = false;
        session = std::make_unique<app::GameSession>(config);
        // The sibling game is installed: the splash goes on to the main menu
        // by itself, with no house ad on the way.
        session->packages().set(game::GameConstantLocal::localAdId, eng::ListPackageManager::Answer::Yes);
    }
    ~ScenarioFixture() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes the script to f.scn and plays it; output has the file's path
    // shortened to "f.scn".
    int run(const std::string& script, const std::function<void(app::scenario::Extensions&)>& extend = {}) {
        const std::string file = (dir / "f.scn").string();
        std::ofstream(file, std::ios::binary) << script;
        app::scenario::HeadlessDriver driver(*session);
        std::ostringstream out;
        code = app::scenario::runScenario(*session, file, driver, out, extend);
        output = out.str();
        for (std::size_t at; (at = output.find(file)) != std::string::npos;) output.replace(at, file.size(), "f.scn");
        return code;
    }

    std::filesystem::path dir;
    std::unique_ptr<app::GameSession> session;
    std::string output;
    int code = -1;
};

}  // namespace scenario_test
