#pragma once

#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace app {

// The highlight that the d-pad and the arrow keys move over the controls a
// finger could work now (buttons, tick boxes, lists, sliders), and its
// press: a pointer of its own at the control's middle, as a finger would
// press it. It starts nowhere and is dropped with each scene.
class MenuFocus {
public:
    explicit MenuFocus(eng::Engine& engine);
    ~MenuFocus();
    MenuFocus(const MenuFocus&) = delete;
    MenuFocus& operator=(const MenuFocus&) = delete;

    void setScreen(int w, int h) { w_ = w, h_ = h; }
    eng::GameObject* focus() const { return focus_; }
    bool pressing() const { return pressed_ != nullptr; }
    void clear() { focus_ = nullptr; }

    // Onward in a direction (the first move, or one of no direction, picks
    // a control near the middle); left and right move a focused slider's
    // handle instead.
    void move(int dx, int dy);
    // Presses the focused control (a slider takes no press), and lets go.
    void press();
    void release();
    // Focuses and presses the way back (a button marked `back`) of the
    // screen or panel on top; false when there is none.
    bool pressBack();

private:
    std::vector<std::pair<eng::GameObject*, eng::vec2>> pressable() const;

    eng::Engine& engine_;
    int w_ = 1280, h_ = 720;
    // The focus is dropped in any frame it is not drawn (GameWindow), so a
    // control that goes is never looked at; the pressed one is only compared.
    eng::GameObject* focus_ = nullptr;
    eng::GameObject* pressed_ = nullptr;
    eng::vec2 pressedAt_{0.0f};
    eng::GameObject* returnTo_ = nullptr;  // the dropdown whose list item is pressed
    int sceneListener_ = 0;
};

}  // namespace app
