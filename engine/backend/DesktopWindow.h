#pragma once

#include <map>
#include <string>

#include "engine/backend/DeviceEvent.h"

union SDL_Event;
struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Sensor SDL_Sensor;

namespace eng {

class Log;

// The window as the game asks for it.
struct DesktopWindowSettings {
    std::string title = "Transit Driver";
    int width = 1280;   // window units (ignored when fullscreen); at least 320 x 240
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;  // where the driver allows it
};

// The game's window and its GL context (3.3 core on the desktop, ES 3.0 in
// the browser), and the player's devices behind it: the mouse, fingers, the
// keyboard, hot-plugged gamepads and motion sensors, all read as
// DeviceEvents. Everything the game does with the window system goes
// through here. Sizes come in two units: pixels (what GL draws) and window
// units (what the mouse reports); they differ on high-density screens.
class DesktopWindow {
public:
    // Opens the window and makes its context current; when it cannot,
    // ok() is false and the log ("window") says why.
    DesktopWindow(Log& log, const DesktopWindowSettings& settings);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    bool ok() const { return ok_; }
    bool vsyncOn() const { return vsync_; }

    // Starts the gamepads and the device's motion sensor, and tells touches
    // apart from the mouse. Gamepads plugged in then (or already) arrive as
    // PadAdded events.
    void openDevices();
    // The next event, false when there is none waiting.
    bool poll(DeviceEvent& e);

    void pixelSize(int& w, int& h) const;
    void windowSize(int& w, int& h) const;
    // Asks for a window size and waits for the window system's answer, so
    // the sizes above hold it at once.
    void resize(int w, int h);
    void setFullscreen(bool on);
    void showCursor(bool shown);
    // The window's picture from an SVG file; the log says when it cannot be read.
    void setIcon(const std::string& svgPath);

    // The context current on this thread (before GL objects are made or freed).
    void makeCurrent();
    // Clears the whole window to one colour (the screen's own framebuffer).
    void clear(float r, float g, float b);
    // Shows what was drawn.
    void swap();

    // The library's window, for tests that push events of their own.
    SDL_Window* sdlWindow() const { return window_; }

private:
    // False for what the game has no use for.
    bool translate(const SDL_Event& in, DeviceEvent& out);
    bool openPad(int deviceIndex, DeviceEvent& out);

    Log& log_;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool ok_ = false;
    bool vsync_ = false;
    bool devices_ = false;
    std::map<int, SDL_GameController*> pads_;  // by the pad's instance id
    int motionPad_ = -1;                       // the pad whose accelerometer is read
    SDL_Sensor* sensor_ = nullptr;             // the device's accelerometer
};

}  // namespace eng
