/*
 * Pairs each scene's name with the function that builds it. An entry's position is its build
 * index, so inserting or moving one renumbers the scenes after it.
 */
#include "game/scenes/BuildList.h"

#include "game/navigation/SceneFlow.h"

namespace game {

std::vector<eng::SceneEntry> buildList() {
    return {
        {std::string(scenes::SplashListName), buildSplashScene},
        {std::string(scenes::MainMenu), buildMainMenuScene},
        {std::string(scenes::LevelSelection), buildLevelSelectionScene},
        {std::string(scenes::VehicleSelection), buildVehicleSelectionScene},
        {std::string(scenes::LevelListName), buildLevelScene},
        {std::string(scenes::GameOver), buildGameOverScene},
    };
}

}  // namespace game
