/*
 * Clicks the button on the same object when one of the listed keys goes down and the button is
 * active and reachable.
 */
#include "game/driving/ButtonKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"

namespace game {

void ButtonKeys::update() {
    const eng::Input& in = engine().input();
    if (!in.anyKeyDown()) return;
    bool down = false;
    for (const std::string& k : keys) down = down || in.getKeyDown(k);
    auto* button = gameObject().getComponent<eng::ui::Button>();
    if (!down || !button || !button->isActiveAndEnabled()) return;
    auto* pd = engine().findSystem<eng::ui::PointerDispatcher>();
    // With no dispatcher there is no cover to test for, so the click goes through.
    if (!pd || pd->reachable(gameObject(), in.screenSize())) button->click();
}

}  // namespace game
