#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SystemRegistry.h"

namespace eng {

class KeyStore;

// A scene of the build list: its name and the builder that creates its
// objects (in the child order the scripts' index conventions assume) and
// sets the scripts' public fields.
struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

// Engine-wide services that take part in the frame (the pointer dispatcher
// of the UI). Created on demand by Engine::system<T>().
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void processInput() {}          // frame step 1
    virtual void sceneLoaded(Scene&) {}     // after a load, before its first frame
};

// The game's world, one per session: the build list and the scene loaded
// from it, the persistent scene, the frame (input, physics steps, hooks,
// routines; written out above Engine::frame), game time and its scale, the
// stored keys and the device services. The host (window, headless runner,
// test) makes one, sets the build list, loads a scene and calls frame().
class Engine {
public:
    static constexpr double kFixedStep = 0.02;  // seconds of game time per physics step

    Engine(Log& log, KeyStore& store);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() const { return log_; }
    KeyStore& store() const { return *store_; }
    void setStore(KeyStore& s) { store_ = &s; }

    // Device services (URL opener, package manager, ad networks...) by type;
    // the host provides them, the game asks for them.
    template <class T>
    void provide(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T>
    T* service() const;

    // --- scenes ---
    void setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    // Load now (between frames: start-up, tests, the scenario runner's load).
    // Returns false for an index or name not in the build list.
    bool loadSceneNow(int buildIndex);
    bool loadSceneNow(std::string_view name);
    // Loads now a scene that is not in the build list (a test ground, a
    // tool); its build index is -1.
    void loadSceneNow(const SceneEntry& scene);
    // Load at the end of the current frame (step 7), as scripts do.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    bool hasActiveScene() const { return active_ != nullptr; }
    // How many scenes have been loaded so far.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    Scene& activeScene() const { return *active_; }
    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    // Holds the objects that survive scene loads.
    Scene& persistentScene() const { return *persistent_; }
    // Moves a root object (and its children) to the persistent scene.
    void dontDestroyOnLoad(GameObject& root);
    // Called after each load, before the new scene's first frame.
    int addSceneLoadedListener(std::function<void(Scene&)> fn);
    void removeSceneLoadedListener(int id);

    // Lookup across the active scene and the persistent objects.
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const;

    // --- the frame ---
    void frame(double realDt);

    double timeScale() const { return timeScale_; }
    // 0 or more; not a number counts as 0. However large, a frame advances
    // game time by kMaxFrameGameTime at most.
    void setTimeScale(double s) { timeScale_ = s > 0 ? std::min(s, kMaxTimeScale) : 0.0; }
    double time() const { return gameTime_; }              // game time, seconds
    double fixedTime() const { return double(physicsSteps_) * kFixedStep; }
    double realTime() const { return realTime_; }
    double deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return float(kFixedStep); }
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t physicsSteps() const { return physicsSteps_; }
    bool inFixedStep() const { return inFixedStep_; }

    Input& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }

    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Largest real time one frame may take into account: a stall does not
    // fire a burst of physics steps.
    static constexpr double kMaxFrameDelta = 0.25;
    // Most game time one frame may advance, whatever the time scale: its
    // physics catch-up is at most 50 steps.
    static constexpr double kMaxFrameGameTime = 1.0;
    static constexpr double kMaxTimeScale = 1e6;
    // How often a store that keeps writes in memory (a full disk) tries the
    // disk again, in real seconds.
    static constexpr double kStoreRetryInterval = 2.0;

private:
    void applyPendingLoad();
    void doLoad(int index);
    void doLoad(const SceneEntry& scene, int index);

    Log& log_;
    KeyStore* store_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<SceneEntry> buildList_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;
    std::uint64_t sceneLoads_ = 0;
    std::vector<std::pair<int, std::function<void(Scene&)>>> loadListeners_;
    int nextListenerId_ = 1;
    SystemRegistry<EngineSystem> systems_;

    Input input_;
    RoutineScheduler routines_{*this};
    double timeScale_ = 1.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double nextStoreRetry_ = 0.0;  // real time
    std::uint64_t frameCount_ = 0;
    std::uint64_t physicsSteps_ = 0;
    bool inFixedStep_ = false;
    bool quitRequested_ = false;
};

template <class T>
T* Engine::service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T* Engine::findObjectOfType() const {
    if (active_)
        if (T* t = active_->findObjectOfType<T>()) return t;
    return persistent_->findObjectOfType<T>();
}

template <class S>
S& Engine::system() {
    return systems_.get<S>(*this);
}

template <class S>
S* Engine::findSystem() const {
    return systems_.find<S>();
}

}  // namespace eng
