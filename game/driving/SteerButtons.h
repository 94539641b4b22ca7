#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class DriverIntent;

// The left and right steer buttons, held by the thumb: while one is held
// the wheel turns that way at its steady rate; let go, it comes back by its
// own rules. Both held cancel out. Hidden (a cut-scene), both let go.
class SteerButtons : public eng::Behaviour {
public:
    std::string_view className() const override { return "SteerButtons"; }

    DriverIntent* intent = nullptr;

    void onLeftDown();
    void onLeftUp();
    void onRightDown();
    void onRightUp();

    void onDisable() override;
    void describe(eng::Describer& d) override;

    bool leftHeld() const { return left_; }
    bool rightHeld() const { return right_; }

private:
    void tell();
    bool left_ = false, right_ = false;
};

}  // namespace game
