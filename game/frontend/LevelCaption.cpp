/*
 * Sets the caption once at start, so a later change of LevelId does not reach the text.
 */
#include "game/frontend/LevelCaption.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/state/GameConstantLocal.h"

namespace game {

void LevelCaption::start() {
    if (auto* t = gameObject().getComponent<eng::ui::Text>())
        t->text = "Level " + std::to_string(GameConstantLocal::LevelId);
}

}  // namespace game
