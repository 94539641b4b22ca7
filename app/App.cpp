/*
 * Parses the command line, builds a SessionConfig from it and hands over to one kind of run, whose
 * result becomes the exit code. The kinds are tried in a fixed order and the first that matches
 * returns: monkey, scene walk, script, autoplay, then an ordinary game, headless or in a window.
 * The monkey gets a copy of the config; the others share the one GameSession built here.
 */
#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/Headless.h"
#include "app/Inspector.h"
#include "app/monkey/Monkey.h"
#include "app/Options.h"
#include "app/QuitSignal.h"
#include "app/Window.h"
#include "app/WindowModule.h"
#include "app/scenario/FrameDriver.h"
#include "app/scenario/Runner.h"
#include "engine/platform/Device.h"
#include "game/driving/InputPath.h"
#include "game/scenes/TestGround.h"

namespace app {

namespace {
// A folder removed with everything in it when the run ends.
struct TempDir {
    std::string path;
    std::string create() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "transit-driver-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in tmpl itself. If it fails, path stays
        // empty and the destructor removes nothing.
        if (char* p = mkdtemp(tmpl.data())) path = p;
        return path;
    }
    ~TempDir() {
        // With an error_code a failed removal is reported here instead of being thrown out of a
        // destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

int run(int argc, char** argv) {
    int exitCode = 0;
    auto options = parseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;

    // Test runs and the bot's demo without --data-dir play a fresh install
    // in a temporary folder, never on the player's saves.
    TempDir temp;
    // --headless or --test-ground alone is not a test run: without --data-dir it gets the default
    // data folder.
    const bool testRun = options->walk || !options->script.empty() || options->monkey || options->autoplay;
    SessionConfig config;
    if (!options->dataDir.empty()) config.dataDir = options->dataDir;
    else if (testRun) config.dataDir = temp.create();
    else config.dataDir = defaultDataDir();
    config.assetsDir = findAssetsDir(options->assetsDir, argc > 0 ? argv[0] : nullptr);
    config.settingsFile = options->settingsFile;
    config.readDefaultSettings = !testRun;
    config.drawn = !options->headless;
    if (options->monkey) {
        monkey::MonkeyConfig m;
        m.seed = options->monkeySeed;
        m.events = options->monkeyEvents;
        m.trace = options->trace;
        m.session = config;
        m.session.echoLog = false;  // the monkey prints the engine's lines itself
        QuitSignal signals;
        return monkey::runMonkey(m, std::cout);
    }
    // Declared after temp, so it is destroyed first: the session lets go of its files before the
    // temporary folder is removed.
    GameSession session(config);
    // The command line wins over the settings file.
    game::InputPath::set(options->input.empty() ? session.settings().inputPath : options->input);

    if (options->walk) {
        QuitSignal signals;
        return walkScenes(session);
    }
    const Settings& settings = session.settings();
    WindowOptions window;
    // Width and height fall back separately: --width 1600 alone keeps the height of the settings.
    window.window.width = options->windowWidth > 0 ? options->windowWidth : settings.windowWidth;
    window.window.height = options->windowHeight > 0 ? options->windowHeight : settings.windowHeight;
    // The command line can turn fullscreen on but not off.
    window.window.fullscreen = options->fullscreen || settings.fullscreen;
    window.audio.driver = settings.audioDevice;
    if (!options->script.empty()) {
        if (options->headless) {
            QuitSignal signals;
            scenario::HeadlessDriver driver(session);
            return scenario::runScenario(session, options->script, driver);
        }
        const WindowModule* windows = openWindows(session);
        if (!windows) return 1;
        auto driver = windows->openWindowDriver(session, window);
        if (!driver) return 1;
        Inspector::install(session.engine(), options->inspector);
        return scenario::runScenario(session, options->script, *driver);
    }
    if (options->autoplay) return runAutoplay(session, *options, window);
    // The test ground takes the place of build index 0, so only one of the two is loaded.
    if (options->testGround) session.engine().loadSceneNow(game::testGroundScene());
    else session.start();
    if (options->headless) return runHeadless(session, options->seconds);

    // A player's window: web pages to the browser, store links in a panel.
    const WindowModule* windows = openWindows(session);
    if (!windows) return 1;
    session.setUrlOpener(windows->desktopUrlOpener(session.engine()));
    Inspector::install(session.engine(), options->inspector);
    return windows->runWindowed(session, window);
}

}  // namespace app
