#pragma once

#include "engine/core/Engine.h"

namespace game {

// The driving test ground: a flat lot with a few tagged obstacles, the
// level scene's bus list of six buses (bus "BusSelected" is driven) at one
// start point, the chase camera and the driving controls. Not in the build
// list: the scenario command `testground` and --test-ground load it.
struct TestGroundSettings {
    float lotSize = 400.0f;          // m, side of the square lot
    float wallDistance = 120.0f;     // m ahead of the start to the wall across the lot
    float coneSpacing = 14.0f;       // m between the slalom's cones
};

inline constexpr const char* kTestGroundName = "TestGround";

void buildTestGround(eng::Scene& scene, const TestGroundSettings& settings = {});
eng::SceneEntry testGroundScene();

}  // namespace game
