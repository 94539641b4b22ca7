#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

namespace physics_detail {
struct WorldImpl;
}

// A moving body. Its colliders are those on its object and on children
// without a body of their own. A dynamic body writes its pose to the
// object's transform after every step; a pose that a script writes to the
// transform moves the body there at the next step (velocity kept). A
// kinematic body follows its transform and pushes dynamic ones.
//
// Settings are read when the body joins the world (activation); the
// kinematic switch, velocities and forces act at once.
class RigidBody : public Component {
public:
    std::string_view className() const override { return "RigidBody"; }

    float mass = 1.0f;            // kg
    vec3 centerOfMass{0.0f};      // in the object's frame, metres
    bool useGravity = true;
    float linearDamping = 0.0f;   // fraction of velocity lost per second
    float angularDamping = 0.05f;
    float friction = 0.5f;
    // Continuous collision: fast bodies stop at thin walls instead of
    // passing through them. ccdRadius: the swept sphere (metres, 0 = from
    // the smallest collider).
    bool continuous = false;
    float ccdRadius = 0.0f;
    // False: it meets other bodies only, never the static scenery or its
    // trigger volumes (a mover on rails that scenery cannot stop, such as
    // the traffic's cars near the bus); Bullet then has no pairs to keep
    // for it against the city.
    bool meetsScenery = true;

    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool on);

    vec3 velocity() const;                 // m/s, world
    void setVelocity(vec3 v);
    vec3 angularVelocity() const;          // rad/s, world
    void setAngularVelocity(vec3 w);
    // Force in newtons at the centre of mass, for the next step only.
    void addForce(vec3 force);
    void addTorque(vec3 torque);           // N·m, world, next step only
    // Stops all motion (and wakes the body).
    void stop();

    bool inWorld() const;
    void describe(Describer& d) override;

protected:
    void activeChanged(bool on) override;

private:
    friend struct physics_detail::WorldImpl;
    bool kinematic_ = false;
    vec3 pendingVelocity_{0.0f};
    vec3 pendingAngular_{0.0f};
};

}  // namespace eng
