// The splash scene stands here as a shell until its scripts are built, so
// the chain can be walked.
#include "game/navigation/SceneFlow.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ShellScreen.h"

namespace game {

void buildSplashScene(eng::Scene& scene) {
    ShellScreen* s = nullptr;
    buildShellScene(scene, "Transit Driver", &s);
    s->nextScene = scenes::MainMenu;
    s->autoNextAfter = 0.4;
}

}  // namespace game
