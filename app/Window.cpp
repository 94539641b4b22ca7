#include "app/Window.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/InputDevices.h"
#include "app/StartupProbe.h"
#include "engine/backend/AudioDevice.h"
#include "engine/backend/DesktopWindow.h"
#include "engine/audio/SoundClips.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/render/QualitySettings.h"
#include "engine/backend/Screenshot.h"
#include "engine/backend/RasterCache.h"
#include "engine/backend/UiRenderer.h"
#include "engine/backend/WorldRenderer.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/level/GamePlay.h"
#include "game/scenes/HudBuilder.h"
#include "game/state/GameConstantLocal.h"
#include "game/content/Sounds.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";
GameWindow* g_running = nullptr;
constexpr const char* kNoShaders = "the renderer's shaders do not build on this GL driver";

std::string timestampedShot(const std::string& dataDir) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path dir = fs::path(dataDir) / "screenshots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path p = dir / (std::string("shot-") + stamp + ".png");
    // The stamp counts whole seconds, so a second shot within the same second gets "-2" before the
    // extension and a third gets "-3", instead of overwriting the first.
    for (int i = 2; fs::exists(p); ++i) p = dir / (std::string("shot-") + stamp + "-" + std::to_string(i) + ".png");
    return p.string();
}
}  // namespace

GameWindow::GameWindow(GameSession& session, const WindowOptions& options) : session_(session), options_(options) {
    eng::DesktopWindowSettings ws;
    ws.width = options_.window.width;
    ws.height = options_.window.height;
    ws.fullscreen = fullscreen_ = options_.window.fullscreen;
    ws.vsync = options_.window.vsync;
    desktop_ = std::make_unique<eng::DesktopWindow>(session_.log(), ws);
    if (!desktop_->ok()) return;
    eng::Log& log = session_.log();

    eng::Engine& engine = session_.engine();
    const std::string assets = session_.config().assetsDir;
    world_ = std::make_unique<eng::WorldRenderer>(engine, assets + "/textures");
    ui_ = std::make_unique<eng::UiRenderer>(engine, assets + "/ui", kFontDir);
    ui_->sprites().setDiskCache(eng::RasterCache::defaultDir());
    // The world's shaders are built when a view of it is first drawn.
    if (!ui_->ok()) {
        log.engine("window", kNoShaders);
        return;
    }
    desktop_->openDevices();
    input_ = std::make_unique<InputDevices>(engine);
    // In a running level the arrows steer and pedal; elsewhere, and on the
    // level's panels (the objectives, the pause menu, the house ad), they
    // walk the buttons.
    input_->setKeysDrive([&engine] {
        if (engine.timeScale() <= 0.0) return false;
        if (auto* gp = engine.findObjectOfType<game::GamePlay>())
            for (eng::GameObject* panel : {gp->missionScreen, gp->pauseMenu, gp->localAd})
                if (panel && panel->activeInHierarchy()) return false;
        auto* keys = engine.findObjectOfType<game::DrivingKeys>();
        auto* axes = engine.findObjectOfType<game::VehicleStandardInput>();
        return (keys && keys->isActiveAndEnabled()) || (axes && axes->isActiveAndEnabled());
    });
    session_.movies().setPlaybackEnabled(options_.movies);
    session_.movies().setOpenInBackground(true);
    session_.movies().holdOpening(true);
    game::sounds::defineAll(engine.system<eng::SoundClips>());
    // The sound device opens after the first frame is on the screen (or
    // when asked for): finding a sound card can take a tenth of a second.
    if (options_.quality >= 0) engine.system<eng::QualitySettings>().set(options_.quality, true);
    desktop_->pixelSize(w_, h_);
    ok_ = true;
    g_running = this;
}

GameWindow::~GameWindow() {
    probe::reportHeap();
    if (g_running == this) g_running = nullptr;
    if (ok_) session_.movies().holdOpening(false);
    audio_.reset();
    input_.reset();
    if (desktop_) desktop_->makeCurrent();
    ui_.reset();
    world_.reset();
    desktop_.reset();
}

