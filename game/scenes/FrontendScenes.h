#pragma once

// Builders of the menu scenes, with what a designer tunes in them, and of
// the screen that stands in for a scene whose data was refused.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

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
    float standRadius = 7.5f;                   // m
    eng::vec3 cameraPosition{0.0f, 5.5f, 17.0f};  // m
    eng::vec3 cameraLooksAt{0.0f, 1.6f, 0.0f};    // m
    float cameraFieldOfView = 45.0f;              // degrees, vertical
    float busStartYaw = 145.0f;  // degrees about the vertical; 180 shows a bus's front to the camera
};

void buildMainMenuScene(eng::Scene& scene, const MainMenuSceneSettings& settings);
void buildVehicleSelectionScene(eng::Scene& scene, const GarageSceneSettings& settings);

// The garage's model of bus busIndex (0..5) under parent: the coach's shell
// and wheels as the level drives it, standing on y = 0, with its BusRotator;
// hidden.
eng::GameObject& buildGarageBusModel(eng::GameObject& parent, int busIndex);

// The screen on a card of the menus' look: title, problem, MAIN MENU.
void buildDataErrorScene(eng::Scene& scene, const std::string& title, const std::string& problem);

// The card that tells the player when progress is not being saved, among
// the objects that outlive scene loads, above every scene's own UI; once.
class SaveNotice;
SaveNotice& installSaveNotice(eng::Engine& engine);

}  // namespace game
