#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The fifteen level slots: unlocked ones playable, the newest preselected.
// Slot n - 1 of levelsButton is level n; its child 0 is the unlocked face
// (whose child 1 is the selection highlight, child 2 the cleared mark and
// child 3 the best score's text), child 1 the locked face (whose child 0
// is the padlock).
class LevelSelection : public eng::Behaviour {
public:
    std::string_view className() const override { return "LevelSelection"; }
    static constexpr int kLevels = 15;
    static constexpr std::size_t kClearedMark = 2, kBestText = 3;

    eng::GameObject* levelsButton = nullptr;
    eng::AudioSource* BtnClick = nullptr;
    // What a tap on a locked slot gets besides the click: a shake of its
    // padlock, this sound and the note of which level opens it.
    eng::AudioSource* lockedSound = nullptr;
    eng::ui::Text* lockedNote = nullptr;

    void start() override;
    void update() override;

    void onClickLevel(int i);
    // level: the locked slot's level (0 when unknown: the click alone).
    void onClickLocked(int level = 0);
    void onClickNext();
    void LoadNextScene();
    void OnClickBack();
    void LoadPreviousScene();

    int unlockedLevels() const { return unlocked_; }

    void describe(eng::Describer& d) override;

private:
    void highlight(int level);
    void showRecords(int cleared);
    eng::GameObject* unlockedFace(int level) const;
    eng::GameObject* padlock(int level) const;
    eng::GameObject* noteBox() const;

    int unlocked_ = 1;  // levels 1..unlocked_ are playable
    eng::GameObject* shaking_ = nullptr;
    double shakeStart_ = -1.0, noteStart_ = -1.0;  // real time
    float noteAlpha_ = 1.0f;                        // the note plate's own opacity
};

}  // namespace game
