#pragma once

// The Bullet side of the physics world. Only engine/physics/*.cpp include
// this header: the public headers stay plain C++ and glm.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
class Scene;
class GameObject;
class Collider;
class RigidBody;
class VehicleController;
class PhysicsWorld;
}  // namespace eng

namespace eng::physics_detail {

inline btVector3 toBt(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat toGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform pose(vec3 p, const quat& q) { return btTransform(toBt(q), toBt(p)); }

// Collision groups. Trigger volumes answer moving bodies only, so wheel
// rays, the camera and static scenery never stand on them; a body's own
// trigger (the bus's contact detector) sees solids, never other triggers.
enum Group : int {
    GroupBody = 1 << 0,
    GroupStatic = 1 << 1,
    GroupStaticTrigger = 1 << 4,
    GroupBodyTrigger = 1 << 5,
    GroupRay = 1 << 6,
};
constexpr int kMaskStatic = GroupBody | GroupBodyTrigger | GroupRay;
constexpr int kMaskBody = GroupBody | GroupStatic | GroupStaticTrigger | GroupBodyTrigger | GroupRay;
constexpr int kMaskStaticTrigger = GroupBody;
constexpr int kMaskBodyTrigger = GroupBody | GroupStatic;
constexpr int kMaskRay = GroupBody | GroupStatic;
// Bodies that meet no scenery (RigidBody::meetsScenery false), and their triggers.
constexpr int kMaskBodyOnly = GroupBody | GroupBodyTrigger | GroupRay;
constexpr int kMaskBodyTriggerBodiesOnly = GroupBody;

// btCollisionObject::getUserIndex() tells what the user pointer is.
enum ObjectKind : int { KindNone = 0, KindCollider = 1, KindBody = 2, KindStaticGroup = 3 };

struct BodyRec;
struct StaticGroup;

struct ColliderRec {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    bool trigger = false;
    BodyRec* body = nullptr;                      // null: static
    StaticGroup* group = nullptr;                 // static solids: the object they share
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> meshData;     // triangle meshes only
    std::unique_ptr<btCollisionObject> object;    // own object: static colliders and a body's triggers
    btTransform localToBody = btTransform::getIdentity();  // solids and triggers of a body; a static solid's world pose
};

// The static solids of one game object share one collision object (a
// compound when there are several): Bullet walks every collision object at
// every step, and a city has thousands of boxes on a few hundred objects.
struct StaticGroup {
    const GameObject* owner = nullptr;
    std::vector<ColliderRec*> members;  // index = child index in the compound
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool dirty = false;
};

struct BodyRec {
    RigidBody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids;    // index = child index in the compound
    std::vector<ColliderRec*> triggers;  // follow the body every step
    bool inWorld = false;
    bool needsRebuild = false;
    // The local pose last written to the object; anything else there at the
    // next step was put by a script, and the body jumps to it.
    vec3 writtenPos{0.0f};
    quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool written = false;
};

struct VehicleRec;
class RayWorld;

// Wheel rays of one vehicle: hit solids only, never the vehicle itself.
// At its first ray of a step it asks the broadphase once for everything
// near any of its wheels' rays; each wheel then tests only those, in the
// order a walk of the trees for that ray alone would meet them, so the
// hits are the ones the walks would find.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(RayWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
    void setVehicle(const btRaycastVehicle* v) { vehicle_ = v; }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    void gather();
    bool near(const btVector3& p) const;
    RayWorld& world_;
    const btCollisionObject* self_;
    const btRaycastVehicle* vehicle_ = nullptr;
    std::uint64_t gatheredAt_ = ~std::uint64_t(0);  // the world's step serial
    btVector3 boxMin_{0, 0, 0}, boxMax_{0, 0, 0};   // around every wheel's ray
    std::vector<const btDbvtNode*> near_;            // broadphase leaves in that box, in walk order
};

struct VehicleRec {
    VehicleController* controller = nullptr;
    BodyRec* body = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// Bullet's island passes walk every collision object at every step, to
// number the moving ones and to store their islands. Static scenery never
// joins an island (it keeps island -1 from the day it is made), so these
// passes visit only the world's bodies, in the world's order, and do to
// each what Bullet's would: the islands, and so the step, come out the same
// whatever the size of the city.
class MovingIslands : public btSimulationIslandManager {
public:
    explicit MovingIslands(const std::vector<btRigidBody*>& bodies) : bodies_(bodies) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    const std::vector<btRigidBody*>& bodies_;
    std::vector<btRigidBody*> ordered_;  // bodies_ in the collision object array's order
};

// Bullet's ray test meets boxes through GJK, which loses its footing on
// very large ones (a 3 km ground slab: wheel rays come and go). Boxes get an
// exact slab test here; other shapes go to Bullet as before.
class RayWorld : public btDiscreteDynamicsWorld {
public:
    RayWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* config);
    void rayTest(const btVector3& from, const btVector3& to, RayResultCallback& result) const override;
    // Only the bodies: static scenery's bounds are set when it joins, and
    // a body's triggers when they are placed.
    void updateAabbs() override;
    // Our bodies in the world, kinematic ones included (Bullet flags those
    // static, so its own list of moving bodies leaves them out).
    std::vector<btRigidBody*> bodies;
    // The benchmark's split of Bullet's step: time in our code it calls.
    bool timeOwnCode = false;
    double ownCodeSeconds = 0;
    // Counts Bullet's internal steps, so a step's work can be told apart.
    std::uint64_t stepSerial = 0;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void internalSingleStepSimulation(btScalar timeStep) override;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // collider serials, smaller first

struct WorldImpl {
    explicit WorldImpl(Scene& s);
    ~WorldImpl();

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    RayWorld world{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders;
    std::unordered_map<std::uint64_t, ColliderRec*> bySerial;
    std::unordered_map<const RigidBody*, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<const VehicleController*, std::unique_ptr<VehicleRec>> vehicles;
    std::unordered_map<const GameObject*, std::unique_ptr<StaticGroup>> staticGroups;
    std::vector<StaticGroup*> dirtyGroups;
    std::vector<Collider*> pendingColliders;
    std::vector<RigidBody*> pendingBodies;
    std::vector<VehicleController*> pendingVehicles;
    std::vector<BodyRec*> bodyOrder;        // parents before children
    std::vector<VehicleRec*> vehicleOrder;  // as they joined
    std::vector<PairKey> overlaps;  // sorted; as of the last step
    std::uint64_t nextSerial = 1;
    std::uint64_t steps = 0;
    bool timeBullet = false;
    double bulletSeconds = 0;
    double stepSeconds = 0;  // the whole physicsStep, Bullet's step included

    // Joins what became active since the last call.
    void sync();
    void addBody(RigidBody& rb);
    void removeBody(RigidBody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addVehicle(VehicleController& vc);
    void removeVehicle(VehicleController& vc);
    void resyncCollider(Collider& c);
    void setKinematic(RigidBody& rb, bool on);
    void rebuildBody(BodyRec& b);
    void placeTriggers(BodyRec& b);
    void setBodyInWorld(BodyRec& b, bool in);
    void purgeOverlaps(std::uint64_t serial);
    void joinGroup(ColliderRec& r, const GameObject& owner);
    void leaveGroup(ColliderRec& r);
    void setGroupInWorld(StaticGroup& g, bool in);
    // Rebuilds the groups whose members changed; before anything reads the world.
    void flushGroups();

    // The step, in its parts.
    void beforeStep(float dt);
    void afterStep();
    void collectAndDispatch();
    void dispatchPair(const PairKey& key, bool enter);
    void deliver(Collider& self, Collider& other, const PairKey& key, bool enter);
    bool live(const PairKey& key) const;

    std::optional<RaycastHit> raycast(vec3 from, vec3 dir, float maxDistance, const btCollisionObject* ignore);

    // The collider a contact or ray hit on obj (child index for a body's
    // compound) stands for.
    ColliderRec* resolve(const btCollisionObject* obj, int childIndex) const;
    bool isTriggerObject(const btCollisionObject* obj) const;
};

WorldImpl& implOf(PhysicsWorld& w);

}  // namespace eng::physics_detail
