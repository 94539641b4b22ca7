/*
 * Steps a promotion button through a list of games, one per press. Both the icon and the store
 * page are picked by current(), which range-checks the stored position on each read; NextGame
 * advances it and redraws.
 */
#include "game/ads/OtherGames.h"

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/ads/HouseAd.h"
#include "game/state/Keys.h"

namespace game {

void OtherGames::awake() {
    // With nothing to promote there is no button.
    if (otherGamesData.empty()) {
        gameObject().setActive(false);
        return;
    }
    IconActivation();
}

int OtherGames::current() {
    const int stored = engine().store().getInt(keys::OtherGames);
    const int n = int(otherGamesData.size());
    if (stored >= 0 && stored < n) return stored;
    // Only the first bad read is logged; later ones fall back silently.
    if (reported_) return 0;
    reported_ = true;
    engine().log().engine("ads", "stored \"OtherGames\" = " + std::to_string(stored) + " is outside the list of " +
                                     std::to_string(n) + " games; showing the first");
    return 0;
}

void OtherGames::IconActivation() {
    if (otherGamesData.empty()) return;
    eng::GameObject* iconObject = gameObject().child(0);
    if (auto* image = iconObject ? iconObject->getComponent<eng::ui::Image>() : nullptr)
        image->sprite = otherGamesData[std::size_t(current())].icon;
}

void OtherGames::otherGames() {
    // For an empty list current() still returns 0, which would index past the end.
    if (otherGamesData.empty()) return;
    if (buttonClick) buttonClick->play();
    // Opened before NextGame moves the position, so the page matches the icon pressed.
    OpenStorePage(engine(), otherGamesData[std::size_t(current())].link);
    NextGame();
}

void OtherGames::NextGame() {
    eng::KeyStore& store = engine().store();
    store.transaction([&] {
        // With three games, 2 wraps to 0; a stored 7 reads as 0, so 1 is written.
        const int i = current();
        store.setInt(keys::OtherGames, i + 1 == int(otherGamesData.size()) ? 0 : i + 1);
    });
    IconActivation();
}

void OtherGames::describe(eng::Describer& d) {
    d.field("buttonClick", buttonClick);
    d.op("otherGames", [this] { otherGames(); });
}

}  // namespace game
