/*
 * Keeps a Bullet world in line with a scene's bodies, colliders and vehicles, and runs its steps.
 * Components wait in pending queues until sync turns them into records; the records own the Bullet
 * objects and the world merely points at them, so an object leaves the world before its record or
 * shape goes. Solid colliders below a body are gathered into that body's compound, static ones
 * into one group per game object, and triggers get objects of their own. Changes mark a body or
 * group as stale and a later pass rebuilds it. A step syncs, pushes script-made poses into Bullet,
 * simulates, writes the results back to the transforms and then dispatches contacts.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/detail/BulletWorld.h"

namespace eng {

using namespace physics_detail;

namespace physics_detail {

namespace {

// The body's frame in Bullet is its centre of mass.
btTransform bodyFrameOf(const RigidBody& rb) {
    // The centre of mass is turned by the object's rotation but not scaled; afterStep undoes
    // exactly this offset, so the two must change together.
    const Transform& t = rb.gameObject().transform();
    quat r = t.rotation();
    return pose(t.position() + r * rb.centerOfMass, r);
}

// Nearest active body up the hierarchy, the collider's own object first.
RigidBody* nearestBody(const Collider& c) {
    // A disabled body is passed over, so its colliders fall to an active body further up, or
    // become static if there is none.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (RigidBody* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// A root object has depth 0, its child 1, and so on.
int depthOf(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    std::erase(v, x);
}

}  // namespace

WorldImpl::WorldImpl(Scene& s) : scene(s) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Only moving things refresh their bounds each step; static scenery is
    // refreshed when it joins or is re-synced.
    world.setForceUpdateAllAabbs(false);
    // The static tree is rebalanced a little at every step, a share of its
    // size; it never changes once the scene is in, so one pass will do.
    broadphase.m_fupdates = 0;
}

// The world holds raw pointers into the records, so vehicles, bodies, trigger objects and static
// groups are taken out here while the records still exist.
WorldImpl::~WorldImpl() {
    for (auto& [vc, v] : vehicles) world.removeAction(v->vehicle.get());
    for (auto& [rb, b] : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& [c, r] : colliders)
        if (r->object) world.removeCollisionObject(r->object.get());
    for (auto& [owner, g] : staticGroups) setGroupInWorld(*g, false);
}

// The order matters: addBody queues the colliders and vehicles below the new body, so those queues
// are read after the bodies'. Each queue is moved aside before it is walked, so entries added
// meanwhile land in a fresh list. Null, inactive and already registered entries are skipped, which
// makes duplicates in a queue harmless.
void WorldImpl::sync() {
    if (!pendingBodies.empty()) {
        auto batch = std::move(pendingBodies);
        pendingBodies.clear();
        for (RigidBody* rb : batch)
            if (rb && rb->isActiveAndEnabled() && !bodies.contains(rb)) addBody(*rb);
    }
    while (!pendingColliders.empty()) {
        auto batch = std::move(pendingColliders);
        pendingColliders.clear();
        for (Collider* c : batch)
            if (c && c->isActiveAndEnabled() && !colliders.contains(c)) addCollider(*c);
    }
    // Rebuilding waits until the colliders have joined, so a new body with five solids is built
    // once, not five times.
    for (BodyRec* b : bodyOrder)
        if (b->needsRebuild) rebuildBody(*b);
    if (!pendingVehicles.empty()) {
        auto batch = std::move(pendingVehicles);
        pendingVehicles.clear();
        for (VehicleController* vc : batch)
            if (vc && vc->isActiveAndEnabled() && !vehicles.contains(vc)) addVehicle(*vc);
    }
    flushGroups();
}

// Records membership and marks the group; its collision object is made or remade in flushGroups.
// The record keeps a pointer to the group, which stays put because the map holds it through a
// unique_ptr.
void WorldImpl::joinGroup(ColliderRec& r, const GameObject& owner) {
    auto& slot = staticGroups[&owner];
    if (!slot) {
        slot = std::make_unique<StaticGroup>();
        slot->owner = &owner;
    }
    StaticGroup& g = *slot;
    r.group = &g;
    g.members.push_back(&r);
    // The flag keeps a group in dirtyGroups at most once. A second entry would dangle after
    // flushGroups erases an empty group.
    if (!g.dirty) dirtyGroups.push_back(&g);
    g.dirty = true;
}

void WorldImpl::leaveGroup(ColliderRec& r) {
    StaticGroup& g = *r.group;
    // The shared shape points at this one's: out of the world until rebuilt.
    setGroupInWorld(g, false);
    eraseValue(g.members, &r);
    r.group = nullptr;
    // A group left without members is queued too, so that flushGroups can erase it.
    if (!g.dirty) dirtyGroups.push_back(&g);
    g.dirty = true;
}

// Asking for the state the group already has does nothing, so callers need not check first. Going
// in requires that g.object already has its shape and pose.
void WorldImpl::setGroupInWorld(StaticGroup& g, bool in) {
    if (g.inWorld == in) return;
    if (in) {
        world.addCollisionObject(g.object.get(), GroupStatic, kMaskStatic);
        world.updateSingleAabb(g.object.get());
    } else {
        world.removeCollisionObject(g.object.get());
    }
    g.inWorld = in;
}

void WorldImpl::flushGroups() {
    if (dirtyGroups.empty()) return;
    auto batch = std::move(dirtyGroups);
    dirtyGroups.clear();
    for (StaticGroup* g : batch) {
        // The old object must be out of the world before it is replaced or the group is erased
        // below.
        setGroupInWorld(*g, false);
        g->dirty = false;
        if (g->members.empty()) {
            // This destroys the group, so g must not be touched afterwards.
            staticGroups.erase(g->owner);
            continue;
        }
        g->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *g->object;
        // A static collider's localToBody is its world pose. A lone member can therefore use its
        // own shape, with that pose on the object; several go into a compound at the identity,
        // each child carrying its world pose.
        if (g->members.size() == 1) {
            g->compound.reset();
            o.setCollisionShape(g->members.front()->shape.get());
            o.setWorldTransform(g->members.front()->localToBody);
        } else {
            g->compound = std::make_unique<btCompoundShape>(true, int(g->members.size()));
            for (ColliderRec* r : g->members) g->compound->addChildShape(r->localToBody, r->shape.get());
            o.setCollisionShape(g->compound.get());
            o.setWorldTransform(btTransform::getIdentity());
        }
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setActivationState(ISLAND_SLEEPING);
        o.setUserPointer(g);
        o.setUserIndex(KindStaticGroup);
        setGroupInWorld(*g, true);
    }
}

// Makes the record and its Bullet body but does not put it into the world; rebuildBody does that
// once the solids are known. The empty shape and unit inertia are placeholders until then.
void WorldImpl::addBody(RigidBody& rb) {
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.rb = &rb;
    b.empty = std::make_unique<btEmptyShape>();
    // Bullet takes zero mass to mean a static body, hence the floor of 0.001.
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(rb.mass, 0.001f), nullptr, b.empty.get(),
                                               btVector3(1, 1, 1));
    ci.m_friction = rb.friction;
    ci.m_linearDamping = std::clamp(rb.linearDamping, 0.0f, 1.0f);
    ci.m_angularDamping = std::clamp(rb.angularDamping, 0.0f, 1.0f);
    ci.m_startWorldTransform = bodyFrameOf(rb);
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(KindBody);
    if (!rb.useGravity) {
        // Without this flag Bullet would give the body the world's gravity when it is added,
        // overwriting the zero set next.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }
    if (rb.kinematic_) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved by its transform, so it must not fall asleep.
        b.body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->setLinearVelocity(toBt(rb.pendingVelocity_));
        b.body->setAngularVelocity(toBt(rb.pendingAngular_));
    }
    b.needsRebuild = true;
    bodies[&rb] = std::move(rec);
    // Parents write their poses before their children.
    auto at = std::upper_bound(bodyOrder.begin(), bodyOrder.end(), depthOf(rb.gameObject()),
                               [](int d, BodyRec* o) { return d < depthOf(o->rb->gameObject()); });
    // With depths 0, 1, 1, 2 in the list, a new body of depth 1 goes in at index 3, after its
    // equals and before the deeper one.
    bodyOrder.insert(at, &b);

    // Colliders below that now move with this body join again.
    rb.gameObject().visit([this, &rb](GameObject& o) {
        for (auto& comp : o.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            // Colliders under a nested active body belong to that one and are left alone.
            if (!c || nearestBody(*c) != &rb) continue;
            // It may be registered as static or with a body further up; that record has to go
            // before sync will add the collider again.
            if (colliders.contains(c)) removeCollider(*c);
            if (c->isActiveAndEnabled()) pendingColliders.push_back(c);
        }
    });
    if (auto* vc = rb.gameObject().getComponent<VehicleController>(); vc && vc->isActiveAndEnabled())
        pendingVehicles.push_back(vc);
}

// world.bodies is the list the island passes run over, so it must gain and lose a body together
// with the Bullet world. The collision mask is chosen on entry, so a change of meetsScenery takes
// effect when the body next goes in.
void WorldImpl::setBodyInWorld(BodyRec& b, bool in) {
    if (b.inWorld == in) return;
    if (in) {
        world.addRigidBody(b.body.get(), GroupBody, b.rb->meetsScenery ? kMaskBody : kMaskBodyOnly);
        world.bodies.push_back(b.body.get());
    } else {
        world.removeRigidBody(b.body.get());
        eraseValue(world.bodies, b.body.get());
    }
    b.inWorld = in;
}

// Takes the body out, gives it a compound of its present solids, recomputes mass and inertia, and
// puts it back awake. Solids must still have their shapes, since the new compound points at them.
void WorldImpl::rebuildBody(BodyRec& b) {
    setBodyInWorld(b, false);
    std::unique_ptr<btCompoundShape> compound;
    if (!b.solids.empty()) {
        compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        for (ColliderRec* r : b.solids) compound->addChildShape(r->localToBody, r->shape.get());
        b.body->setCollisionShape(compound.get());
    } else {
        b.body->setCollisionShape(b.empty.get());
    }
    // The old compound is freed here, after the body has been given its new shape.
    b.compound = std::move(compound);

    const RigidBody& rb = *b.rb;
    if (rb.kinematic_) {
        // Zero mass gives the body infinite inertia, so contacts and forces cannot move it.
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(rb.mass, 0.001f);
        // A body without solids has no shape to derive inertia from and gets its mass on each axis
        // instead.
        btVector3 inertia(mass, mass, mass);
        if (b.compound) b.compound->calculateLocalInertia(mass, inertia);
        b.body->setMassProps(mass, inertia);
    }
    // The world-space inertia is derived from the mass properties and must be refreshed after they
    // change.
    b.body->updateInertiaTensor();

    if (rb.continuous) {
        float radius = rb.ccdRadius;
        // With no radius given, half the smallest half extent of the bounds is used: half extents
        // of 1, 0.5 and 2 m give a radius of 0.25 m, and a motion threshold of 0.125 m below. The
        // floor of 0.05 also covers a body without solids.
        if (radius <= 0 && b.compound) {
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            radius = 0.5f * std::min({half.x(), half.y(), half.z()});
        }
        radius = std::max(radius, 0.05f);
        b.body->setCcdSweptSphereRadius(radius);
        b.body->setCcdMotionThreshold(radius * 0.5f);
    } else {
        // A threshold of zero turns Bullet's continuous test off for this body.
        b.body->setCcdMotionThreshold(0);
    }
    b.needsRebuild = false;
    setBodyInWorld(b, true);
    b.body->activate(true);
}

// Dependents go first, then the body's record. Vehicles and colliders that are still active are
// queued again, so the next sync can find them a new place. A body that was merely pending is just
// dropped from the queue.
void WorldImpl::removeBody(RigidBody& rb) {
    eraseValue(pendingBodies, &rb);
    auto it = bodies.find(&rb);
    if (it == bodies.end()) return;
    BodyRec& b = *it->second;

    std::vector<VehicleController*> requeueVehicles;
    // The loop walks a copy, so vehicleOrder may change while vehicles are removed.
    for (VehicleRec* v : std::vector<VehicleRec*>(vehicleOrder))
        if (v->body == &b) {
            // The controller is read out first, because the vehicle's record may not outlive its
            // removal.
            VehicleController* vc = v->controller;
            removeVehicle(*vc);
            if (vc->isActiveAndEnabled()) requeueVehicles.push_back(vc);
        }

    setBodyInWorld(b, false);
    // Back in the world later, it starts from rest.
    rb.pendingVelocity_ = vec3(0.0f);
    rb.pendingAngular_ = vec3(0.0f);

    // Its colliders leave with it (no events); those still active join
    // again at the next sync, static or with a body further up.
    // Unhooked from the body first: a solid leaving would rebuild the body
    // and so put it back into the world just as it goes.
    std::vector<Collider*> members;
    for (ColliderRec* r : b.solids) {
        members.push_back(r->collider);
        r->body = nullptr;
    }
    for (ColliderRec* r : b.triggers) {
        members.push_back(r->collider);
        r->body = nullptr;
    }
    b.solids.clear();
    b.triggers.clear();
    for (Collider* c : members) {
        removeCollider(*c);
        if (c->isActiveAndEnabled()) pendingColliders.push_back(c);
    }
    b.body->setCollisionShape(b.empty.get());
    eraseValue(bodyOrder, &b);
    bodies.erase(it);
    for (VehicleController* vc : requeueVehicles) pendingVehicles.push_back(vc);
}

namespace {

// Returns null when no shape can be made, and addCollider then leaves the collider out. Scale is
// baked into the dimensions because Bullet poses carry none; mirrored scales count as positive.
// The small minimum sizes keep flat or zero-sized colliders from degenerating.
std::unique_ptr<btCollisionShape> makeShape(Collider& c, vec3 scale, std::unique_ptr<btTriangleMesh>& meshData,
                                            Log& log) {
    scale = glm::abs(scale);
    float maxScale = std::max({scale.x, scale.y, scale.z});
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        vec3 half = glm::max(glm::abs(box->size) * scale * 0.5f, vec3(0.005f));
        return std::make_unique<btBoxShape>(toBt(half));
    }
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
    // becomes 1.
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(std::max(sphere->radius * maxScale, 0.005f));
    if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        float r = std::max(cap->radius * std::max(scale.x, scale.z), 0.005f);
        // Bullet's capsule height runs between the centres of the two caps, so both radii come
        // off: height 2 and radius 0.5 give 1. A capsule shorter than its diameter becomes a
        // sphere.
        float h = std::max(cap->height * scale.y - 2.0f * r, 0.0f);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        if (!mc->mesh || mc->mesh->indices.size() < 3) {
            log.engine("physics", "MeshCollider on \"" + c.gameObject().name() + "\" has no triangles; ignored");
            return nullptr;
        }
        // The shape refers to this triangle data without owning it, so the caller's record must
        // hold it for as long as the shape lives.
        meshData = std::make_unique<btTriangleMesh>(true, false);
        const Mesh& m = *mc->mesh;
        // One or two indices left over at the end form no triangle and are dropped.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            auto v = [&](std::size_t k) { return toBt(m.vertices[m.indices[i + k]].position * scale); };
            meshData->addTriangle(v(0), v(1), v(2), false);
        }
        return std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
    }
    return nullptr;
}

}  // namespace

// A collider ends up in one of four places: a static group, a static trigger object, a body's
// trigger list or a body's solids. It is registered only at the end, so an early return leaves no
// trace of it.
void WorldImpl::addCollider(Collider& c) {
    RigidBody* rb = nearestBody(c);
    BodyRec* b = nullptr;
    if (rb) {
        // An active body that has no record yet is not used; when addBody runs for it, it claims
        // its colliders.
        auto it = bodies.find(rb);
        if (it != bodies.end()) b = it->second.get();
    }
    if (b && dynamic_cast<MeshCollider*>(&c)) {
        scene.engine().log().engine("physics", "MeshCollider on \"" + c.gameObject().name() +
                                                   "\" moves with a body; moving shapes must be convex, ignored");
        return;
    }
    const Transform& t = c.gameObject().transform();
    vec3 scale = t.lossyScale();
    auto rec = std::make_unique<ColliderRec>();
    rec->shape = makeShape(c, scale, rec->meshData, scene.engine().log());
    if (!rec->shape) return;
    rec->collider = &c;
    rec->serial = nextSerial++;
    rec->trigger = c.isTrigger;
    rec->body = b;

    quat rot = t.rotation();
    // The collider's centre is scaled and turned with the object before it is added to the
    // position.
    btTransform colliderPose = pose(t.position() + rot * (c.center * scale), rot);

    if (!b && !rec->trigger) {
        rec->localToBody = colliderPose;
        joinGroup(*rec, c.gameObject());
    } else if (!b) {
        rec->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rec->object;
        o.setCollisionShape(rec->shape.get());
        o.setWorldTransform(colliderPose);
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(ISLAND_SLEEPING);
        o.setUserPointer(rec.get());
        o.setUserIndex(KindCollider);
        world.addCollisionObject(&o, GroupStaticTrigger, kMaskStaticTrigger);
        world.updateSingleAabb(&o);
    } else {
        // The pose is stored relative to the centre of mass: with no rotation, a centre of mass at
        // x = 10 and a collider at x = 12 give x = 2.
        rec->localToBody = bodyFrameOf(*rb).inverse() * colliderPose;
        if (rec->trigger) {
            rec->object = std::make_unique<btCollisionObject>();
            btCollisionObject& o = *rec->object;
            o.setCollisionShape(rec->shape.get());
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o.setActivationState(DISABLE_DEACTIVATION);
            // A body's trigger usually lies inside its own solids and would otherwise report them.
            o.setIgnoreCollisionCheck(b->body.get(), true);
            o.setUserPointer(rec.get());
            o.setUserIndex(KindCollider);
            o.setWorldTransform(b->body->getWorldTransform() * rec->localToBody);
            world.addCollisionObject(&o, GroupBodyTrigger, rb->meetsScenery ? kMaskBodyTrigger : kMaskBodyTriggerBodiesOnly);
            b->triggers.push_back(rec.get());
        } else {
            b->solids.push_back(rec.get());
            // The solid takes part in collisions once rebuildBody has put it into the compound.
            b->needsRebuild = true;
        }
    }
    c.inWorld_ = true;
    c.attached_ = b ? rb : nullptr;
    bySerial[rec->serial] = rec.get();
    colliders[&c] = std::move(rec);
}

void WorldImpl::removeCollider(Collider& c) {
    // Waiting entries are blanked rather than erased, and sync skips the nulls.
    for (auto& p : pendingColliders)
        if (p == &c) p = nullptr;
    auto it = colliders.find(&c);
    if (it == colliders.end()) return;
    ColliderRec& r = *it->second;
    // Overlaps are purged by serial without raising events here, so no stored pair refers to a
    // record that is gone.
    purgeOverlaps(r.serial);
    bySerial.erase(r.serial);
    if (r.object) world.removeCollisionObject(r.object.get());
    if (r.group) leaveGroup(r);
    if (r.body) {
        if (r.trigger) {
            eraseValue(r.body->triggers, &r);
        } else {
            // The solid leaves the list first, so the rebuild makes a compound without it.
            eraseValue(r.body->solids, &r);
            // The compound points at this shape: rebuild before it goes.
            rebuildBody(*r.body);
        }
    }
    c.inWorld_ = false;
    c.attached_ = nullptr;
    colliders.erase(it);
}

void WorldImpl::resyncCollider(Collider& c) {
    auto it = colliders.find(&c);
    if (it == colliders.end()) return;
    // Leaves and joins again, keeping its overlaps: they are re-read from
    // the contacts of the next step.
    std::uint64_t serial = it->second->serial;
    // Copied now, because removeCollider purges these pairs. If the collider cannot join again,
    // they stay purged.
    std::vector<PairKey> kept;
    for (auto& k : overlaps)
        if (k.first == serial || k.second == serial) kept.push_back(k);
    removeCollider(c);
    if (!c.isActiveAndEnabled()) return;
    addCollider(c);
    auto nit = colliders.find(&c);
    if (nit == colliders.end()) return;
    ColliderRec* r = nit->second.get();
    // addCollider gave the new record a fresh serial. It takes back the old one, so the kept pairs
    // still name this collider.
    bySerial.erase(r->serial);
    r->serial = serial;
    bySerial[serial] = r;
    for (auto& k : kept) overlaps.push_back(k);
    // The kept pairs were appended at the end, so the list is put back into order.
    std::sort(overlaps.begin(), overlaps.end());
    // Stale bodies and groups are rebuilt at once, so the new shape counts without waiting for the
    // next sync.
    for (BodyRec* b : bodyOrder)
        if (b->needsRebuild) rebuildBody(*b);
    flushGroups();
}

// Trigger objects are not part of the body's compound, so they are carried along by hand, bounds
// included, as the world does not refresh all bounds by itself.
void WorldImpl::placeTriggers(BodyRec& b) {
    const btTransform& frame = b.body->getWorldTransform();
    for (ColliderRec* r : b.triggers) {
        r->object->setWorldTransform(frame * r->localToBody);
        world.updateSingleAabb(r->object.get());
    }
}

void WorldImpl::purgeOverlaps(std::uint64_t serial) {
    std::erase_if(overlaps, [serial](const PairKey& k) { return k.first == serial || k.second == serial; });
}

// Kinematic bodies follow their transforms at each step. Others keep Bullet's pose unless the
// local pose differs from what afterStep last wrote. As local poses are compared, moving a parent
// does not count as moving the child. Inputs are applied last, when the bodies stand where they
// will start the step.
void WorldImpl::beforeStep(float dt) {
    sync();
    for (BodyRec* b : bodyOrder) {
        const RigidBody& rb = *b->rb;
        const Transform& t = rb.gameObject().transform();
        if (rb.kinematic_) {
            b->body->setWorldTransform(bodyFrameOf(rb));
        } else if (b->written && (t.localPosition() != b->writtenPos || t.localRotation() != b->writtenRot)) {
            // A script moved the object: the body jumps there.
            btTransform to = bodyFrameOf(rb);
            b->body->setWorldTransform(to);
            // The interpolation pose is set too, so the jump is not taken for motion; the
            // velocities stay as they are.
            b->body->setInterpolationWorldTransform(to);
            b->body->activate(true);
        }
        placeTriggers(*b);
    }
    for (VehicleRec* v : vehicleOrder) v->controller->applyInputs(dt);
}

void WorldImpl::afterStep() {
    for (BodyRec* b : bodyOrder) {
        RigidBody& rb = *b->rb;
        // For a kinematic body the transform is the source, so nothing is written back.
        if (rb.kinematic_) continue;
        const btTransform& frame = b->body->getWorldTransform();
        quat r = glm::normalize(toGlm(frame.getRotation()));
        Transform& t = rb.gameObject().transform();
        t.setRotation(r);
        t.setPosition(toGlm(frame.getOrigin()) - r * rb.centerOfMass);
        // The local pose is read back from the transform rather than computed, so the exact
        // comparison in beforeStep sees no difference unless something else moves the object.
        // Parents come first in bodyOrder, so a child's local pose is taken against its parent's
        // new one.
        b->writtenPos = t.localPosition();
        b->writtenRot = t.localRotation();
        b->written = true;
    }
    for (VehicleRec* v : vehicleOrder) v->controller->afterStep();
}

// Switches a registered body between the two modes, out of the world while its flags change. The
// rebuild takes the mass from rb.kinematic_, not from the argument, so that field must already
// agree with it.
void WorldImpl::setKinematic(RigidBody& rb, bool on) {
    auto it = bodies.find(&rb);
    if (it == bodies.end()) return;
    BodyRec& b = *it->second;
    setBodyInWorld(b, false);
    int flags = b.body->getCollisionFlags();
    if (on) {
        b.body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // A vehicle's body must stay awake, or it could fall asleep standing still and ignore its
        // controls.
        bool drivesVehicle = std::any_of(vehicleOrder.begin(), vehicleOrder.end(),
                                         [&b](VehicleRec* v) { return v->body == &b; });
        // The plain setter does not leave DISABLE_DEACTIVATION, so the state has to be forced.
        b.body->forceActivationState(drivesVehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        // It starts from rest where its transform put it.
        btTransform at = bodyFrameOf(rb);
        b.body->setWorldTransform(at);
        b.body->setInterpolationWorldTransform(at);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        const Transform& t = rb.gameObject().transform();
        // The present pose is noted as written, so the next beforeStep does not take it for a
        // script's move.
        b.writtenPos = t.localPosition();
        b.writtenRot = t.localRotation();
        b.written = true;
    }
    rebuildBody(b);
}

WorldImpl& implOf(PhysicsWorld& w) { return w.impl(); }

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<WorldImpl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

namespace {
// A monotonic clock: a thread's CPU clock costs a system call, which would
// weigh on the very step it measures.
double clockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Contacts are dispatched after the transforms are written, so what they trigger sees the poses of
// this step. The clock is read only while timing is on.
void PhysicsWorld::physicsStep(float dt) {
    const double start = impl_->timeBullet ? clockSeconds() : 0.0;
    impl_->beforeStep(dt);
    const double t0 = impl_->timeBullet ? clockSeconds() : 0.0;
    impl_->world.stepSimulation(dt, 0);  // one internal step of exactly dt
    if (impl_->timeBullet) impl_->bulletSeconds += clockSeconds() - t0;
    ++impl_->steps;
    impl_->afterStep();
    impl_->collectAndDispatch();
    if (impl_->timeBullet) impl_->stepSeconds += clockSeconds() - start;
}

// Runs Bullet alone: no sync, no poses in or out, no contact dispatch, and the step is not counted
// in stepCount.
void PhysicsWorld::bareStep(float dt) { impl_->world.stepSimulation(dt, 0); }
// Switches both timers together; the totals gathered so far are kept.
void PhysicsWorld::setTimeBulletStep(bool on) {
    impl_->timeBullet = on;
    impl_->world.timeOwnCode = on;
}
double PhysicsWorld::ownCodeInBulletStepSeconds() const { return impl_->world.ownCodeSeconds; }
double PhysicsWorld::bulletStepSeconds() const { return impl_->bulletSeconds; }
double PhysicsWorld::physicsStepSeconds() const { return impl_->stepSeconds; }

// Drops the component's record and queue entries so that no pointer to it stays behind; other
// component types are ignored.
void PhysicsWorld::componentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) impl_->removeCollider(*col);
    else if (auto* rb = dynamic_cast<RigidBody*>(&c)) impl_->removeBody(*rb);
    else if (auto* vc = dynamic_cast<VehicleController*>(&c)) impl_->removeVehicle(*vc);
}

vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }
// Bodies made without useGravity keep their zero gravity, because their flag shuts out the world's
// value.
void PhysicsWorld::setGravity(vec3 g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::sync() { impl_->sync(); }

// A static group counts once, however many colliders it holds, and so does a body with its solids.
std::size_t PhysicsWorld::collisionObjectCount() const {
    return std::size_t(impl_->world.getNumCollisionObjects());
}
std::size_t PhysicsWorld::overlapCount() const { return impl_->overlaps.size(); }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace eng
