#include "engine/fx/SceneFade.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"

namespace eng {

namespace {
constexpr std::string_view kSceneToLoad = "SceneToLoad";
}

SceneFader& SceneFader::instance(Engine& engine) {
    for (GameObject* g : engine.persistentScene().findWithTag(kTag))
        if (auto* f = g->getComponent<SceneFader>()) return *f;
    for (GameObject* g : engine.activeScene().findWithTag(kTag))
        if (auto* f = g->getComponent<SceneFader>()) {
            engine.dontDestroyOnLoad(*g);
            return *f;
        }
    GameObject& obj = engine.persistentScene().createObject("SceneFader");
    obj.setTag(std::string(kTag));
    auto& f = obj.addComponent<SceneFader>();
    engine.persistentScene().flushAwake();
    return f;
}

void SceneFader::fadeTo(Engine& engine, std::string_view sceneName) { instance(engine).begin(sceneName); }

void SceneFader::begin(std::string_view sceneName) {
    engine().store().setString(kSceneToLoad, sceneName);
    target_ = std::string(sceneName);
    state_ = State::Covering;
    onTop_ = true;
    loadRequested_ = false;
    // A newer change replaces one under way.
    stopAllRoutines();
    startRoutine(loadAfterDelay());
}

Routine SceneFader::loadAfterDelay() {
    co_await wait(kLoadDelay);
    std::string name = engine().store().getString(kSceneToLoad);
    if (name.empty()) name = target_;
    target_ = name;
    loadRequested_ = true;
    loadsAtRequest_ = engine().sceneLoads();
    engine().loadScene(name);
}

void SceneFader::fixedUpdate() {
    switch (state_) {
    case State::Idle:
        break;
    case State::Covering:
        // In once its scene is, or once any scene has come since the fade
        // asked for its own (one loaded straight away by index, before or
        // after it): waiting for a name no longer coming would stay black.
        if (!(loadRequested_ && engine().hasActiveScene() &&
              (engine().activeScene().name() == target_ || engine().sceneLoads() > loadsAtRequest_))) {
            opacity_ = std::min(1.0f, opacity_ + kStepPerPhysicsStep);
            break;
        }
        state_ = State::Uncovering;  // the new scene is in: start uncovering this step
        [[fallthrough]];
    case State::Uncovering:
        opacity_ -= kStepPerPhysicsStep;
        // 25 steps of 0.04 from 1 leave float dust above 0.
        if (opacity_ <= 1e-5f) {
            opacity_ = 0.0f;
            state_ = State::Idle;
            onTop_ = false;
            engine().store().deleteKey(kSceneToLoad);
        }
        break;
    }
}

void SceneFader::describe(Describer& d) {
    FieldRef op(FieldRef::Kind::Float, &opacity_);
    op.readOnly = true;
    d.field("opacity", op);
    FieldRef top(FieldRef::Kind::Bool, &onTop_);
    top.readOnly = true;
    d.field("onTop", top);
}

}  // namespace eng
