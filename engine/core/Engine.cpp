#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/KeyStore.h"

namespace eng {

Engine::Engine(Log& log, KeyStore& store)
    : log_(log), store_(&store), persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)) {}

Engine::~Engine() {
    // Scenes first: their behaviours stop routines on the scheduler.
    active_.reset();
    persistent_.reset();
}

int Engine::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return int(i);
    return -1;
}

bool Engine::loadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        log_.engine("scene", "no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    pendingLoad_ = -1;
    doLoad(buildIndex);
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        log_.engine("scene", "no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    return loadSceneNow(i);
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        log_.engine("scene", "no scene at build index " + std::to_string(buildIndex));
        return;
    }
    pendingLoad_ = buildIndex;
}

void Engine::loadScene(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        log_.engine("scene", "no scene named \"" + std::string(name) + "\" in the build list");
        return;
    }
    pendingLoad_ = i;
}

void Engine::loadSceneNow(const SceneEntry& scene) {
    pendingLoad_ = -1;
    doLoad(scene, -1);
}

void Engine::doLoad(int index) {
    // A copy: a builder may change the build list.
    const SceneEntry entry = buildList_[std::size_t(index)];
    doLoad(entry, index);
}

void Engine::doLoad(const SceneEntry& scene, int index) {
    if (active_) {
        active_->destroyAll();
        active_.reset();
    }
    active_ = std::make_unique<Scene>(*this, scene.name, index);
    ++sceneLoads_;
    if (scene.build) scene.build(*active_);
    active_->flushAwake();
    for (auto& s : systems_.all()) s->sceneLoaded(*active_);
    auto listeners = loadListeners_;
    for (auto& [id, fn] : listeners) fn(*active_);
}

void Engine::applyPendingLoad() {
    if (pendingLoad_ < 0) return;
    int i = pendingLoad_;
    pendingLoad_ = -1;
    doLoad(i);
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    if (&obj.scene() == persistent_.get()) return;
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    auto owned = root->scene().releaseRoot(*root);
    if (owned) persistent_->adoptRoot(std::move(owned));
}

int Engine::addSceneLoadedListener(std::function<void(Scene&)> fn) {
    int id = nextListenerId_++;
    loadListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::removeSceneLoadedListener(int id) {
    std::erase_if(loadListeners_, [id](auto& l) { return l.first == id; });
}

GameObject* Engine::find(std::string_view name) const {
    if (active_)
        if (GameObject* g = active_->find(name)) return g;
    return persistent_->find(name);
}

// The frame. Each step finishes before the next begins:
//  1. Input: OS events become pointers (mouse, each touch finger, keys bound
//     to on-screen controls); the UI dispatches press, drag, release and
//     click; handlers run here.
//  2. Start: awake of objects made since the last frame, then start() of
//     each behaviour that became active and has not started.
//  3. Physics: game time accumulates dt x timeScale (at most
//     kMaxFrameGameTime a frame); for each whole 0.02 s
//     step: fixedUpdate() of every active behaviour, the physics step, then
//     trigger events (collected, deduplicated, diffed against the previous
//     step, dispatched after the step). Steps are counted as integers so
//     float sums cannot drift.
//  4. update() of every active behaviour.
//  5. Timed routines whose wait is over resume.
//  6. lateUpdate() (cameras).
//  7. Deferred work: destroys and scene loads asked for this frame; nothing
//     changes the hierarchy while it is being walked. A store that keeps
//     writes in memory tries the disk again every kStoreRetryInterval.
//  8. Render (the host's, after frame() returns): the world, the UI canvas,
//     the screen fader, the scene-fade overlay.
// With time scale 0: no physics steps, waits and fades stand still; frames,
// input and UI go on.
void Engine::frame(double realDt) {
    if (!active_) return;
    realDt = std::clamp(realDt, 0.0, kMaxFrameDelta);
    ++frameCount_;
    realTime_ += realDt;
    unscaledDeltaTime_ = realDt;
    deltaTime_ = std::min(realDt * timeScale_, kMaxFrameGameTime);
    gameTime_ += deltaTime_;

    // 1
    for (std::size_t i = 0; i < systems_.all().size(); ++i) systems_.all()[i]->processInput();
    // 2
    persistent_->flushAwake();
    active_->flushAwake();
    persistent_->runStarts();
    active_->runStarts();
    // 3
    const auto targetSteps = static_cast<std::uint64_t>(std::floor(gameTime_ / kFixedStep + 1e-6));
    while (physicsSteps_ < targetSteps) {
        ++physicsSteps_;
        inFixedStep_ = true;
        persistent_->runFixedUpdate();
        active_->runFixedUpdate();
        active_->physicsStep(float(kFixedStep));
        persistent_->physicsStep(float(kFixedStep));
        inFixedStep_ = false;
    }
    // 4
    persistent_->runUpdate();
    active_->runUpdate();
    // 5
    routines_.resumeDue();
    // 6
    persistent_->runLateUpdate();
    active_->runLateUpdate();
    // 7
    persistent_->collectDestroyed();
    active_->collectDestroyed();
    applyPendingLoad();
    if (realTime_ >= nextStoreRetry_) {
        nextStoreRetry_ = realTime_ + kStoreRetryInterval;
        if (!store_->persistent()) store_->retry();
    }
    input_.endFrame();
}

}  // namespace eng