void GameWindow::handle(const eng::DeviceEvent& e) {
    using K = eng::DeviceEvent::Kind;
    switch (e.kind) {
    case K::Quit:
    case K::WindowClosed:
        closed_ = true;
        return;
    // A hidden window (a browser's tab in the background) pauses as well.
    case K::FocusLost:
    case K::Hidden:
        input_->releaseAll();
        if (options_.pauseOnFocusLoss) pauseRunningLevel();
        return;
    // The pointer hides while a gamepad plays and comes back with the mouse.
    case K::PadButtonDown:
        desktop_->showCursor(false);
        break;
    case K::PadAxisMoved:
        if (std::abs(e.value) > 16000.0f / 32767.0f) desktop_->showCursor(false);
        break;
    case K::MouseMove:
        desktop_->showCursor(true);
        break;
    case K::KeyDown:
        if (!e.repeat && e.key == "F11") toggleFullscreen();
        if (!e.repeat && e.key == "F12") pendingShot_ = timestampedShot(session_.config().dataDir);
        break;
    default:
        break;
    }
    input_->handle(e);
}

void GameWindow::pollEvents() {
    eng::DeviceEvent e;
    while (desktop_->poll(e)) handle(e);
}

bool GameWindow::vsyncOn() const { return desktop_ && desktop_->vsyncOn(); }

void GameWindow::windowSize(int& w, int& h) const {
    w = h = 0;
    if (desktop_) desktop_->windowSize(w, h);
}

// The pause button pressed, in a running level and only where a finger
// could press it now: no panel over it, not hidden (a stop's cut-scene).
void GameWindow::pauseRunningLevel() {
    eng::Engine& engine = session_.engine();
    if (engine.timeScale() <= 0.0 || game::GameConstantLocal::isEnd) return;
    auto* gp = engine.findObjectOfType<game::GamePlay>();
    auto* pd = engine.findSystem<eng::ui::PointerDispatcher>();
    if (!gp || !pd || !gp->pauseMenu || !gp->pauseMenu->parent()) return;
    eng::GameObject& hud = *gp->pauseMenu->parent();
    // The button is found by its position among the children of the pause menu's parent. Position
    // 3, say, needs at least four children, so the count is tested before child() is called.
    if (hud.childCount() <= std::size_t(game::hud::kPauseButton)) return;
    eng::GameObject& pause = *hud.child(std::size_t(game::hud::kPauseButton));
    auto* button = pause.getComponent<eng::ui::Button>();
    if (button && button->isActiveAndEnabled() && pd->reachable(pause, engine.input().screenSize())) button->click();
}

void GameWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    desktop_->setFullscreen(fullscreen_);
}

void GameWindow::resize(int w, int h) {
    desktop_->resize(w, h);
    desktop_->pixelSize(w_, h_);
}

bool GameWindow::frame(double dt) {
    if (!ok_) return false;
    pollEvents();
    if (closed_) return false;

    int ww = 0, wh = 0;
    desktop_->windowSize(ww, wh);
    desktop_->pixelSize(w_, h_);
    input_->setWindowSize(w_, h_, ww, wh);
    input_->update(dt);
    eng::Engine& engine = session_.engine();
    engine.input().setScreenSize(eng::vec2(float(w_), float(h_)));
    // The game's frame, or the intro movie's or a full-screen ad's while
    // they hold the game.
    session_.frame(dt);
    if (audio_) audio_->update();
    render();
    if (!ui_->focusSeen()) input_->clearFocus();
    writePendingShot();
    desktop_->swap();
    // The frame is on the screen now: what follows is the next one's cost.
    probe::frameShown(engine, true);
    afterFirstFrame();
    // The world's shaders are built when a view of it is first drawn (the
    // menus before the garage need none of them).
    if (world_->broken()) {
        session_.log().engine("window", kNoShaders);
        ok_ = false;
    }
    return ok_ && !engine.quitRequested();
}

