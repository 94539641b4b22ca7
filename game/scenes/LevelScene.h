#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/level/LevelData.h"
#include "game/scenes/CityBuilder.h"

namespace game {

class GamePlay;
class TargetObjectives;
class Traffic;

struct LevelSceneSettings {
    CitySettings city;
    float arrowLift = 2.0f;  // m above the bus's roof
};

struct LevelContentLoad {
    LevelContent content;
    std::shared_ptr<const CityGeometry> geometry;  // generated on first use
    std::string error;  // the file, the path of the bad value and what is wrong; empty when read
    bool ok() const { return error.empty(); }
};

// city.json and levels.json of the engine's assets folder, read once; a
// refusal is written to the log once.
const LevelContentLoad& levelContent(eng::Engine& engine);

struct LevelSceneRefs {
    GamePlay* gamePlay = nullptr;  // null when the data was refused
    TargetObjectives* objectives = nullptr;
    eng::GameObject* busList = nullptr;
    eng::GameObject* hud = nullptr;
    Traffic* traffic = nullptr;
};

// The level scene. With refused data files it builds a screen that names
// the problem and leads back to the main menu instead.
LevelSceneRefs buildLevelScene(eng::Scene& scene, const LevelSceneSettings& settings);

}  // namespace game
