// Level selection: a slot per level in rows of five, Next and Back.
#include <algorithm>

#include "game/content/Sounds.h"
#include "game/frontend/LevelSelection.h"
#include "game/level/LevelData.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/FrontendStyle.h"

namespace game {

using namespace eng::ui;
using style::button;

void buildLevelSelectionScene(eng::Scene& scene) {
    std::string problem;
    const int count = levelCount(scene.engine(), &problem);
    if (count == 0) {
        buildDataErrorScene(scene, "The level data is broken", problem);
        return;
    }
    LevelSelection& select = scene.createObject("LevelSelection").addComponent<LevelSelection>();
    select.BtnClick = &style::clickSound(scene, "BtnClick");
    select.lockedSound = &style::clickSound(scene, "LockedSound");
    select.lockedSound->clip = sounds::Locked;

    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    style::paint(ui::makeBackdrop(canvas, "Background", style::kBackground), "menu_background", style::kBackground);
    ui::makeText(canvas, "Title", "SELECT LEVEL", ui::kTop, {0, -110}, {1200, 130}, 96, style::kGold).bold = true;

    eng::GameObject& levels = ui::makeRect(canvas, "LevelsButton", ui::kCenter, {0, -20}, {1400, 780});
    select.levelsButton = &levels;
    // Three rows of five fill the panel; more rows shrink to fit it.
    const int rows = (count + 4) / 5;
    const float fit = std::min(1.0f, 3.0f / float(rows));
    const float slotSize = 220.0f * fit;  // canvas units, square
    const float stepX = 280.0f, stepY = 260.0f * fit;
    for (int n = 1; n <= count; ++n) {
        const int col = (n - 1) % 5, row = (n - 1) / 5;
        eng::GameObject& slot = ui::makeRect(levels, "Level " + std::to_string(n), ui::kCenter,
                                             {(float(col) - 2.0f) * stepX, (float(rows - 1) * 0.5f - float(row)) * stepY},
                                             {slotSize, slotSize});
        // Child 0: the unlocked face; its child 1 the highlight.
        Button& open = button(slot, "Unlocked", std::to_string(n), &select, "onClickLevel", ui::kCenter, {0, 0},
                              {slotSize, slotSize}, "level_slot", style::kBlue, n);
        open.gameObject().child(0)->getComponent<Text>()->fontSize = 96.0f * fit;
        // A gold ring round the whole face.
        Image& mark = ui::makeImage(open.gameObject(), "Highlight", ui::kCenter, {0, 0}, {slotSize + 24, slotSize + 24});
        style::paint(mark, "level_highlight", style::kGold);
        mark.raycastTarget = false;
        mark.gameObject().setActive(false);
        // Child 2: the cleared mark, a star on the corner; child 3: the best
        // score, along the bottom under the number.
        Image& star = ui::makeImage(open.gameObject(), "Cleared", ui::kTopRight, {-30 * fit, -30 * fit}, {72 * fit, 72 * fit});
        style::paint(star, "star", style::kGold);
        star.raycastTarget = false;
        star.gameObject().setActive(false);
        Text& best = ui::makeText(open.gameObject(), "Best", "", ui::kBottom, {0, 34 * fit}, {slotSize - 20, 44 * fit}, 30 * fit,
                                  style::kGold);
        best.bold = true;
        best.gameObject().setActive(false);
        // Child 1: the locked face; its padlock (child 0) shakes at a tap.
        Button& locked = button(slot, "Locked", "", &select, "onClickLocked", ui::kCenter, {0, 0}, {slotSize, slotSize},
                                "level_slot_locked", style::kGrey, n);
        Image& lock = ui::makeImage(locked.gameObject(), "Lock", ui::kCenter, {0, 0}, {96 * fit, 110 * fit});
        style::paint(lock, "lock", eng::Color(0.18f, 0.19f, 0.22f, 1.0f));
        lock.raycastTarget = false;
    }

    // What a tapped locked slot says.
    Image& notePlate = ui::makeImage(canvas, "LockedNote", ui::kBottom, {0, 110}, {900, 90}, eng::Color(0, 0, 0, 0.7f),
                                     "");
    style::paint(notePlate, "coin_plate", eng::Color(0, 0, 0, 0.7f));
    notePlate.raycastTarget = false;
    Text& note = ui::makeText(notePlate.gameObject(), "Text", "", ui::kCenter, {0, 0}, {860, 80}, 42);
    note.bold = true;
    select.lockedNote = &note;
    notePlate.gameObject().setActive(false);

    button(canvas, "Next", "NEXT", &select, "onClickNext", ui::kBottomRight, {-220, 110}, {340, 130},
           "button_green", style::kGreen);
    button(canvas, "Back", "BACK", &select, "OnClickBack", ui::kBottomLeft, {220, 110}, {340, 130}, "button_red",
           style::kRed)
        .back = true;
}

}  // namespace game
