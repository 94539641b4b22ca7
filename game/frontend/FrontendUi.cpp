#include "game/frontend/FrontendUi.h"

#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/state/Keys.h"

namespace game::frontend {

std::string coinBalanceText(int cash) { return "x " + std::to_string(cash); }

int coins(eng::Engine& engine) {
    const int cash = engine.store().getInt(keys::CurrentCash);
    if (cash >= 0) return cash;
    engine.log().engine("coins", "stored CurrentCash " + std::to_string(cash) + " is below 0; counted as 0");
    return 0;
}

int coinsAfter(eng::Engine& engine, long long amount) {
    return int(std::clamp<long long>(coins(engine) + amount, 0, INT_MAX));
}

void setRewardPopupTexts(eng::GameObject* reward, std::string_view title, std::string_view message) {
    eng::GameObject* frame = reward ? reward->child(0) : nullptr;
    if (!frame) return;
    if (eng::GameObject* t = frame->child(0))
        if (auto* text = t->getComponent<eng::ui::Text>()) text->text = title;
    if (eng::GameObject* m = frame->child(1))
        if (auto* text = m->getComponent<eng::ui::Text>()) text->text = message;
}

}  // namespace game::frontend
