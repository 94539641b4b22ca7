/*
 * Hides the hint's game object at start when the stored flag is 1; the click handler sets that
 * flag and hides the object at once.
 */
#include "game/level/ControlsHint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

void ControlsHint::start() {
    // Any stored value other than 1 leaves the hint showing.
    if (engine().store().getInt(keys::ControlsHint) == 1) gameObject().setActive(false);
}

void ControlsHint::onClickGotIt() {
    if (buttonClick) buttonClick->play();
    engine().store().setInt(keys::ControlsHint, 1);
    gameObject().setActive(false);
}

void ControlsHint::describe(eng::Describer& d) {
    d.field("buttonClick", buttonClick);
    d.op("onClickGotIt", [this] { onClickGotIt(); });
}

}  // namespace game
