/*
 * Thin wrappers over the engine's scene changes: by name with a fade, by build index without one.
 */
#include "game/navigation/SceneFlow.h"

#include "engine/fx/SceneFade.h"

namespace game {

void FadeToScene(eng::Engine& engine, std::string_view name) { eng::SceneFader::fadeTo(engine, name); }

void LoadSceneByIndex(eng::Engine& engine, int buildIndex) { engine.loadScene(buildIndex); }

int ActiveBuildIndex(const eng::Engine& engine) { return engine.activeBuildIndex(); }

}  // namespace game
