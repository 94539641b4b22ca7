#pragma once

#include <string_view>

#include "engine/core/Engine.h"

namespace game {

// The build list. The code reaches the splash and the level scene only by
// build index; the others by name.
namespace scenes {
inline constexpr int kSplashIndex = 0;
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view VehicleSelection = "VehicleSelection";
inline constexpr std::string_view GameOver = "Game Over";
// Names under which the build list holds the two scenes the code never names.
inline constexpr std::string_view SplashListName = "Splash";
inline constexpr std::string_view LevelListName = "Level";
}  // namespace scenes

// Changes to the named scene behind the black overlay (0.5 s to cover, load,
// 0.5 s to uncover); returns at once.
void FadeToScene(eng::Engine& engine, std::string_view name);
// Replaces the scene at once, without a fade (at the end of the frame).
void LoadSceneByIndex(eng::Engine& engine, int buildIndex);
int ActiveBuildIndex(const eng::Engine& engine);

}  // namespace game
