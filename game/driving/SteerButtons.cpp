/*
 * Folds the press and release events of two buttons into one turn value: each event updates its
 * held flag, then tell() sends the combined result to DriverIntent.
 */
#include "game/driving/SteerButtons.h"

#include "game/driving/DriverIntent.h"

namespace game {

void SteerButtons::tell() {
    // Right alone gives 1, left alone -1; letting go of one while both are held hands the turn to
    // the other.
    if (intent) intent->setTurn(DriverIntent::Source::Buttons, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f));
}

void SteerButtons::onLeftDown() {
    left_ = true;
    tell();
}
void SteerButtons::onLeftUp() {
    left_ = false;
    tell();
}
void SteerButtons::onRightDown() {
    right_ = true;
    tell();
}
void SteerButtons::onRightUp() {
    right_ = false;
    tell();
}

void SteerButtons::onDisable() {
    left_ = right_ = false;
    tell();
}

void SteerButtons::describe(eng::Describer& d) {
    d.field("intent", intent);
    d.readOnly("leftHeld", left_);
    d.readOnly("rightHeld", right_);
    d.op("onLeftDown", [this] { onLeftDown(); });
    d.op("onLeftUp", [this] { onLeftUp(); });
    d.op("onRightDown", [this] { onRightDown(); });
    d.op("onRightUp", [this] { onRightUp(); });
}

}  // namespace game
