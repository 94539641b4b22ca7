#pragma once

#include "game/driving/InputPath.h"

namespace game {

// The driving part of the settings file. The app's loader fills it and
// calls apply(); --input overrides the input path afterwards.
//   input = "touch"   on-screen wheel and pedals, worked by touch, mouse,
//                     keyboard or gamepad (the default)
//   input = "axes"    the named axes and keys drive the bus directly
// InputPath::set() tells a good name from a bad one for the loader's message.
struct DrivingSettings {
    InputPath::Kind input = InputPath::Touch;

    void apply() const { InputPath::current = input; }
};

}  // namespace game
