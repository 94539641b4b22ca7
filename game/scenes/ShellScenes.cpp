// Scenes whose scripts come later stand here as shells, so the chain can be
// walked. Each builder moves to its own file when its scene is built.
#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ShellScreen.h"

namespace game {

void buildMainMenuScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Main Menu", &s);
    s->nextScene = scenes::LevelSelection;
}

void buildLevelSelectionScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Level Selection", &s);
    s->nextScene = scenes::VehicleSelection;
    s->backScene = scenes::MainMenu;
}

void buildVehicleSelectionScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Bus Garage", &s);
    s->nextIndexOffset = 1;  // the level scene stands right after the garage
    s->backScene = scenes::LevelSelection;
}

void buildGameOverScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Game Over", &s);
    s->nextIndexOffset = -1;  // the level scene stands right before the results
    s->backScene = scenes::MainMenu;
}

}  // namespace game
