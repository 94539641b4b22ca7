/*
 * Opens the game's SDL window with its OpenGL context and turns SDL's events into the engine's
 * DeviceEvent. The constructor sets ok_ only when every step has worked; openDevices() adds
 * gamepads and a motion sensor separately. The caller draws with clear() and swap() and takes
 * input through poll(), which hands each SDL event to translate(). Open pads are kept by instance
 * id, and at most one of them, motionPad_, supplies motion.
 */
#include "engine/backend/DesktopWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/backend/GlUtil.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// A button not listed becomes Other instead of being dropped, so the press still reaches the
// caller.
PadButton padButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Other;
    }
}

PadAxis padAxis(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
    default: return PadAxis::Other;
    }
}

MouseButton mouseButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

// A pad's axes are the screen's already (a pad held in front of you); a
// phone's stay those of its upright self, so a screen turned on its side
// turns them with it.
vec3 deviceUpOnScreen(const float d[3]) {
    // Turns the reading about the screen's normal, so z never changes. In landscape a reading of
    // (9.8, 0, 0) becomes (0, 9.8, 0), up on the screen. An unknown orientation counts as upright
    // portrait.
    switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE: return {-d[1], d[0], d[2]};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {d[1], -d[0], d[2]};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-d[0], -d[1], d[2]};
    default: return {d[0], d[1], d[2]};
    }
}

}  // namespace

// Each failure is logged and returns with ok_ still false; whatever was made by then is released
// by the destructor.
DesktopWindow::DesktopWindow(Log& log, const DesktopWindowSettings& settings) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_.engine("window", std::string("no display: ") + SDL_GetError() + " (run with --headless, or under xvfb-run)");
        return;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2: OpenGL ES 3.0, the shaders' ES form (engine/backend/GlUtil.h).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // The attributes must be set before the window is created, because SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why pixelSize() and windowSize() are separate.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(settings.width, 320), std::max(settings.height, 240), flags);
    if (!window_) {
        log_.engine("window", std::string("cannot open a window: ") + SDL_GetError());
        return;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        log_.engine("window", std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window_, gl_);
#ifndef __EMSCRIPTEN__
    // The version can only be asked with a context current. It is ten times the major number plus
    // the minor, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        log_.engine("window", "OpenGL " + std::to_string(epoxy_gl_version()) + " found; the game needs 3.3");
        return;
    }
#endif
    // Virtual displays refuse a swap interval: the caller's frame cap holds then.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Switched off explicitly, since a driver may start with vsync on.
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 320, 240);
    ok_ = true;
}

// The context goes before the window it was made for, and the video subsystem last. The null
// checks cover a constructor that returned early.
DesktopWindow::~DesktopWindow() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (sensor_) SDL_SensorClose(sensor_);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Works once; later calls return at the flag. Starting the controller subsystem also queues an
// added event for each pad already plugged in, so those pads come in through poll().
void DesktopWindow::openDevices() {
    if (devices_) return;
    devices_ = true;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) SDL_InitSubSystem(SDL_INIT_SENSOR);
    // Touches are fingers, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Takes the first accelerometer that opens and passes over one that does not. With none,
    // sensor_ stays null and translate() ignores sensor events.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (sensor_ = SDL_SensorOpen(i))) {
            const char* name = SDL_SensorGetName(sensor_);
            log_.engine("input", std::string("motion sensor: ") + (name ? name : "accelerometer"));
            return;
        }
}

// Events that mean nothing to the engine are used up inside the loop, so false means the queue is
// empty. Call it until then in each frame.
bool DesktopWindow::poll(DeviceEvent& e) {
    SDL_Event in;
    while (SDL_PollEvent(&in))
        if (translate(in, e)) return true;
    return false;
}

