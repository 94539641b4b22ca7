#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace eng {

class RigidBody;
namespace physics_detail {
struct WorldImpl;
}

// A shape in the physics world. It joins the world when it becomes active
// and enabled, and leaves it, silently, when deactivated or destroyed.
// Without a RigidBody on its object or a parent it is static: it takes its
// object's world pose when it joins (resync() re-reads it). With one, it
// moves with that body. The object's tag is the collider's tag.
//
// A trigger only reports overlaps (onTriggerEnter / onTriggerExit); a solid
// collides. Trigger volumes answer moving bodies; a trigger that belongs to
// a body (a vehicle's contact detector) answers solid things, so a body
// can learn of its own bumps.
class Collider : public Component {
public:
    bool isTrigger = false;
    vec3 center{0.0f};  // offset of the shape in its object's frame, metres

    // The body this collider moves with, once it has joined the world.
    RigidBody* attachedRigidbody() const { return attached_; }
    bool inWorld() const { return inWorld_; }
    // Re-reads the object's pose and the shape's size (a static collider
    // that a script moved). Overlaps in progress carry on.
    void resync();

protected:
    void activeChanged(bool on) override;

private:
    friend struct physics_detail::WorldImpl;
    RigidBody* attached_ = nullptr;
    bool inWorld_ = false;
};

// A box of size (metres) centred at center in its object's frame.
class BoxCollider : public Collider {
public:
    std::string_view className() const override { return "BoxCollider"; }
    vec3 size{1.0f};  // metres
    void describe(Describer& d) override;
};

// A ball of radius (metres) centred at center in its object's frame.
class SphereCollider : public Collider {
public:
    std::string_view className() const override { return "SphereCollider"; }
    float radius = 0.5f;  // metres
    void describe(Describer& d) override;
};

// Upright along the object's Y axis, as people stand.
class CapsuleCollider : public Collider {
public:
    std::string_view className() const override { return "CapsuleCollider"; }
    float radius = 0.3f;  // metres
    float height = 1.8f;  // metres, end to end, at least 2 x radius
    void describe(Describer& d) override;
};

// Static triangle mesh (city blocks, kerbs). On a moving body it is ignored
// with a log line: moving shapes must be convex.
class MeshCollider : public Collider {
public:
    std::string_view className() const override { return "MeshCollider"; }
    MeshPtr mesh;
};

}  // namespace eng
