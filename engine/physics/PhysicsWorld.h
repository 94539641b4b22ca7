#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace eng {

class Collider;
namespace physics_detail {
struct WorldImpl;
}

// What a ray met first: where, the surface's normal, how far along the ray
// and which collider.
struct RaycastHit {
    vec3 point{0.0f};
    vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// The physics of one scene: scene.system<PhysicsWorld>(). The engine calls
// physicsStep once per 0.02 s step, after every behaviour's fixedUpdate.
// A step, in order:
//   1. colliders and bodies that became active join;
//   2. kinematic bodies and bodies moved by scripts take their transforms;
//      vehicles apply their inputs;
//   3. Bullet steps once, by exactly dt;
//   4. dynamic bodies write their poses back; vehicles place their wheels;
//   5. trigger events: overlaps read from the narrow phase's contact points,
//      one per collider pair, diffed against the previous step, then
//      dispatched (leaves first, then enters).
// Events go to the behaviours on the collider's object and, when the
// collider moves with a body on another object, on the body's object; each
// side receives the other side's collider. A collider that leaves the world
// while it overlaps gets no leave event, and nothing is delivered for it
// after it left, even within the same dispatch.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void physicsStep(float dt) override;
    void componentDestroyed(Component& c) override;

    vec3 gravity() const;
    void setGravity(vec3 g);

    // Closest solid along the ray (triggers are ignored); dir need not be
    // normalised. Joins pending colliders first.
    std::optional<RaycastHit> raycast(vec3 from, vec3 dir, float maxDistance);

    // The static world alone (scenery: no bodies, no triggers), for cameras
    // and placements. The first solid a sphere of the radius meets on its
    // way from `from` to `to` (distance: how far its centre got; a start in
    // contact is a hit at 0); radius 0 is a ray. Whether a sphere at the
    // centre touches or lies in a solid (radius 0: the point is inside one).
    // Boxes are met as boxes grown by the radius. Join pending colliders first.
    std::optional<RaycastHit> sphereCastStatic(vec3 from, vec3 to, float radius);
    bool overlapsStatic(vec3 centre, float radius = 0.0f);

    // Joins what became active since the last step, now.
    void sync();

    // For tests, benchmarks and the inspector.
    std::size_t collisionObjectCount() const;
    std::size_t overlapCount() const;
    std::uint64_t stepCount() const;
    // Only Bullet's own step of the same world (no syncing, no events).
    void bareStep(float dt);
    // When on, the time (steady clock) spent inside Bullet's own step during
    // physicsStep, and in the whole of physicsStep (syncing, vehicles,
    // write-back, trigger events), is added up, for the long-run benchmark;
    // and, inside Bullet's step, the time in the engine's own code that it
    // calls back (the wheel rays), which is not Bullet's.
    void setTimeBulletStep(bool on);
    double bulletStepSeconds() const;
    double physicsStepSeconds() const;
    double ownCodeInBulletStepSeconds() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace eng
