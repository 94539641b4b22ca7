#pragma once

// A small engine for tests: a memory store, a log, and a build list of
// scenes made by the test. Time is game time stepped by the test.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"

namespace testing_support {

class EngineFixture {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineFixture() : engine(log, store) {}

    // Adds a scene and returns its build index.
    int addScene(std::string name, std::function<void(eng::Scene&)> build = {}) {
        scenes.push_back({std::move(name), std::move(build)});
        engine.setBuildList(scenes);
        return int(scenes.size()) - 1;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Runs frames until at least seconds of real time passed.
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    eng::Log log;
    eng::MemoryKeyStore store;
    eng::Engine engine;
    std::vector<eng::SceneEntry> scenes;
};

}  // namespace testing_support
