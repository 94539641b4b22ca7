// Colliders and rigid bodies: what they ask of their scene's world.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace eng {

using namespace physics_detail;

namespace {
// Null when the scene has no PhysicsWorld; leaving, resyncing and the body calls then have nothing
// to update in Bullet.
WorldImpl* existingWorld(const Component& c) {
    auto* w = c.scene().findSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

// Null while the body has no record: before the sync that adds it and after its removal. The
// accessors below use this to choose between Bullet's state and the pending values.
const BodyRec* recOf(const RigidBody& rb) {
    WorldImpl* w = existingWorld(rb);
    if (!w) return nullptr;
    auto it = w->bodies.find(&rb);
    return it == w->bodies.end() ? nullptr : it->second.get();
}
}  // namespace

// ---------------------------------------------------------------- Collider

void Collider::activeChanged(bool on) {
    // Joining is just queued, so isTrigger, center and size may still be set until the next sync()
    // builds the shape. Leaving takes effect at once.
    if (on) {
        scene().system<PhysicsWorld>().impl().pendingColliders.push_back(this);
    } else if (WorldImpl* w = existingWorld(*this)) {
        w->removeCollider(*this);
    }
}

void Collider::resync() {
    // A collider that has not joined yet needs no resync: its pose and size are read when it
    // joins.
    if (WorldImpl* w = existingWorld(*this)) w->resyncCollider(*this);
}

void BoxCollider::describe(Describer& d) {
    d.field("isTrigger", isTrigger);
    d.field("center", center);
    d.field("size", size);
}

void SphereCollider::describe(Describer& d) {
    d.field("isTrigger", isTrigger);
    d.field("center", center);
    d.field("radius", radius);
}

void CapsuleCollider::describe(Describer& d) {
    d.field("isTrigger", isTrigger);
    d.field("center", center);
    d.field("radius", radius);
    d.field("height", height);
}

// ---------------------------------------------------------------- RigidBody

void RigidBody::activeChanged(bool on) {
    if (on) {
        scene().system<PhysicsWorld>().impl().pendingBodies.push_back(this);
    } else if (WorldImpl* w = existingWorld(*this)) {
        w->removeBody(*this);
    }
}

void RigidBody::setIsKinematic(bool on) {
    if (kinematic_ == on) return;
    // Kept here even without a record, since addBody reads the flag when the body joins.
    kinematic_ = on;
    if (WorldImpl* w = existingWorld(*this)) w->setKinematic(*this, on);
}

bool RigidBody::inWorld() const { return recOf(*this) != nullptr; }

vec3 RigidBody::velocity() const {
    if (const BodyRec* b = recOf(*this)) return toGlm(b->body->getLinearVelocity());
    return pendingVelocity_;
}

// Before the body joins, the value waits in pendingVelocity_, which addBody hands to Bullet unless
// the body is kinematic. Once it has joined, activate(true) wakes it, as a sleeping body would not
// move with its new velocity.
void RigidBody::setVelocity(vec3 v) {
    if (const BodyRec* b = recOf(*this)) {
        b->body->setLinearVelocity(toBt(v));
        b->body->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

vec3 RigidBody::angularVelocity() const {
    if (const BodyRec* b = recOf(*this)) return toGlm(b->body->getAngularVelocity());
    return pendingAngular_;
}

void RigidBody::setAngularVelocity(vec3 w) {
    if (const BodyRec* b = recOf(*this)) {
        b->body->setAngularVelocity(toBt(w));
        b->body->activate(true);
    } else {
        pendingAngular_ = w;
    }
}

// Bullet adds forces up until the next step. A force on a kinematic body, or on one that has not
// joined, is dropped and not stored for later.
void RigidBody::addForce(vec3 force) {
    if (const BodyRec* b = recOf(*this); b && !kinematic_) {
        b->body->applyCentralForce(toBt(force));
        b->body->activate(true);
    }
}

void RigidBody::addTorque(vec3 torque) {
    if (const BodyRec* b = recOf(*this); b && !kinematic_) {
        b->body->applyTorque(toBt(torque));
        b->body->activate(true);
    }
}

void RigidBody::stop() {
    // Going through the setters also clears the pending values of a body that has not joined.
    setVelocity(vec3(0.0f));
    setAngularVelocity(vec3(0.0f));
}

void RigidBody::describe(Describer& d) {
    d.field("mass", mass);
    d.field("useGravity", useGravity);
    FieldRef kin(FieldRef::Kind::Bool, &kinematic_);
    kin.readOnly = true;  // through setIsKinematic
    d.field("isKinematic", kin);
    d.op("stop", [this] { stop(); });
}

}  // namespace eng
