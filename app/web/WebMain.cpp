// The browser build's front door: the game in the page's canvas, its frames
// driven by the browser's animation frame; with ?script=NAME a scenario of
// tests/scenarios played in the page, its lines on the console.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/Headless.h"
#include "app/Window.h"
#include "app/scenario/FrameDriver.h"
#include "app/scenario/Runner.h"
#include "app/web/PageServices.h"
#include "engine/core/Engine.h"
#include "game/driving/InputPath.h"
#include "game/level/LevelData.h"
#include "game/state/GameConstantLocal.h"

namespace {

// A query parameter of the page's address; empty when absent.
EM_JS(char*, td_page_param, (const char* name), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// The page hides its loading bar and shows the canvas.
EM_JS(void, td_page_ready, (), {
    if (Module.onGameReady) Module.onGameReady();
});

EM_JS(void, td_page_finished, (int code), {
    if (Module.onGameFinished) Module.onGameFinished(code);
});

std::string pageParam(const char* name) {
    char* raw = td_page_param(name);
    if (!raw) return {};
    std::string v(raw);
    std::free(raw);
    return v;
}

app::SessionConfig pageConfig() {
    app::SessionConfig config;
    config.dataDir = "/home/web_user/transit-driver";  // the log; saves live in the browser's storage
    config.assetsDir = "/assets";
    // The menu's settings are the settings: there is no settings file here.
    config.readDefaultSettings = false;
    return config;
}

app::WindowOptions pageWindow() {
    app::WindowOptions o;
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    o.window.width = std::max(320, int(std::lround(w)));
    o.window.height = std::max(240, int(std::lround(h)));
    o.window.vsync = true;  // the animation frame is the frame
    const std::string quality = pageParam("quality");
    if (!quality.empty()) o.quality = std::atoi(quality.c_str());
    return o;
}

// The canvas follows the page's size: the window is told of the new size in
// CSS pixels and draws at the device's pixels.
void followPageSize(app::GameWindow& window) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const int cw = std::max(1, int(std::lround(w))), ch = std::max(1, int(std::lround(h)));
    int ww = 0, wh = 0;
    window.windowSize(ww, wh);
    if (cw != ww || ch != wh) window.resize(cw, ch);
}

struct Game {
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<app::GameWindow> window;
    double last = 0;
};
Game* g_game = nullptr;

// One animation frame of play: real time since the last, clamped by the
// engine as on the desktop.
void playOneFrame() {
    Game& g = *g_game;
    const double now = emscripten_get_now() / 1000.0;
    const double dt = g.last > 0 ? now - g.last : app::kHeadlessFrame;
    g.last = now;
    followPageSize(*g.window);
    if (!g.window->frame(dt)) {
        emscripten_cancel_main_loop();
        g.session->log().engine("web", "the game quit");
        td_page_finished(0);
    }
}

// An exception out of a frame ends the game with its reason on the page.
void playFrame() {
    try {
        playOneFrame();
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        std::cerr << "[web] the game stopped: " << e.what() << std::endl;
        td_page_finished(3);
    }
}

// A scenario's frames in the page: 1/60 s each and not drawn, as headless
// (the runner's commands wait for frames inside them, so the run holds the
// page until it ends and nothing drawn meanwhile would reach the screen);
// the screenshot command draws its frame. The console is the run.
class PageDriver : public app::scenario::FrameDriver {
public:
    PageDriver(app::GameSession& session, app::GameWindow& window) : session_(session), window_(window) {}
    void frame() override { session_.frame(app::kHeadlessFrame); }
    bool screenshot(const std::string& file) override { return window_.saveScreenshot(file); }
    std::string screenshotProblem() const override { return "cannot write the screenshot"; }

private:
    app::GameSession& session_;
    app::GameWindow& window_;
};

int runScript(const std::string& name) {
    // Names of tests/scenarios (web/NAME: tests/web) only: no way out of the folder.
    const std::string plain = name.compare(0, 4, "web/") == 0 ? name.substr(4) : name;
    if (plain.empty() || plain.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
        std::string::npos) {
        std::cout << "ERROR " << name << ":0: not a scenario name (letters, digits, - and _)" << std::endl;
        return 2;
    }
    app::SessionConfig config = pageConfig();
    app::GameSession session(config);
    game::InputPath::set(session.settings().inputPath);
    app::WindowOptions options = pageWindow();
    options.movies = false;
    options.pauseOnFocusLoss = false;
    app::GameWindow window(session, options);
    if (!window.ok()) return 1;
    app::web::installPageServices(session);
    td_page_ready();
    PageDriver driver(session, window);
    return app::scenario::runScenario(session, "/scenarios/" + name + ".scn", driver);
}

}  // namespace

int startGame() {
    const std::string script = pageParam("script");
    if (!script.empty()) {
        const int code = runScript(script);
        td_page_finished(code);
        return code;
    }
    g_game = new Game;
    g_game->session = std::make_unique<app::GameSession>(pageConfig());
    app::GameSession& session = *g_game->session;
    game::InputPath::set(session.settings().inputPath);
    g_game->window = std::make_unique<app::GameWindow>(session, pageWindow());
    if (!g_game->window->ok()) {
        td_page_finished(1);
        return 1;
    }
    app::web::installPageServices(session);
    // ?level=N starts in that level (the tests' and a player's shortcut).
    const int level = std::atoi(pageParam("level").c_str());
    if (level >= 1 && level <= game::levelCount(session.engine())) {
        game::GameConstantLocal::LevelId = level;
        session.engine().loadSceneNow(4);
    } else {
        session.start();
    }
    td_page_ready();
    // The browser calls playFrame at each animation frame; main returns to it.
    emscripten_set_main_loop(playFrame, 0, 0);
    return 0;
}

int main() {
    try {
        return startGame();
    } catch (const std::exception& e) {
        std::cerr << "[web] the game stopped: " << e.what() << std::endl;
        td_page_finished(3);
        return 3;
    }
}
