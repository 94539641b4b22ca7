/*
 * Keeps a scene's tree of objects and drives the hooks of its behaviours. A registered component
 * waits for flushAwake(); a behaviour then waits for runStarts(), and the update walks call it
 * only once it has started and while it is active. Destruction is deferred: collectDestroyed()
 * disables, finalizes and unregisters what is marked before freeing it. Lists that may be in the
 * middle of a walk get null entries instead of being shortened, and activity_ tells the walks when
 * their shortcut is out of date.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { destroyAll(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    // The object stays at the same heap address when its unique_ptr moves into the list, so this
    // reference remains valid.
    GameObject& ref = *obj;
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return ref;
}

namespace {
// Depth first, parents before their children; an inactive object hides its whole subtree. The
// first match in that order wins.
GameObject* findActive(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (o->name() == name) return o.get();
        if (GameObject* f = findActive(o->children(), name)) return f;
    }
    return nullptr;
}

void collectTag(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view tag,
                std::vector<GameObject*>& out) {
    for (auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (o->tag() == tag) out.push_back(o.get());
        collectTag(o->children(), tag, out);
    }
}

std::size_t countObjects(const std::vector<std::unique_ptr<GameObject>>& list) {
    std::size_t n = list.size();
    // Inactive objects count too: two roots, one of them with three children, give 2 + 3 = 5.
    for (auto& o : list) n += countObjects(o->children());
    return n;
}
}  // namespace

GameObject* Scene::find(std::string_view name) const { return findActive(roots_, name); }

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    collectTag(roots_, tag, out);
    return out;
}

std::size_t Scene::objectCount() const { return countObjects(roots_); }

// With fresh false, a component joins the waiting lists only if its awake or start is still due,
// so neither runs twice.
void Scene::registerComponent(Component* c, std::uint32_t hooks, bool fresh) {
    auto* b = behaviourOf(c);
    if (b) {
        b->hooks_ = hooks;
        if (hooks & HookUpdate) hooks_.update.all.push_back(b);
        if (hooks & HookFixedUpdate) hooks_.fixedUpdate.all.push_back(b);
        if (hooks & HookLateUpdate) hooks_.lateUpdate.all.push_back(b);
        ++activity_;
        if (fresh || !b->started_) pendingStart_.push_back(b);
    }
    if (fresh || c->awakePending_) pendingAwake_.push_back(c);
}

void Scene::unregisterComponent(Component* c) {
    auto drop = [c](auto& list) {
        // Nulling keeps the positions that forEachHook() and runStarts() are counting through; the
        // nulls are erased later.
        for (auto& p : list)
            if (p == c) p = nullptr;
    };
    if (behaviourOf(c)) {
        drop(hooks_.update.all);
        drop(hooks_.fixedUpdate.all);
        drop(hooks_.lateUpdate.all);
        drop(pendingStart_);
        hookListsDirty_ = true;
        ++activity_;
    }
    drop(pendingAwake_);
}

void Scene::flushAwake() {
    while (!pendingAwake_.empty()) {
        std::vector<Component*> batch;
        // An awake hook may create components, which would grow the list during the loop. They
        // land in the emptied list and form the next batch.
        batch.swap(pendingAwake_);
        for (Component* c : batch) {
            if (!c || !c->awakePending_) continue;
            // Cleared before the hook runs, so a component listed again is not awoken twice.
            c->awakePending_ = false;
            if (c->destroyPending_) continue;
            // On an inactive object awake is not run and awoken_ stays false, which also holds
            // back start.
            if (auto* b = behaviourOf(c); b && c->owner_->activeInHierarchy()) {
                b->awoken_ = true;
                if (b->hooks_ & HookAwake) b->awake();
            }
            c->refreshActivity();
        }
    }
}

void Scene::runStarts() {
    // The size is read again each turn, so behaviours registered by a start hook are looked at in
    // this same call.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_) { pendingStart_[i] = nullptr; continue; }
        // Thousands of dormant behaviours wait in a city; each one is put
        // back on the list when it becomes active.
        if (!b->isActiveAndEnabled()) { pendingStart_[i] = nullptr; continue; }
        // Active but not yet awoken: the entry is kept for a later call.
        if (!b->awoken_) continue;
        b->started_ = true;
        ++activity_;
        pendingStart_[i] = nullptr;
        if (b->hooks_ & HookStart) b->start();
    }
    std::erase(pendingStart_, nullptr);
}

template <class F>
void Scene::forEachHook(HookList& list, F&& f) {
    auto runs = [](const Behaviour* b) { return b && b->started_ && b->isActiveAndEnabled(); };
    // liveAt begins at the largest value, so the first walk builds the list. Later walks reuse it
    // until activity_ changes.
    if (list.liveAt != activity_) {
        list.live.clear();
        for (std::size_t i = 0; i < list.all.size(); ++i)
            if (runs(list.all[i])) list.live.push_back(i);
        list.liveAt = activity_;
    }
    // Index loop over the full list: hooks may add behaviours (appended)
    // or destroy some (nulled).
    auto walkFrom = [&](std::size_t first) {
        for (std::size_t i = first; i < list.all.size(); ++i)
            if (Behaviour* b = list.all[i]; runs(b)) f(*b);
    };
    // Most of them run: the full walk is the shorter way.
    if (list.live.size() * 2 > list.all.size()) return walkFrom(0);
    // From the first change a hook makes (one comes, goes, or switches on
    // or off) the rest of the full list is walked as it stands, as if there
    // were no shortcut.
    const std::uint64_t at = activity_;
    for (std::size_t i : list.live) {
        // Checked again although the list was filtered, as the full walk does for each entry.
        if (Behaviour* b = list.all[i]; runs(b)) f(*b);
        // If the hook at place 7 changed something, the walk goes on from place 8, so no behaviour
        // is called twice or passed over.
        if (activity_ != at) return walkFrom(i + 1);
    }
}

void Scene::runFixedUpdate() { forEachHook(hooks_.fixedUpdate, [](Behaviour& b) { b.fixedUpdate(); }); }
void Scene::runUpdate() { forEachHook(hooks_.update, [](Behaviour& b) { b.update(); }); }
void Scene::runLateUpdate() { forEachHook(hooks_.lateUpdate, [](Behaviour& b) { b.lateUpdate(); }); }

void Scene::physicsStep(float dt) {
    for (std::size_t i = 0; i < systems_.all().size(); ++i) systems_.all()[i]->physicsStep(dt);
}

namespace {
void finalizeComponent(Component& c, Scene& scene, const std::vector<std::unique_ptr<SceneSystem>>& systems) {
    (void)scene;
    if (auto* b = behaviourOf(&c)) {
        b->stopAllRoutines();
        // A behaviour that never awoke gets no onDestroy. The systems are told afterwards, while
        // the component still exists.
        if (b->awoken() && (b->hooks() & HookDestroy)) b->onDestroy();
    }
    for (auto& s : systems) s->componentDestroyed(c);
}
}  // namespace

void Scene::collectDestroyed() {
    while (destroyQueued_) {
        // Cleared before the hooks run, so a destruction they request sets it again and brings
        // another pass.
        destroyQueued_ = false;
        // Disable first (hooks see a consistent world), then destroy.
        std::vector<GameObject*> doomedObjects;
        std::vector<Component*> doomedComponents;
        auto scan = [&](auto& self, std::vector<std::unique_ptr<GameObject>>& list) -> void {
            for (auto& o : list) {
                // The scan does not go below a doomed object, so no listed object lies inside
                // another and none is freed twice. Its descendants' components are gathered by the
                // visit below.
                if (o->destroyPending_) {
                    doomedObjects.push_back(o.get());
                    continue;
                }
                for (auto& c : o->components_)
                    if (c->destroyPending_) doomedComponents.push_back(c.get());
                self(self, o->children_);
            }
        };
        scan(scan, roots_);
        if (doomedObjects.empty() && doomedComponents.empty()) break;

        std::vector<Component*> all = doomedComponents;
        for (GameObject* o : doomedObjects)
            o->visit([&all](GameObject& g) {
                for (auto& c : g.components_) all.push_back(c.get());
            });
        for (Component* c : all) {
            if (auto* b = behaviourOf(c)) b->stopAllRoutines();
            if (c->lastActive_) {
                // Cleared before the call, so the component is told only once that it went
                // inactive.
                c->lastActive_ = false;
                c->activeChanged(false);
            }
        }
        // A separate loop: each onDestroy runs after all the gathered components have been
        // switched off.
        for (Component* c : all) finalizeComponent(*c, *this, systems_.all());
        // The lists hold raw pointers, so they must let go before the components are freed.
        for (Component* c : all) unregisterComponent(c);

        for (Component* c : doomedComponents) {
            GameObject* owner = c->owner_;
            std::erase_if(owner->components_, [c](auto& u) { return u.get() == c; });
            owner->found_.clear();
        }
        for (GameObject* o : doomedObjects) {
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            // Erasing the owning pointer frees the object together with its children.
            std::erase_if(list, [o](auto& u) { return u.get() == o; });
        }
    }
    if (hookListsDirty_) {
        std::erase(hooks_.update.all, nullptr);
        std::erase(hooks_.fixedUpdate.all, nullptr);
        std::erase(hooks_.lateUpdate.all, nullptr);
        hookListsDirty_ = false;
        // Erasing nulls shifts the places stored in the live lists, so they must be rebuilt.
        ++activity_;
    }
}

void Scene::destroyAll() {
    // The destructor also calls this, so a second call must do nothing.
    if (tearingDown_) return;
    tearingDown_ = true;
    std::vector<Component*> all;
    for (auto& r : roots_)
        r->visit([&all](GameObject& g) {
            for (auto& c : g.components_) all.push_back(c.get());
        });
    for (Component* c : all) {
        if (auto* b = behaviourOf(c)) b->stopAllRoutines();
        if (c->lastActive_) {
            c->lastActive_ = false;
            c->activeChanged(false);
        }
    }
    for (Component* c : all) finalizeComponent(*c, *this, systems_.all());
    // The lists are emptied whole instead of unregistering one component at a time; everything
    // they point to is about to go.
    hooks_ = {};
    pendingAwake_.clear();
    pendingStart_.clear();
    // Objects go before the systems, so a system is still there while components are being
    // destroyed.
    roots_.clear();
    systems_.clear();
}

void Scene::adoptRoot(std::unique_ptr<GameObject> obj) {
    obj->moveToScene(*this);
    roots_.push_back(std::move(obj));
}

// Hands ownership to the caller without destroying the object, for instance to pass to another
// scene's adoptRoot(). An object that is not a root here gives null and changes nothing.
std::unique_ptr<GameObject> Scene::releaseRoot(GameObject& obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&obj](auto& u) { return u.get() == &obj; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace eng
