/*
 * Plays the click where the scene provides a sound, then fades to the main menu, the one operation
 * this screen offers by name.
 */
#include "game/frontend/DataErrorScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/navigation/SceneFlow.h"

namespace game {

void DataErrorScreen::onClickMainMenu() {
    if (buttonClick) buttonClick->play();
    FadeToScene(engine(), scenes::MainMenu);
}

void DataErrorScreen::describe(eng::Describer& d) {
    d.field("buttonClick", buttonClick);
    d.op("onClickMainMenu", [this] { onClickMainMenu(); });
}

}  // namespace game
