#pragma once

// The bot's hands on the screen: scripted pointers that press, drag and
// release the on-screen controls through the UI's own pointer handling,
// as a player's fingers would. They are marked as script input, so they
// never count as the player taking the controls back.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {
class SteeringWheel;
}

namespace game::autopilot {

// The centre of a UI object's rectangle on the screen (pixels).
eng::vec2 screenCentre(eng::Engine& engine, const eng::GameObject& uiObject);

class Finger {
public:
    Finger(eng::Engine& engine, int pointerId) : engine_(engine), id_(pointerId) {}
    void press(eng::vec2 at);
    void moveTo(eng::vec2 at);
    void release();
    void tap(eng::vec2 at);  // down and up in one frame: a click
    bool down() const { return down_; }
    // Forgets a press whose target went away (a scene load).
    void lift() { down_ = false; }

private:
    void send(eng::PointerAction a, eng::vec2 at);
    eng::Engine& engine_;
    int id_;
    bool down_ = false;
    eng::vec2 at_{0.0f};
};

// One finger on the steering wheel: turns it to an angle by dragging round
// its centre, hand over hand on the wheel's right half, so the wheel's
// own pointer geometry does the turning.
class WheelHand {
public:
    WheelHand(eng::Engine& engine, int pointerId) : engine_(engine), finger_(engine, pointerId) {}
    // Holds the wheel and turns it towards angle (degrees, positive right)
    // by at most maxStep degrees this frame.
    void turnTo(SteeringWheel& wheel, float angle, float maxStep);
    void release() { finger_.release(); }
    void lift() { finger_.lift(); }
    bool holding() const { return finger_.down(); }

private:
    eng::vec2 gripPoint(const SteeringWheel& wheel, float gripDeg) const;
    eng::Engine& engine_;
    Finger finger_;
    float grip_ = 90.0f;  // the hand's place on the rim, clockwise from the top
};

}  // namespace game::autopilot
