#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SystemRegistry.h"

namespace eng {

class Engine;
class Scene;

// Per-scene services that take part in the frame (the physics world, the
// UI canvases). Created on demand by Scene::system<T>().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Frame step 3, after every behaviour's fixedUpdate: the physics step
    // and its trigger events.
    virtual void physicsStep(float /*dt*/) {}
    // A component is about to be destroyed.
    virtual void componentDestroyed(Component& /*c*/) {}
};

// One loaded scene: the root objects a builder made, the behaviours' hook
// lists the frame walks, and the scene's systems (its physics world, its
// UI). The engine owns the active scene and the persistent one; loading
// another destroys the active one whole.
class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }

    // Creates an object at the end of the roots, or of parent's children.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Lookup among this scene's objects. find() and findObjectOfType() see
    // active objects only, as a script expects.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_.all(); }

    // Number of objects, for benchmarks and the inspector.
    std::size_t objectCount() const;

    // Runs awake and onEnable of behaviours created since the last call
    // (after a builder or an instantiation has set their fields).
    void flushAwake();

private:
    friend class GameObject;
    friend class Component;
    friend class Engine;

    // Every behaviour with the hook, in the order they came (null: gone),
    // and, as of an activity count, the places of those that would run: a
    // level holds hundreds of behaviours on inactive objects.
    struct HookList {
        std::vector<Behaviour*> all;
        std::vector<std::size_t> live;
        std::uint64_t liveAt = ~std::uint64_t(0);
    };
    struct HookLists {
        HookList update, fixedUpdate, lateUpdate;
    };

    void registerComponent(Component* c, std::uint32_t hooks, bool fresh);
    void unregisterComponent(Component* c);
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void physicsStep(float dt);
    void collectDestroyed();
    void destroyAll();
    void adoptRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> releaseRoot(GameObject& obj);
    template <class F>
    void forEachHook(HookList& list, F&& f);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    HookLists hooks_;
    std::vector<Component*> pendingAwake_;
    std::vector<Behaviour*> pendingStart_;
    SystemRegistry<SceneSystem> systems_;
    bool hookListsDirty_ = false;
    // Counts every change that may make a behaviour run or stop running:
    // one comes or goes, starts, or turns on or off.
    std::uint64_t activity_ = 0;
    bool destroyQueued_ = false;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::findObjectOfType() const {
    for (auto& r : roots_)
        if (T* t = r->getComponentInChildren<T>(false)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_) r->getComponentsInChildren<T>(out, includeInactive);
    return out;
}

template <class S>
S& Scene::system() {
    return systems_.get<S>(*this);
}

template <class S>
S* Scene::findSystem() const {
    return systems_.find<S>();
}

}  // namespace eng