// The index is a position in SDL's current device list and can shift; the instance id stays with
// the pad, and the later events carry it, so pads_ is keyed by that.
bool DesktopWindow::openPad(int index, DeviceEvent& out) {
    if (!SDL_IsGameController(index)) return false;
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    if (!pad) return false;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // A pad plugged in before the start arrives twice.
    if (pads_.contains(id)) {
        // SDL counts the opens of a controller, so this gives back only the second one and the
        // stored handle stays valid.
        SDL_GameControllerClose(pad);
        return false;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    log_.engine("input", std::string("gamepad connected: ") + (name ? name : "unnamed"));
    out.pad = id;
    out.padMotion = false;
    // The first pad whose accelerometer can be switched on becomes the motion pad; others are not
    // asked while it is connected.
    if (motionPad_ < 0 && SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
        motionPad_ = id;
        out.padMotion = true;
        log_.engine("input", "the gamepad's motion sensor steers under tilt");
    }
    return true;
}

// The event is cleared first, but a false return can leave it partly filled, so use it only after
// true.
bool DesktopWindow::translate(const SDL_Event& in, DeviceEvent& out) {
    using K = DeviceEvent::Kind;
    out = DeviceEvent{};
    switch (in.type) {
    case SDL_QUIT:
        out.kind = K::Quit;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = K::WindowClosed; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = K::FocusLost; return true;
        case SDL_WINDOWEVENT_HIDDEN: out.kind = K::Hidden; return true;
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can make mouse events out of touches. The finger events report those already, so
        // taking both would count one touch twice.
        if (in.button.which == SDL_TOUCH_MOUSEID) return false;
        out.kind = in.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
        out.mouseButton = mouseButton(in.button.button);
        // Mouse positions are in window units, the measure of windowSize(), not in drawable
        // pixels.
        out.x = float(in.button.x);
        out.y = float(in.button.y);
        return true;
    case SDL_MOUSEMOTION:
        if (in.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.kind = K::MouseMove;
        out.x = float(in.motion.x);
        out.y = float(in.motion.y);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        out.kind = in.type == SDL_FINGERDOWN ? K::FingerDown : in.type == SDL_FINGERUP ? K::FingerUp : K::FingerMove;
        out.finger = static_cast<long long>(in.tfinger.fingerId);
        // Finger positions are fractions of the window, normally 0 to 1, unlike the mouse's.
        out.x = in.tfinger.x;
        out.y = in.tfinger.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = in.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
        // The name follows the keyboard layout, not the key's place, and is empty for a key SDL
        // has no name for.
        out.key = SDL_GetKeyName(in.key.keysym.sym);
        out.repeat = in.key.repeat != 0;
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        out.kind = K::PadAdded;
        // For this event alone SDL passes a device index; the other pad events carry an instance
        // id.
        return openPad(in.cdevice.which, out);
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(in.cdevice.which);
        if (it == pads_.end()) return false;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        log_.engine("input", "gamepad disconnected");
        out.kind = K::PadRemoved;
        out.pad = in.cdevice.which;
        // Worked out before motionPad_ is cleared, so the caller learns that the motion source has
        // gone. A pad that is already connected does not take over; the next one opened can.
        out.padMotion = in.cdevice.which == motionPad_;
        if (out.padMotion) motionPad_ = -1;
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out.kind = in.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp;
        out.pad = in.cbutton.which;
        out.button = padButton(in.cbutton.button);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        out.kind = K::PadAxisMoved;
        out.pad = in.caxis.which;
        out.axis = padAxis(in.caxis.axis);
        // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
        out.value = std::clamp(float(in.caxis.value) / 32767.0f, -1.0f, 1.0f);
        return true;
    case SDL_CONTROLLERSENSORUPDATE:
        // Other pads are dropped here, so readings from two pads never mix.
        if (in.csensor.which != motionPad_ || in.csensor.sensor != SDL_SENSOR_ACCEL) return false;
        out.kind = K::Motion;
        out.fromPad = true;
        out.up = {in.csensor.data[0], in.csensor.data[1], in.csensor.data[2]};
        return true;
    case SDL_SENSORUPDATE:
        // Events from a sensor other than the one opened are ignored.
        if (!sensor_ || in.sensor.which != SDL_SensorGetInstanceID(sensor_)) return false;
        out.kind = K::Motion;
        out.up = deviceUpOnScreen(in.sensor.data);
        return true;
    default:
        return false;
    }
}

// The size to render at, in real pixels. Both values are 0 without a window.
void DesktopWindow::pixelSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

// The size in the units of mouse positions, which can be smaller than pixelSize() on a high-DPI
// screen.
void DesktopWindow::windowSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void DesktopWindow::resize(int w, int h) {
    SDL_SetWindowSize(window_, w, h);
    // Let the window system answer before the next frame lays out the UI.
    SDL_PumpEvents();
}

// Uses the desktop's own resolution, so the display mode does not change.
void DesktopWindow::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void DesktopWindow::showCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void DesktopWindow::setIcon(const std::string& path) {
    SDL_Surface* icon = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        // Reads SVG only and draws it at 128 by 128. The loader leaves the stream open, so it is
        // closed here whether or not the image loads.
        icon = IMG_LoadSizedSVG_RW(rw, 128, 128);
        SDL_RWclose(rw);
    }
    if (!icon) {
        log_.engine("window", "no window icon from " + path + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
}

// Needed before GL calls if another context was made current in between; does nothing without a
// context.
void DesktopWindow::makeCurrent() {
    if (gl_) SDL_GL_MakeCurrent(window_, gl_);
}

void DesktopWindow::clear(float r, float g, float b) {
    int w = 0, h = 0;
    pixelSize(w, h);
    // Framebuffer 0 is the window itself. Drawing into a texture may have left another one bound,
    // and the clear would then go there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// With vsync on this call may wait for the display, which then paces the frames.
void DesktopWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace eng
