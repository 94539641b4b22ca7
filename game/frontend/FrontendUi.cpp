/*
 * Formats the balance and fills the reward popup by child position.
 */
#include "game/frontend/FrontendUi.h"

#include "engine/ui/Widgets.h"

namespace game::frontend {

std::string coinBalanceText(int cash) { return "x " + std::to_string(cash); }

void setRewardPopupTexts(eng::GameObject* reward, std::string_view title, std::string_view message) {
    eng::GameObject* frame = reward ? reward->child(0) : nullptr;
    if (!frame) return;
    // Title and message are looked up separately, so one is still set when the other is missing.
    if (eng::GameObject* t = frame->child(0))
        if (auto* text = t->getComponent<eng::ui::Text>()) text->text = title;
    if (eng::GameObject* m = frame->child(1))
        if (auto* text = m->getComponent<eng::ui::Text>()) text->text = message;
}

}  // namespace game::frontend
