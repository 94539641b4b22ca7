// What a scene whose data files were refused shows instead.
#include "engine/core/Scene.h"
#include "game/frontend/DataErrorScreen.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/UiBuild.h"

namespace game {

// The screen component is made first because the button further down needs it as the receiver of
// its click.
void buildDataErrorScene(eng::Scene& scene, const std::string& title, const std::string& problem) {
    DataErrorScreen& screen = scene.createObject("DataError").addComponent<DataErrorScreen>();
    screen.buttonClick = &style::clickSound(scene, "Click");
    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    style::paint(ui::makeBackdrop(canvas, "Background", style::kBackground), "menu_background", style::kBackground);
    eng::GameObject& c = style::popup(canvas, "Card", title, {1560, 780});
    // The card is the whole content of this scene, so its parent is switched on at once and waits
    // for no button.
    c.parent()->setActive(true);
    ui::makeText(c, "Problem", problem, ui::kCenter, {0, 20}, {1380, 340}, 38);
    // The handler is passed by name, so it must match the method of DataErrorScreen.
    style::button(c, "MainMenu", "MAIN MENU", &screen, "onClickMainMenu", ui::kBottom, {0, 120}, {520, 130},
                  "button_blue", style::kBlue)
        .back = true;
}

}  // namespace game
