#pragma once

#include <cstdint>
#include <type_traits>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {

enum Hook : std::uint32_t {
    HookAwake = 1u << 0,
    HookStart = 1u << 1,
    HookUpdate = 1u << 2,
    HookFixedUpdate = 1u << 3,
    HookLateUpdate = 1u << 4,
    HookTriggerEnter = 1u << 5,
    HookTriggerExit = 1u << 6,
    HookEnable = 1u << 7,
    HookDisable = 1u << 8,
    HookDestroy = 1u << 9,
};

// A scene script. Only the hooks a behaviour overrides are called:
//   awake       when the scene's objects are made (or the object is first activated)
//   onEnable    after awake, and whenever it becomes active and enabled again
//   start       before its first frame, once every object exists
//   fixedUpdate every physics step (0.02 s of game time)
//   update      every frame
//   lateUpdate  after the frame's updates and routines (cameras)
//   onTriggerEnter / onTriggerExit   after the physics step that saw the change
//   onDisable   when it stops being active and enabled
//   onDestroy   when it is destroyed (scene unload included)
class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Runs the routine's body at once up to its first co_await; the routine
    // belongs to this behaviour and ends with its handle's stop(),
    // stopAllRoutines(), deactivation or destruction. Ignored (the routine is
    // dropped, the handle empty) while inactive.
    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();
    int routineCount() const { return static_cast<int>(routines_.size()); }

    std::uint32_t hooks() const { return hooks_; }
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

protected:
    Behaviour() { behaviour_ = true; }
    void activeChanged(bool activeAndEnabled) override;

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    std::uint32_t hooks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    std::vector<Routine::Handle> routines_;
};

// The behaviour a component is, or null; the cheap form of dynamic_cast.
inline Behaviour* behaviourOf(Component* c) { return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

namespace detail {
template <class T, class M>
constexpr bool overrides(M T::*) { return !std::is_same_v<T, Behaviour>; }
}  // namespace detail

// Which hooks T overrides, from the class that declares each hook.
template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t m = 0;
    if (detail::overrides(&T::awake)) m |= HookAwake;
    if (detail::overrides(&T::start)) m |= HookStart;
    if (detail::overrides(&T::update)) m |= HookUpdate;
    if (detail::overrides(&T::fixedUpdate)) m |= HookFixedUpdate;
    if (detail::overrides(&T::lateUpdate)) m |= HookLateUpdate;
    if (detail::overrides(&T::onTriggerEnter)) m |= HookTriggerEnter;
    if (detail::overrides(&T::onTriggerExit)) m |= HookTriggerExit;
    if (detail::overrides(&T::onEnable)) m |= HookEnable;
    if (detail::overrides(&T::onDisable)) m |= HookDisable;
    if (detail::overrides(&T::onDestroy)) m |= HookDestroy;
    return m;
}

}  // namespace eng
