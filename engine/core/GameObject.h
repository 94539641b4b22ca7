#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Scene;

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Setting the value a transform already has changes nothing: the world
    // frames below it stay worked out (scripts set still things each frame).
    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        changed();
    }
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(quat q) { setLocal(glm::normalize(q)); }
    vec3 localEulerAngles() const;
    void setLocalEulerAngles(vec3 deg);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        changed();
    }

    mat4 localMatrix() const;
    mat4 localToWorld() const;
    mat4 worldToLocal() const;

    vec3 position() const;
    void setPosition(vec3 world);
    quat rotation() const;
    void setRotation(quat world);
    vec3 eulerAngles() const;
    void setEulerAngles(vec3 deg);
    vec3 lossyScale() const;

    vec3 forward() const;  // -Z of the object in the world
    vec3 right() const;    // +X
    vec3 up() const;       // +Y

    vec3 transformPoint(vec3 local) const;
    vec3 inverseTransformPoint(vec3 world) const;

    // Turns the object so its forward points at target, with worldUp as up.
    void lookAt(vec3 target, vec3 worldUp = {0, 1, 0});
    enum class Space { Self, World };
    // Rotates by Euler angles in degrees, about the object's own axes or the world's.
    void rotate(vec3 eulerDeg, Space space = Space::Self);
    void rotateAround(vec3 axis, float degrees, Space space);

    GameObject& gameObject() const { return owner_; }

private:
    void setLocal(quat q) {
        if (q == localRotation_) return;
        localRotation_ = q;
        changed();
    }
    friend class GameObject;
    // The world frame is kept until this object or one above it moves.
    // A stale transform's children are stale too, so marking stops at one.
    void changed();
    void refresh() const;

    GameObject& owner_;
    vec3 localPosition_{0.0f};
    quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 localScale_{1.0f};
    mutable mat4 world_{1.0f};
    mutable quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool stale_ = true;
    // world_'s inverse, worked out when first asked after world_ changed.
    mutable mat4 worldInverse_{1.0f};
    mutable bool inverseStale_ = true;
};

// A thing in a scene: a name, a tag, an active flag, a Transform, ordered
// children and components (behaviours, colliders, renderers, UI), all
// owned by it. Builders make them with Scene::createObject or addChild and
// fill them with addComponent<T>(); scripts find them by name, tag or type.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // Activation: an object is active in the hierarchy when it and all its
    // parents are active. Deactivating stops its behaviours' hooks, its
    // colliders' events and its routines.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Hierarchy. Children are ordered; index = position.
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    // nullptr when i is out of range.
    GameObject* child(std::size_t i) const;
    GameObject* findChild(std::string_view name) const;  // direct children
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // Creates a child at the end of the list.
    GameObject& addChild(std::string name);
    // Moves this object under newParent (nullptr: a root of its scene),
    // keeping its world pose when worldPositionStays.
    void setParent(GameObject* newParent, bool worldPositionStays = true);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // Destroyed (with its children) at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

    // Walks this object and its descendants depth first, parents first.
    template <class F>
    void visit(F&& f);

private:
    friend class Scene;
    friend class Component;
    void attachComponent(Component* c, std::uint32_t hooks);
    void updateActiveInHierarchy(bool parentActive);
    void notifyActivity();
    void moveToScene(Scene& s);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // getComponent's answers by type (nullptr ones too) until the list
    // changes: scripts and the UI ask the same objects every frame.
    mutable std::vector<std::pair<const std::type_info*, void*>> found_;
    Transform transform_{*this};
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && owner_->activeInHierarchy();
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from eng::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    static_cast<Component&>(ref).owner_ = this;
    std::uint32_t hooks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) hooks = hookMaskOf<T>();
    components_.push_back(std::move(owned));
    found_.clear();
    attachComponent(&ref, hooks);
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    const std::type_info* key = &typeid(T);
    for (const auto& [k, found] : found_)
        if (k == key) return static_cast<T*>(found);
    T* hit = nullptr;
    for (auto& c : components_) {
        if constexpr (std::is_base_of_v<Behaviour, T>)
            if (!c->behaviour_) continue;
        if (auto* t = dynamic_cast<T*>(c.get()); t) {
            hit = t;
            break;
        }
    }
    found_.emplace_back(key, const_cast<void*>(static_cast<const void*>(hit)));
    return hit;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if constexpr (std::is_base_of_v<Behaviour, T>)
            if (!c->behaviour_) continue;
        if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
    }
    for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
}

template <class F>
void GameObject::visit(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(f);
}

}  // namespace eng
