#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"

namespace eng {
class DesktopWindow;
struct DeviceEvent;
class WorldRenderer;
class UiRenderer;
class AudioDevice;
}  // namespace eng

namespace app {

class InputDevices;

// The window as the settings file describes it (the settings loader fills
// it; the command line may override fields).
struct WindowSettings {
    int width = 1280;    // window pixels (ignored when fullscreen)
    int height = 720;
    bool fullscreen = false;  // F11 toggles it while playing
    bool vsync = true;   // where the driver allows it; otherwise the frame cap holds
    int maxFps = 60;     // frame cap without vsync
};

// The sound output as the settings file describes it.
struct AudioSettings {
    bool enabled = true;  // false: no sound device at all (tests)
    std::string driver;   // SDL audio driver to try first ("pulseaudio", "alsa"...); empty: SDL's choice
    std::string device;   // output device name as SDL lists it; empty: the system's default
};

struct WindowOptions {
    WindowSettings window;
    AudioSettings audio;
    int quality = -1;    // 0..4 to force a quality level; -1: the game's own setting
    // Play the intro movie; scripted runs and tests skip it, as headless
    // ones do, so a script plays the same in both.
    bool movies = true;
    // A level the player is driving pauses when the window loses focus (the
    // countdown would run on behind another window). Scripted runs and the
    // driver bot go on.
    bool pauseOnFocusLoss = true;
};

// Runs the game in a window until the player quits or closes the window.
// Returns the exit code.
int runWindowed(GameSession& session, const WindowOptions& options);

// Asks the running window to write its next rendered frame to path (PNG).
// False when no window is running.
bool requestScreenshot(const std::string& path);

// The window with its GL context, renderers, sound and input devices.
// runWindowed drives one; tests drive one frame at a time.
class GameWindow {
public:
    GameWindow(GameSession& session, const WindowOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False (the log says why) when there is no display or no GL 3.3.
    bool ok() const { return ok_; }

    // One frame: events, the engine's frame over dt seconds, sound, render,
    // the pending screenshot, swap. False once the window was closed or the
    // game asked to quit.
    bool frame(double dt);

    // A bare frame: clear the screen and swap, nothing else (the floor that
    // the frame-time benchmark compares the game's frames with).
    void clearAndSwap();

    // The current state drawn again, as RGB, top row first.
    std::vector<std::uint8_t> readPixels(int& w, int& h);
    bool saveScreenshot(const std::string& path);
    void requestScreenshot(const std::string& path) { pendingShot_ = path; }

    void resize(int w, int h);
    void toggleFullscreen();
    int width() const { return w_; }
    int height() const { return h_; }

    // The window's size in window units (the pixels' size is width(), height()).
    void windowSize(int& w, int& h) const;
    eng::DesktopWindow& desktop() { return *desktop_; }
    InputDevices& input() { return *input_; }
    eng::WorldRenderer& world() { return *world_; }
    eng::UiRenderer& ui() { return *ui_; }
    eng::AudioDevice* audio() {
        openAudio();
        return audio_.get();
    }
    bool vsyncOn() const;

private:
    void handle(const eng::DeviceEvent& e);
    void pollEvents();
    void pauseRunningLevel();
    void render();
    bool writeShot(const std::string& path, bool redraw);
    void writePendingShot();  // the screenshot asked for, of the frame just drawn

    GameSession& session_;
    WindowOptions options_;
    std::unique_ptr<eng::DesktopWindow> desktop_;
    bool ok_ = false;
    bool closed_ = false;
    bool fullscreen_ = false;
    int w_ = 0, h_ = 0;
    std::string pendingShot_;
    std::unique_ptr<InputDevices> input_;
    std::unique_ptr<eng::WorldRenderer> world_;
    std::unique_ptr<eng::UiRenderer> ui_;
    std::unique_ptr<eng::AudioDevice> audio_;
    bool audioTried_ = false;
    bool firstFrameShown_ = false;
    void afterFirstFrame();
    void openAudio();
};

}  // namespace app
