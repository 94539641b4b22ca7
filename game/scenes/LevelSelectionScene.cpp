// Level selection: fifteen slots in three rows of five, Next and Back.
#include "game/content/Sounds.h"
#include "game/frontend/LevelSelection.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendStyle.h"

namespace game {

using namespace eng::ui;
using style::button;

// Lays out the level grid and binds its buttons to one LevelSelection component by method name.
// Each slot holds two faces, unlocked as child 0 and locked as child 1, and the marks on a face
// are found by child index too, so the order of creation is part of the contract. Marks and the
// locked note start hidden. The component gets the grid, the sounds and the note's text through
// its fields.
void buildLevelSelectionScene(eng::Scene& scene) {
    LevelSelection& select = scene.createObject("LevelSelection").addComponent<LevelSelection>();
    select.BtnClick = &style::clickSound(scene, "BtnClick");
    select.lockedSound = &style::clickSound(scene, "LockedSound");
    // The source is made as an ordinary click sound first, so its clip has to be replaced after
    // that call.
    select.lockedSound->clip = sounds::Locked;

    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    style::paint(ui::makeBackdrop(canvas, "Background", style::kBackground), "menu_background", style::kBackground);
    ui::makeText(canvas, "Title", "SELECT LEVEL", ui::kTop, {0, -110}, {1200, 130}, 96, style::kGold).bold = true;

    eng::GameObject& levels = ui::makeRect(canvas, "LevelsButton", ui::kCenter, {0, -20}, {1400, 780});
    select.levelsButton = &levels;
    constexpr float kSlot = 220.0f;    // canvas units, square
    constexpr float kStepX = 280.0f, kStepY = 260.0f;
    // Slots are created in level order, so level n is child n - 1 of the grid.
    for (int n = 1; n <= LevelSelection::kLevels; ++n) {
        // Level 1 is column 0, row 0 and sits at (-560, 260); level 8 is column 2, row 1, at the
        // centre; level 15 ends at (560, -260). The outer edges span 1340 by 740, inside the 1400
        // by 780 parent.
        const int col = (n - 1) % 5, row = (n - 1) / 5;
        eng::GameObject& slot = ui::makeRect(levels, "Level " + std::to_string(n), ui::kCenter,
                                             {(float(col) - 2.0f) * kStepX, (1.0f - float(row)) * kStepY},
                                             {kSlot, kSlot});
        // Child 0: the unlocked face; its child 1 the highlight.
        Button& open = button(slot, "Unlocked", std::to_string(n), &select, "onClickLevel", ui::kCenter, {0, 0},
                              {kSlot, kSlot}, "level_slot", style::kBlue, n);
        // The button's own label is its child 0, which is why the marks added below start at index
        // 1.
        open.gameObject().child(0)->getComponent<Text>()->fontSize = 96;
        // A gold ring round the whole face.
        Image& mark = ui::makeImage(open.gameObject(), "Highlight", ui::kCenter, {0, 0}, {kSlot + 24, kSlot + 24});
        style::paint(mark, "level_highlight", style::kGold);
        // Marks drawn over the face must not take the tap, or it would not reach the button
        // beneath. The ring is 244 wide, so with steps of 280 and 260 neighbouring rings stay
        // apart.
        mark.raycastTarget = false;
        mark.gameObject().setActive(false);
        // Child 2: the cleared mark, a star on the corner; child 3: the best
        // score, along the bottom under the number.
        Image& star = ui::makeImage(open.gameObject(), "Cleared", ui::kTopRight, {-30, -30}, {72, 72});
        style::paint(star, "star", style::kGold);
        star.raycastTarget = false;
        star.gameObject().setActive(false);
        Text& best = ui::makeText(open.gameObject(), "Best", "", ui::kBottom, {0, 34}, {kSlot - 20, 44}, 30,
                                  style::kGold);
        best.bold = true;
        // Hidden and with empty text, so a slot without a score shows nothing here.
        best.gameObject().setActive(false);
        // Child 1: the locked face; its padlock (child 0) shakes at a tap.
        Button& locked = button(slot, "Locked", "", &select, "onClickLocked", ui::kCenter, {0, 0}, {kSlot, kSlot},
                                "level_slot_locked", style::kGrey, n);
        Image& lock = ui::makeImage(locked.gameObject(), "Lock", ui::kCenter, {0, 0}, {96, 110});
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
    // The component holds the text, while the plate behind it is the object switched off. Showing
    // the note means activating the text's parent.
    select.lockedNote = &note;
    notePlate.gameObject().setActive(false);

    button(canvas, "Next", "NEXT", &select, "onClickNext", ui::kBottomRight, {-220, 110}, {340, 130},
           "button_green", style::kGreen);
    button(canvas, "Back", "BACK", &select, "OnClickBack", ui::kBottomLeft, {220, 110}, {340, 130}, "button_red",
           style::kRed)
        .back = true;
}

}  // namespace game