// What the first frame does not need waits until it is on the screen.
void GameWindow::afterFirstFrame() {
    if (firstFrameShown_) return;
    firstFrameShown_ = true;
    session_.movies().holdOpening(false);
    // The desktop entry's picture, for a game started from its build folder too.
    desktop_->setIcon(session_.config().assetsDir + "/transit-driver.svg");
    openAudio();
}

void GameWindow::openAudio() {
    if (audioTried_ || !options_.audio.enabled) return;
    audioTried_ = true;
    audio_ = std::make_unique<eng::AudioDevice>(session_.engine(), session_.config().assetsDir + "/sounds",
                                                options_.audio.driver, options_.audio.device);
}

void GameWindow::writePendingShot() {
    if (pendingShot_.empty()) return;
    std::string path = pendingShot_;
    // Cleared before writing, so a failed shot is logged once and not tried again on the next
    // frame. There is room for one path: a later request before the frame replaces the earlier
    // one.
    pendingShot_.clear();
    if (writeShot(path, false)) session_.log().engine("window", "screenshot written to " + path);
    else session_.log().engine("window", "cannot write the screenshot " + path);
}

void GameWindow::render() {
    eng::MoviePlayer& movie = session_.movies();
    if (movie.isPlaying()) {
        eng::MovieFrame f = movie.currentFrame();
        ui_->renderMovie(w_, h_, f.rgba, f.width, f.height, f.serial, movie.background());
        return;
    }
    ui_->setFocus(input_->focus());
    world_->setVeil(ui_->prepare(w_, h_));
    // Device pixels per window unit: more than one on a high-density screen
    // (a phone's browser, a desktop scaled up).
    int pw = 0, ph = 0;
    desktop_->windowSize(pw, ph);
    world_->render(w_, h_, pw > 0 ? float(w_) / float(pw) : 1.0f);
    ui_->render(w_, h_);
}

void GameWindow::clearAndSwap() {
    if (!ok_) return;
    pollEvents();
    desktop_->pixelSize(w_, h_);
    desktop_->clear(0.1f, 0.1f, 0.12f);
    desktop_->swap();
}

std::vector<std::uint8_t> GameWindow::readPixels(int& w, int& h) {
    // The back buffer after a swap holds nothing reliable: draw it again.
    render();
    w = w_;
    h = h_;
    return eng::readFramebuffer(w_, h_);
}

bool GameWindow::saveScreenshot(const std::string& path) { return writeShot(path, true); }

// redraw is true for callers outside a frame, where the last image has already been swapped away,
// and false within frame(), where the image just drawn is still in the back buffer. A bare file
// name has no parent folder to make; if making one fails, the result of writePng tells.
bool GameWindow::writeShot(const std::string& path, bool redraw) {
    if (redraw) render();
    int w = w_, h = h_;
    auto px = eng::readFramebuffer(w, h);
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    return eng::writePng(path, w, h, px);
}

// True means the request was taken, not that the file was written; the outcome goes to the log
// after the next frame.
bool requestScreenshot(const std::string& path) {
    if (!g_running) return false;
    g_running->requestScreenshot(path);
    return true;
}

int runWindowed(GameSession& session, const WindowOptions& options) {
    GameWindow window(session, options);
    if (!window.ok()) return 1;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto budget = std::chrono::duration<double>(1.0 / std::max(options.window.maxFps, 10));
    for (;;) {
        auto now = clock::now();
        // The engine clamps a long stall, so it fires no burst of physics steps.
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!window.frame(dt)) break;
        // Without vsync, hold the frame rate so a fast machine does not spin.
        if (!window.vsyncOn()) {
            auto spent = clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return window.ok() ? 0 : 1;
}

}  // namespace app
