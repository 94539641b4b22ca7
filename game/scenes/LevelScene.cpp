#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ShellScreen.h"

namespace game {

void buildLevelScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Level", &s);
    s->nextScene = scenes::GameOver;
}

}  // namespace game
