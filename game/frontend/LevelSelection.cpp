#include "game/frontend/LevelSelection.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/FrontendUi.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game {

using namespace frontend;

eng::GameObject* LevelSelection::unlockedFace(int level) const {
    if (!levelsButton || level < 1) return nullptr;
    eng::GameObject* slot = levelsButton->child(std::size_t(level - 1));
    return slot ? slot->child(0) : nullptr;
}

void LevelSelection::start() {
    AdsManagerVN::ShowBanner();

    eng::KeyStore& store = engine().store();
    int cleared = 0;
    store.transaction([&] {
        cleared = store.getInt(keys::Levels);
        if (cleared >= 0 && cleared <= kLevels) return;
        // Stored back: the level scene unlocks the next level only when the
        // one cleared is "Levels" + 1, which a count below 0 never meets.
        engine().log().engine("progress", "stored Levels " + std::to_string(cleared) +
                                              " is not a count of levels 0..15; " +
                                              std::to_string(std::clamp(cleared, 0, kLevels)) +
                                              " is used and stored");
        cleared = std::clamp(cleared, 0, kLevels);
        store.setInt(keys::Levels, cleared);
    });
    // Once every level is cleared there is no level 16: the last one stays
    // preselected.
    unlocked_ = std::min(cleared + 1, kLevels);
    GameConstantLocal::LevelId = unlocked_;

    if (levelsButton)
        for (auto& slot : levelsButton->children()) hide(slot->child(0));
    for (int n = 1; n <= unlocked_; ++n) {
        eng::GameObject* slot = levelsButton ? levelsButton->child(std::size_t(n - 1)) : nullptr;
        if (!slot) break;
        show(slot->child(0));
        hide(slot->child(1));
    }
    highlight(GameConstantLocal::LevelId);
}

void LevelSelection::highlight(int level) {
    for (int n = 1; n <= unlocked_; ++n)
        if (eng::GameObject* face = unlockedFace(n)) hide(face->child(1));
    if (eng::GameObject* face = unlockedFace(level)) show(face->child(1));
}

void LevelSelection::onClickLevel(int i) {
    click(BtnClick);
    GameConstantLocal::LevelId = i;
    highlight(i);
}

void LevelSelection::onClickLocked() { click(BtnClick); }

void LevelSelection::onClickNext() {
    click(BtnClick);
    LoadNextScene();
}

void LevelSelection::LoadNextScene() { FadeToScene(engine(), scenes::VehicleSelection); }

void LevelSelection::OnClickBack() {
    click(BtnClick);
    LoadPreviousScene();
}

void LevelSelection::LoadPreviousScene() { FadeToScene(engine(), scenes::MainMenu); }

void LevelSelection::describe(eng::Describer& d) {
    d.field("levelsButton", levelsButton);
    d.field("BtnClick", BtnClick);
    d.opInt("onClickLevel", [this](int i) { onClickLevel(i); });
    d.op("onClickLocked", [this] { onClickLocked(); });
    d.op("onClickNext", [this] { onClickNext(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
    d.op("OnClickBack", [this] { OnClickBack(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
}

}  // namespace game
