#pragma once

// Builders of the menu scenes, with what a designer tunes in them, and of
// the screen that stands in for a scene whose data was refused.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/content/CoachSpec.h"

namespace eng {
class Engine;
}

namespace game {

struct MainMenuSceneSettings {
    // Costly quality changes (multisampling, shadow maps) take effect at once
    // rather than at the next scene.
    bool applyExpensiveGraphicChanges = true;
};

struct GarageSceneSettings {
    eng::vec3 standPosition{0.0f, 0.0f, 0.0f};  // m, centre of the turntable's top
    // The turntable reaches this far beyond the corners of the bus on it.
    float standMargin = 0.6f;                     // m
    eng::vec3 cameraDirection{0.0f, 0.0f, 1.0f};  // from the stand towards the camera, across the floor
    float cameraFieldOfView = 45.0f;              // degrees, vertical; each bus's record sets the distance
    // Degrees about the vertical; 180 shows a bus's front to the camera,
    // -90 its door side: it starts three-quarters on, front and doors.
    float busStartYaw = -125.0f;
};

void buildMainMenuScene(eng::Scene& scene, const MainMenuSceneSettings& settings);
void buildVehicleSelectionScene(eng::Scene& scene, const GarageSceneSettings& settings);

// The garage's model of bus busIndex under parent: the coach's shell,
// wheels and shut doors as the level drives it, standing on y = 0, with its
// BusRotator; hidden.
eng::GameObject& buildGarageBusModel(eng::GameObject& parent, int busIndex, const models::CoachSpec& model);

// The screen on a card of the menus' look: title, problem, MAIN MENU.
void buildDataErrorScene(eng::Scene& scene, const std::string& title, const std::string& problem);

// The card that tells the player when progress is not being saved, among
// the objects that outlive scene loads, above every scene's own UI; once.
class SaveNotice;
SaveNotice& installSaveNotice(eng::Engine& engine);

}  // namespace game
