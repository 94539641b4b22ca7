#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

// The level slots, one per level of data/levels.json: unlocked ones
// playable, the newest preselected.
// Slot n - 1 of levelsButton is level n; its child 0 is the unlocked face
// (whose child 1 is the selection highlight), child 1 the locked face.
class LevelSelection : public eng::Behaviour {
public:
    std::string_view className() const override { return "LevelSelection"; }

    eng::GameObject* levelsButton = nullptr;
    eng::AudioSource* BtnClick = nullptr;

    void start() override;

    void onClickLevel(int i);
    void onClickLocked();
    void onClickNext();
    void LoadNextScene();
    void OnClickBack();
    void LoadPreviousScene();

    int unlockedLevels() const { return unlocked_; }

    void describe(eng::Describer& d) override;

private:
    void highlight(int level);
    eng::GameObject* unlockedFace(int level) const;

    int unlocked_ = 1;  // levels 1..unlocked_ are playable
};

}  // namespace game
