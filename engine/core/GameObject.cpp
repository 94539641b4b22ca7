/*
 * Keeps objects of a scene consistent as they are switched on and off, moved, reparented and
 * destroyed. Activity flows from a parent's active flag down through the children to each
 * component, which runs its hooks only when its own effective state flips. World poses are cached
 * per transform: a change marks the subtree stale, and the next read recomputes from the parent
 * downwards. Destruction only sets flags here; the scene collects the marked objects at the end of
 * the frame.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace eng {

// ---------------------------------------------------------------- Component

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // While awake is still pending only the flag is recorded; no hook runs from here.
    if (!awakePending_) refreshActivity();
}

void Component::refreshActivity() {
    bool now = isActiveAndEnabled();
    if (now == lastActive_) return;
    // Stored before the hook runs, so a setEnabled() made inside the hook is compared with the new
    // state and not the old one.
    lastActive_ = now;
    ++owner_->scene().activity_;
    activeChanged(now);
    // An inactive behaviour leaves the start list; it comes back here.
    if (now && lastActive_)
        if (auto* b = behaviourOf(this); b && !b->started()) owner_->scene().pendingStart_.push_back(b);
}

// Takes effect at once for isActiveAndEnabled(), which tests the flag, but the component stays in
// memory until the scene collects it.
void Component::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    owner_->scene().destroyQueued_ = true;
}

// ---------------------------------------------------------------- Behaviour

void Behaviour::activeChanged(bool activeAndEnabled) {
    if (activeAndEnabled) {
        // Awake runs once, at the first activation rather than at creation, so it comes before the
        // first onEnable.
        if (!awoken_) {
            awoken_ = true;
            if (hooks_ & HookAwake) awake();
            // awake may have changed the state again
            if (!isActiveAndEnabled()) { lastActive_ = false; return; }
        }
        if (hooks_ & HookEnable) onEnable();
    } else {
        // A behaviour that never awoke gets no onDisable.
        if (awoken_ && (hooks_ & HookDisable)) onDisable();
    }
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return engine().routines().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    if (!routines_.empty()) engine().routines().stopAll(*this);
}

// ---------------------------------------------------------------- Transform

vec3 Transform::localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(vec3 deg) { setLocal(quatFromEulerDegrees(deg)); }

void Transform::changed() {
    if (stale_) return;
    stale_ = true;
    for (auto& ch : owner_.children()) ch->transform().changed();
}

void Transform::refresh() const {
    if (!stale_) return;
    if (GameObject* p = owner_.parent()) {
        const Transform& pt = p->transform();
        // The parent must be fresh first. A fresh child below a stale parent would be missed by
        // changed(), which stops at the stale parent, and would keep an outdated pose.
        pt.refresh();
        world_ = pt.world_ * localMatrix();
        // Rotation is carried apart from the matrix, so scale cannot distort it; normalizing stops
        // rounding errors from growing down the chain.
        worldRotation_ = glm::normalize(pt.worldRotation_ * localRotation_);
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
    }
    stale_ = false;
    inverseStale_ = true;
}

// A point is scaled, then rotated, then moved. With scale 2, 90 degrees about Z and position
// (5,0,0), the point (1,0,0) becomes (2,0,0), (0,2,0) and finally (5,2,0).
mat4 Transform::localMatrix() const {
    mat4 m = glm::translate(mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

mat4 Transform::localToWorld() const {
    refresh();
    return world_;
}

mat4 Transform::worldToLocal() const {
    refresh();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

vec3 Transform::position() const {
    if (!owner_.parent()) return localPosition_;
    refresh();
    return vec3(world_[3]);
}

void Transform::setPosition(vec3 world) {
    GameObject* p = owner_.parent();
    // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) is stored as local
    // (2,0,0).
    setLocalPosition(p ? vec3(p->transform().worldToLocal() * vec4(world, 1.0f)) : world);
}

quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

void Transform::setRotation(quat world) {
    GameObject* p = owner_.parent();
    // Takes the parent's turn off from the left: with the parent at 90 degrees about Y, a world
    // turn of 120 is stored as 30.
    setLocal(glm::normalize(p ? glm::inverse(p->transform().rotation()) * world : world));
}

vec3 Transform::eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
void Transform::setEulerAngles(vec3 deg) { setRotation(quatFromEulerDegrees(deg)); }

// Multiplies the scales axis by axis and ignores rotations, so it is an approximation when a
// rotated object sits below a non-uniformly scaled one.
vec3 Transform::lossyScale() const {
    vec3 s = localScale_;
    for (GameObject* p = owner_.parent(); p; p = p->parent()) s *= p->transform().localScale_;
    return s;
}

vec3 Transform::forward() const { return rotation() * vec3(0, 0, -1); }
vec3 Transform::right() const { return rotation() * vec3(1, 0, 0); }
vec3 Transform::up() const { return rotation() * vec3(0, 1, 0); }

vec3 Transform::transformPoint(vec3 local) const { return vec3(localToWorld() * vec4(local, 1.0f)); }
vec3 Transform::inverseTransformPoint(vec3 world) const { return vec3(worldToLocal() * vec4(world, 1.0f)); }

void Transform::lookAt(vec3 target, vec3 worldUp) {
    vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction; the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    vec3 up = worldUp;
    // Looking straight up or down: any up that is not parallel serves.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = vec3(0, 0, 1);
    setRotation(glm::quatLookAt(dir, up));
}

void Transform::rotate(vec3 eulerDeg, Space space) {
    quat q = quatFromEulerDegrees(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left. This write bypasses setLocal(), hence the explicit changed().
        localRotation_ = glm::normalize(localRotation_ * q);
        changed();
    } else {
        setRotation(q * rotation());
    }
}

// Turns the object in place: its position is not touched. The axis may have any length but zero.
void Transform::rotateAround(vec3 axis, float degrees, Space space) {
    quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        changed();
    } else {
        setRotation(q * rotation());
    }
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

GameObject* GameObject::child(std::size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

GameObject& GameObject::addChild(std::string name) { return scene_->createObject(std::move(name), this); }

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // A root counts as having an active parent.
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so an unchanged value ends the
    // walk.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    notifyActivity();
    // Indexed because hooks run inside the loop may add children and reallocate the list.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(now);
}

void GameObject::notifyActivity() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Done before onDisable and for disabled behaviours too. setEnabled(false) does not come
        // through here, so it is the object's deactivation that stops routines.
        if (!activeInHierarchy_)
            if (auto* b = behaviourOf(c)) b->stopAllRoutines();
        if (!c->awakePending_) c->refreshActivity();
    }
}

void GameObject::attachComponent(Component* c, std::uint32_t hooks) {
    scene_->registerComponent(c, hooks, true);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    assert(!newParent || &newParent->scene() == scene_);
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read while the old parent is still in place, since both values depend on it.
    vec3 wp = transform_.position();
    quat wr = transform_.rotation();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& u) { return u.get() == this; });
    // Ownership is taken out before the erase; erasing the slot while it still held the pointer
    // would delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));
    transform_.changed();

    // Position and rotation are restored, scale is not: under a parent of scale 2 the object
    // doubles in size. Otherwise the local values stay and the world pose follows the new parent.
    if (worldPositionStays) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
    }
    // Comes last because it can run hooks, which then see the final parent and pose.
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::destroy() {
    if (destroyPending_) return;
    // The whole subtree is marked now, so its components stop counting as active before anything
    // is freed.
    visit([](GameObject& o) {
        o.destroyPending_ = true;
        for (auto& c : o.components_) c->destroyPending_ = true;
    });
    scene_->destroyQueued_ = true;
}

void GameObject::moveToScene(Scene& s) {
    visit([&s](GameObject& o) {
        // Must precede the change of scene_, because the old scene is the one that has to forget
        // the components.
        for (auto& c : o.components_) o.scene_->unregisterComponent(c.get());
        o.scene_ = &s;
        for (auto& c : o.components_) {
            std::uint32_t hooks = 0;
            // The concrete type that hookMaskOf<T>() needs is not known here, so the mask kept in
            // the behaviour is reused; other components pass 0.
            if (auto* b = behaviourOf(c.get())) hooks = b->hooks_;
            s.registerComponent(c.get(), hooks, false);
        }
    });
}

}  // namespace eng
