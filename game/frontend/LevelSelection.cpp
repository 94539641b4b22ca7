/*
 * Lets the player choose a level and carries the choice to later scenes in
 * GameConstantLocal::LevelId. start() repairs the stored count of cleared levels if needed, opens
 * the slots up to the next level, preselects that one and fills in the records. A click on an open
 * level moves the highlight; a click on a locked one starts a padlock shake and a note, which
 * update() then animates and ends.
 */
#include "game/frontend/LevelSelection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/FrontendUi.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game {

using namespace frontend;

namespace {
constexpr double kShakeSeconds = 0.45, kNoteSeconds = 2.6;
}  // namespace

// Each slot's child 0 is its unlocked face and child 1 its locked face, whose own child 0 is the
// padlock. Levels count from 1, children from 0. Returns null if a piece is missing.
eng::GameObject* LevelSelection::padlock(int level) const {
    if (!levelsButton || level < 1) return nullptr;
    eng::GameObject* slot = levelsButton->child(std::size_t(level - 1));
    eng::GameObject* locked = slot ? slot->child(1) : nullptr;
    return locked ? locked->child(0) : nullptr;
}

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
        // A valid count leaves the store untouched. Outside the range, -3 becomes 0 and 20 becomes
        // 15.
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
    // Preselected so that Next works without a click on a level.
    GameConstantLocal::LevelId = unlocked_;

    // Every unlocked face is hidden first, then the loop below opens the slots in reach: with 4
    // cleared, slots 1 to 5. Locked faces beyond those stay as the scene has them.
    if (levelsButton)
        for (auto& slot : levelsButton->children()) hide(slot->child(0));
    for (int n = 1; n <= unlocked_; ++n) {
        eng::GameObject* slot = levelsButton ? levelsButton->child(std::size_t(n - 1)) : nullptr;
        // A scene may hold fewer slots than there are levels.
        if (!slot) break;
        show(slot->child(0));
        hide(slot->child(1));
    }
    highlight(GameConstantLocal::LevelId);
    showRecords(cleared);
    hide(noteBox());
}

// The note's plate, or the note alone in a scene without one.
eng::GameObject* LevelSelection::noteBox() const {
    if (!lockedNote) return nullptr;
    eng::GameObject* plate = lockedNote->gameObject().parent();
    return plate && plate->getComponent<eng::ui::Image>() ? plate : &lockedNote->gameObject();
}

// Cleared levels wear a mark, and their best score where one was paid.
void LevelSelection::showRecords(int cleared) {
    eng::KeyStore& store = engine().store();
    for (int n = 1; n <= kLevels; ++n) {
        eng::GameObject* face = unlockedFace(n);
        if (!face) continue;
        eng::GameObject* mark = face->child(kClearedMark);
        eng::GameObject* bestObj = face->child(kBestText);
        const std::string key = keys::LevelBest(n);
        // A level without a stored best and one with a best of 0 or less both show no score.
        const bool known = store.hasKey(key);
        const int best = known ? store.getInt(key) : 0;
        if (known && best < 0) {
            engine().log().engine("progress", "stored " + key + " " + std::to_string(best) +
                                                  " is not a score; not shown");
        }
        // A paid best also earns the mark, even when the stored count does not reach this level.
        if (mark) mark->setActive(n <= cleared || (known && best > 0));
        auto* text = bestObj ? bestObj->getComponent<eng::ui::Text>() : nullptr;
        if (text) text->text = known && best > 0 ? "BEST " + std::to_string(best) : "";
        if (bestObj) bestObj->setActive(known && best > 0);
    }
}

void LevelSelection::update() {
    const double now = engine().realTime();
    if (shaking_) {
        // A padlock rattled on its shackle: a quick swing that dies away.
        const double t = now - shakeStart_;
        // Nine swings a second, starting at up to 16 degrees and shrinking evenly to nothing:
        // halfway, at 0.225 s, the limit is 8. At the end the angle is set to exactly 0 before the
        // padlock is let go, so it hangs straight.
        const float a = t >= kShakeSeconds ? 0.0f
                                           : float(16.0 * std::sin(t * 2.0 * 3.14159265 * 9.0) *
                                                   (1.0 - t / kShakeSeconds));
        shaking_->transform().setLocalEulerAngles({0.0f, 0.0f, a});
        if (t >= kShakeSeconds) shaking_ = nullptr;
    }
    // A negative noteStart_ means no note is showing.
    if (lockedNote && noteStart_ >= 0.0) {
        const double t = now - noteStart_;
        if (t >= kNoteSeconds) {
            hide(noteBox());
            noteStart_ = -1.0;
        } else {
            // It fades over its last 0.4 s.
            const float a = float(std::clamp((kNoteSeconds - t) / 0.4, 0.0, 1.0));
            // At 2.4 s, for example, the note is at half strength: (2.6 - 2.4) / 0.4 = 0.5.
            lockedNote->color.a = a;
            if (auto* plate = noteBox()->getComponent<eng::ui::Image>()) plate->color.a = noteAlpha_ * a;
        }
    }
}

// Clears the highlight, child 1 of the face, from every open level before setting the new one, so
// no earlier choice stays lit.
void LevelSelection::highlight(int level) {
    for (int n = 1; n <= unlocked_; ++n)
        if (eng::GameObject* face = unlockedFace(n)) hide(face->child(1));
    if (eng::GameObject* face = unlockedFace(level)) show(face->child(1));
}

// Only records the choice; the scene changes when Next is clicked.
void LevelSelection::onClickLevel(int i) {
    click(BtnClick);
    GameConstantLocal::LevelId = i;
    highlight(i);
}

void LevelSelection::onClickLocked(int level) {
    click(BtnClick);
    // Level 1 is always open, and the note names the level before, so numbers below 2 get just the
    // click sound.
    if (level < 2 || level > kLevels) return;
    if (lockedSound) lockedSound->play();
    // update() swings one padlock at a time, so another one caught in mid-swing is set straight
    // before it is dropped.
    if (shaking_ && shaking_ != padlock(level)) shaking_->transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // May be null if the slot has no padlock; the note still appears.
    shaking_ = padlock(level);
    shakeStart_ = engine().realTime();
    if (lockedNote) {
        lockedNote->text = "Clear level " + std::to_string(level - 1) + " to unlock level " + std::to_string(level);
        lockedNote->color.a = 1.0f;
        eng::GameObject* box = noteBox();
        if (auto* plate = box->getComponent<eng::ui::Image>(); plate && noteStart_ < 0.0) noteAlpha_ = plate->color.a;
        show(box);
        noteStart_ = shakeStart_;
    }
}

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
    d.field("lockedSound", lockedSound);
    d.field("lockedNote", lockedNote);
    d.opInt("onClickLevel", [this](int i) { onClickLevel(i); });
    // A value that is not an int is passed as 0, which onClickLocked() turns away after the click
    // sound.
    d.op("onClickLocked", [this](const eng::Value& v) {
        const int* level = std::get_if<int>(&v);
        onClickLocked(level ? *level : 0);
    });
    d.op("onClickNext", [this] { onClickNext(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
    d.op("OnClickBack", [this] { OnClickBack(); });
    d.op("LoadPreviousScene", [this] { LoadPreviousScene(); });
}

}  // namespace game
