/*
 * Builds the ad as one hidden panel over the whole canvas, with a dark backdrop, a large picture
 * that is itself a button, and separate install and close buttons. Each button only names an
 * operation on the target, which has to do the opening and closing.
 */
#include "game/scenes/HouseAdPanel.h"

#include "game/scenes/FrontendStyle.h"
#include "game/scenes/UiBuild.h"

namespace game {

eng::GameObject& buildHouseAdPanel(eng::GameObject& canvas, eng::Behaviour& target) {
    eng::GameObject& panel = ui::makeStretched(canvas, "LocalAd");
    ui::makeBackdrop(panel, "Backdrop", eng::Color(0.0f, 0.0f, 0.0f, 0.85f));
    // The texts below are children of this button, so they move and hide with the picture.
    auto& picture = ui::makeButton(panel, "AdImage", "", &target, "OnClickAd", ui::kCenter, {0, 40},
                                   {1280, 720}, "house_ad");
    ui::makeText(picture.gameObject(), "Caption", "Depot Shuttle - drive the airport shuttle!", ui::kBottom,
                 {0, 60}, {1200, 80}, 52);
    // The picture's title: the SVG rasteriser draws no text.
    auto& title = ui::makeText(picture.gameObject(), "Title", "DEPOT SHUTTLE", ui::kTop, {0, -100}, {1200, 120}, 96);
    title.bold = true;
    title.color = eng::Color(0.12f, 0.23f, 0.36f);
    ui::makeText(picture.gameObject(), "Slogan", "Free on the store", ui::kTop, {0, -185}, {1200, 60}, 44).color =
        eng::Color(0.12f, 0.23f, 0.36f);
    style::button(panel, "Install", "INSTALL", &target, "OnClickInstall", ui::kBottom, {0, 110}, {420, 120},
                  "button_green", style::kGreen);
    // The "X" label appears only when the close art is missing.
    ui::makeButton(panel, "Close", style::iconLabel(canvas.engine(), "button_close", "X"), &target, "OnCloseAd",
                   ui::kTopRight, {-90, -90}, {110, 110}, "button_close")
        .back = true;
    panel.setActive(false);
    return panel;
}

}  // namespace game
