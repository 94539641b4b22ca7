#pragma once

#include <string_view>

namespace game {

// Which way the driver input reads the player. Touch: the on-screen wheel
// and pedals (the game's own controls; keyboard and gamepad press them).
// Axes: named input axes and keys. The app sets it from the settings file
// and --input; it is read at every physics step.
struct InputPath {
    enum Kind { Touch, Axes };
    static inline Kind current = Touch;

    static bool isTouch() { return current == Touch; }
    // "touch" or "axes"; anything else changes nothing and returns false.
    static bool set(std::string_view name);
    static std::string_view name(Kind k) { return k == Touch ? "touch" : "axes"; }
};

}  // namespace game
