#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Describe.h"

namespace eng {

class GameObject;
class Scene;
class Engine;
class Collider;
class Routine;

// Base of everything attached to a GameObject. Plain components (colliders,
// images, sound sources) only hold state; Behaviour adds the lifecycle hooks.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;
    Engine& engine() const;

    // Name under which describe() tables and the scenario runner address it.
    virtual std::string_view className() const = 0;
    virtual void describe(Describer&) {}

    // A disabled component keeps its state but takes no part (a disabled
    // camera renders nothing, a disabled behaviour gets no hooks).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Asked by every hook walk and control for every component: inline, in
    // GameObject.h (it reads the object's activity).
    inline bool isActiveAndEnabled() const;

    // A Behaviour (a script with hooks), known without a cast.
    bool isBehaviour() const { return behaviour_; }

    // Destroyed at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

protected:
    Component() = default;
    // Called when enabled() or the object's activity changes the combined
    // state; for a new component, once its scene's builder has set it up.
    virtual void activeChanged(bool /*activeAndEnabled*/) {}
    void refreshActivity();

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool destroyPending_ = false;
    bool awakePending_ = true;  // set up by its builder, not yet activated
    bool lastActive_ = false;   // last reported activeAndEnabled
    // Set by Behaviour: a lookup of a behaviour type passes the plain
    // components (a city block's thousands of colliders) without a cast.
    bool behaviour_ = false;
};

template <class T>
    requires std::is_base_of_v<Component, T>
void Describer::field(std::string_view n, T*& v) {
    FieldRef r{FieldRef::Kind::Component};
    r.component = [&v]() -> Component* { return v; };
    r.object = [&v]() -> GameObject* { return v ? &static_cast<Component*>(v)->gameObject() : nullptr; };
    field(n, std::move(r));
}

}  // namespace eng
