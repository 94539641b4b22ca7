/*
 * Builds the cross-promotion button from a fixed table of games. The frame object carries both the
 * script that holds the table and the Button whose click calls it, while the icon and label are
 * its children. The icon is created before the label because it has to be the first child.
 */
#include "game/scenes/OtherGamesButton.h"

namespace game {

std::vector<GamesData> studioOtherGames() {
    return {
        {"Harbour Ferry", "com.vorngames.harbour.ferry.android", "other_game_ferry"},
        {"Mountain Truck", "com.vorngames.mountain.truck.android", "other_game_truck"},
        {"City Taxi Rush", "com.vorngames.city.taxi.android", "other_game_taxi"},
    };
}

eng::GameObject& buildOtherGamesButton(eng::GameObject& canvas, eng::AudioSource* click, eng::vec2 anchor,
                                       eng::vec2 pos, float size) {
    eng::ui::Image& frame =
        ui::makeImage(canvas, "OtherGames", anchor, pos, {size, size}, eng::Color(0.98f, 0.78f, 0.2f, 1.0f));
    eng::GameObject& button = frame.gameObject();
    OtherGames& script = button.addComponent<OtherGames>();
    script.buttonClick = click;
    script.otherGamesData = studioOtherGames();
    button.addComponent<eng::ui::Button>().onClick.push_back({&script, "otherGames"});

    // At the default size of 200 the inset is 12, leaving a 176-unit icon with the frame showing
    // all round it.
    const float inset = size * 0.06f;
    eng::ui::Image& icon = ui::makeImage(button, "Icon", ui::kCenter, {0, 0}, {size - 2 * inset, size - 2 * inset});
    // Keeps the icon out of hit testing, so a press on it lands on the frame, which owns the
    // Button.
    icon.raycastTarget = false;
    icon.preserveAspect = true;
    eng::ui::Text& label =
        ui::makeText(button, "Label", "TRY IT", ui::kBottom, {0, -size * 0.16f}, {size * 1.4f, size * 0.22f},
                     size * 0.15f);
    label.bold = true;
    return button;
}

}  // namespace game
