#pragma once

#include <vector>

#include "engine/core/Engine.h"

namespace game {

// The six scenes in build order: 0 splash, 1 "MainMenu", 2 "LevelSelection",
// 3 "VehicleSelection", 4 the level scene, 5 "Game Over". The level scene
// stands directly after the garage and directly before the results, which
// the scripts' index arithmetic relies on.
std::vector<eng::SceneEntry> buildList();

void buildSplashScene(eng::Scene& scene);
void buildMainMenuScene(eng::Scene& scene);
void buildLevelSelectionScene(eng::Scene& scene);
void buildVehicleSelectionScene(eng::Scene& scene);
void buildLevelScene(eng::Scene& scene);
void buildGameOverScene(eng::Scene& scene);

}  // namespace game
