#include "app/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/InputDevices.h"
#include "app/StartupProbe.h"
#include "engine/backend/AudioDevice.h"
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
    for (int i = 2; fs::exists(p); ++i) p = dir / (std::string("shot-") + stamp + "-" + std::to_string(i) + ".png");
    return p.string();
}
}  // namespace

GameWindow::GameWindow(GameSession& session, const WindowOptions& options) : session_(session), options_(options) {
    eng::Log& log = session_.log();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.engine("window", std::string("no display: ") + SDL_GetError() + " (run with --headless, or under xvfb-run)");
        return;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2: OpenGL ES 3.0, the shaders' ES form (engine/backend/GlUtil.h).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    fullscreen_ = options_.window.fullscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Transit Driver", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.window.width, 320), std::max(options_.window.height, 240), flags);
    if (!window_) {
        log.engine("window", std::string("cannot open a window: ") + SDL_GetError());
        return;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        log.engine("window", std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window_, gl_);
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        log.engine("window", "OpenGL " + std::to_string(epoxy_gl_version()) + " found; the game needs 3.3");
        return;
    }
#endif
    // Virtual displays refuse a swap interval: the frame cap holds then.
    vsync_ = options_.window.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options_.window.vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 320, 240);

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
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
    ok_ = true;
    g_running = this;
}

GameWindow::~GameWindow() {
    probe::reportHeap();
    if (g_running == this) g_running = nullptr;
    if (ok_) session_.movies().holdOpening(false);
    audio_.reset();
    input_.reset();
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
    ui_.reset();
    world_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GameWindow::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        closed_ = true;
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        // A hidden window (a browser's tab in the background) pauses as well.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
            input_->releaseAll();
            if (options_.pauseOnFocusLoss) pauseRunningLevel();
        }
        return;
    // The pointer hides while a gamepad plays and comes back with the mouse.
    case SDL_CONTROLLERBUTTONDOWN:
        SDL_ShowCursor(SDL_DISABLE);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (std::abs(int(e.caxis.value)) > 16000) SDL_ShowCursor(SDL_DISABLE);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) SDL_ShowCursor(SDL_ENABLE);
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) pendingShot_ = timestampedShot(session_.config().dataDir);
        break;
    default:
        break;
    }
    input_->handle(e);
}

// The desktop entry's picture, for a game started from its build folder too.
void GameWindow::setIcon(const std::string& path) {
    SDL_Surface* icon = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        icon = IMG_LoadSizedSVG_RW(rw, 128, 128);
        SDL_RWclose(rw);
    }
    if (!icon) {
        session_.engine().log().engine("window", "no window icon from " + path + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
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
    if (hud.childCount() <= std::size_t(game::hud::kPauseButton)) return;
    eng::GameObject& pause = *hud.child(std::size_t(game::hud::kPauseButton));
    auto* button = pause.getComponent<eng::ui::Button>();
    if (button && button->isActiveAndEnabled() && pd->reachable(pause, engine.input().screenSize())) button->click();
}

void GameWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::resize(int w, int h) {
    SDL_SetWindowSize(window_, w, h);
    // Let the window system answer before the next frame lays out the UI.
    SDL_PumpEvents();
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
}

bool GameWindow::frame(double dt) {
    if (!ok_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (closed_) return false;

    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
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
    SDL_GL_SwapWindow(window_);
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
    setIcon(session_.config().assetsDir + "/transit-driver.svg");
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
    SDL_GetWindowSize(window_, &pw, &ph);
    world_->render(w_, h_, pw > 0 ? float(w_) / float(pw) : 1.0f);
    ui_->render(w_, h_);
}

void GameWindow::clearAndSwap() {
    if (!ok_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w_, h_);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
}

std::vector<std::uint8_t> GameWindow::readPixels(int& w, int& h) {
    // The back buffer after a swap holds nothing reliable: draw it again.
    render();
    w = w_;
    h = h_;
    return eng::readFramebuffer(w_, h_);
}

bool GameWindow::saveScreenshot(const std::string& path) { return writeShot(path, true); }

bool GameWindow::writeShot(const std::string& path, bool redraw) {
    if (redraw) render();
    int w = w_, h = h_;
    auto px = eng::readFramebuffer(w, h);
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    return eng::writePng(path, w, h, px);
}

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
