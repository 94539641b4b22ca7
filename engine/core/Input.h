#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Screen coordinates: pixels, origin at the bottom-left corner, y up.
enum class PointerAction { Down, Move, Up };

// Who raised an input: the player's devices, a script playing the controls
// (the scenario runner, the driver bot), or the host's own tools on the
// device (the function keys: inspector, fullscreen, screenshot). Only
// device input hands the controls back to the player.
enum class InputSource { Device, Script, Host };

// One press, move or release of a pointer, as the host hands it to the UI.
struct PointerEvent {
    int pointerId = 0;  // the mouse is 0; touch fingers and scripted pointers have their own ids
    PointerAction action = PointerAction::Down;
    vec2 position{0.0f};
    bool isTouch = false;
    InputSource source = InputSource::Device;
};

// What the player's devices say this frame. The host writes it before the
// frame; scripts read it. Keys are named as SDL names them ("Return",
// "Left Ctrl", "Up", "E"); axes by their names ("Horizontal", "Vertical").
class Input {
public:
    // The sets compare with string views: asking allocates nothing.
    bool getKey(std::string_view name) const { return held_.find(name) != held_.end(); }
    bool getKeyDown(std::string_view name) const { return downThisFrame_.find(name) != downThisFrame_.end(); }
    bool getKeyUp(std::string_view name) const { return upThisFrame_.find(name) != upThisFrame_.end(); }
    float getAxis(std::string_view name) const;
    // Any key at all, held or gone down this frame: a touch player's frames
    // have none, and a script asking after many keys can stop here.
    bool anyKeyHeld() const { return !held_.empty(); }
    bool anyKeyDown() const { return !downThisFrame_.empty(); }

    struct Touch {
        enum class Phase { Began, Moved, Stationary, Ended };
        int fingerId = 0;
        vec2 position{0.0f};
        vec2 deltaPosition{0.0f};  // since the previous frame
        Phase phase = Phase::Began;
    };
    // Pointers held on the screen this frame, oldest first (mouse drags count
    // as a touch, so a desktop player can turn things with the mouse).
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    vec2 screenSize() const { return screenSize_; }

    // The device's motion sensor (a phone's accelerometer, or a gamepad's):
    // which way is up as it feels it, in the screen's axes (x right, y up,
    // z out of the screen towards the player), m/s²; none without one.
    const std::optional<vec3>& motion() const { return motion_; }

    // --- host side ---
    void setKey(std::string_view name, bool down, InputSource source = InputSource::Device);
    void setAxis(std::string_view name, float value, InputSource source = InputSource::Device);
    void clearAxes() { axes_.clear(); }
    void queuePointer(const PointerEvent& e);
    void setScreenSize(vec2 s) { screenSize_ = s; }
    void setMotion(std::optional<vec3> up) { motion_ = up; }
    bool anyInputThisFrame() const { return anyInput_; }
    // A press or release of a key, a moved axis or a pointer event of the
    // player's devices since the last frame ended (set as the host reports
    // it, so any reader in the frame sees it; a held key restated is none).
    bool deviceInputThisFrame() const { return deviceInput_; }

    // --- engine side ---
    // Takes the pointer events queued since the last frame (step 1).
    std::vector<PointerEvent> takePointerEvents();
    // Clears the per-frame key edges after the frame.
    void endFrame();

private:
    std::set<std::string, std::less<>> held_, downThisFrame_, upThisFrame_;
    std::map<std::string, float, std::less<>> axes_;
    std::vector<PointerEvent> pendingPointers_;
    std::vector<Touch> touches_;
    vec2 screenSize_{1920.0f, 1080.0f};
    std::optional<vec3> motion_;
    bool anyInput_ = false;
    bool deviceInput_ = false;
};

}  // namespace eng
