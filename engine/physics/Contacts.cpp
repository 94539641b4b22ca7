// Trigger events and ray queries of the physics world.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace eng {

using namespace physics_detail;

namespace physics_detail {

// Finds the collider behind a Bullet object. The user index says what the user pointer points to,
// so it has to be looked at before the cast.
ColliderRec* WorldImpl::resolve(const btCollisionObject* obj, int childIndex) const {
    switch (obj->getUserIndex()) {
    case KindCollider: return static_cast<ColliderRec*>(obj->getUserPointer());
    case KindBody: {
        auto* b = static_cast<BodyRec*>(obj->getUserPointer());
        // The child index is used directly as an index into solids, so that list has to keep the
        // order of the compound's children. A body with a single solid needs no valid index.
        if (childIndex >= 0 && std::size_t(childIndex) < b->solids.size()) return b->solids[std::size_t(childIndex)];
        if (b->solids.size() == 1) return b->solids.front();
        return nullptr;
    }
    case KindStaticGroup: {
        auto* g = static_cast<StaticGroup*>(obj->getUserPointer());
        // Without a compound the child index says nothing about members, so the first member
        // answers.
        if (!g->compound) return g->members.empty() ? nullptr : g->members.front();
        if (childIndex >= 0 && std::size_t(childIndex) < g->members.size()) return g->members[std::size_t(childIndex)];
        return nullptr;
    }
    default: return nullptr;
    }
}

bool WorldImpl::isTriggerObject(const btCollisionObject* obj) const {
    return obj->getUserIndex() == KindCollider && static_cast<ColliderRec*>(obj->getUserPointer())->trigger;
}

// Builds the sorted set of pairs touching now and compares it with the set of the last call. With
// (1,2) and (1,3) before and (1,3) and (2,3) now, (1,2) gets an exit, (2,3) an enter, and (1,3)
// nothing.
void WorldImpl::collectAndDispatch() {
    std::vector<PairKey> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!isTriggerObject(a) && !isTriggerObject(b)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.0f) continue;  // near, not touching
            ColliderRec* ra = resolve(a, pt.m_index0);
            ColliderRec* rb = resolve(b, pt.m_index1);
            if (!ra || !rb || ra == rb) continue;
            // The lower serial goes first, so a pair has the same key whichever way round Bullet
            // lists its objects.
            now.emplace_back(std::min(ra->serial, rb->serial), std::max(ra->serial, rb->serial));
        }
    }
    // set_difference needs both lists sorted. Several contact points can give the same pair, and
    // without unique a pair could be reported twice.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<PairKey> enters, exits;
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(enters));
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(), std::back_inserter(exits));
    // The new set is stored before any handler runs; the loops below walk their own lists, not
    // this one.
    overlaps = std::move(now);

    // Handlers may deactivate or destroy things: every delivery checks that
    // both colliders are still in the world.
    for (const PairKey& k : exits) dispatchPair(k, false);
    for (const PairKey& k : enters) dispatchPair(k, true);
}

// Pairs are kept as serials, not pointers, so a collider that has been taken out of bySerial is a
// failed lookup instead of a dangling pointer.
bool WorldImpl::live(const PairKey& key) const {
    auto a = bySerial.find(key.first);
    auto b = bySerial.find(key.second);
    return a != bySerial.end() && b != bySerial.end() && a->second->collider->isActiveAndEnabled() &&
           b->second->collider->isActiveAndEnabled();
}

void WorldImpl::dispatchPair(const PairKey& key, bool enter) {
    if (!live(key)) return;
    Collider& a = *bySerial.at(key.first)->collider;
    Collider& b = *bySerial.at(key.second)->collider;
    deliver(a, b, key, enter);
    // Handlers run by the first delivery may have removed either collider, so deliver() checks the
    // pair again before it touches the references.
    deliver(b, a, key, enter);
}

void WorldImpl::deliver(Collider& self, Collider& other, const PairKey& key, bool enter) {
    if (!live(key)) return;
    const std::uint32_t hook = enter ? HookTriggerEnter : HookTriggerExit;
    // Receivers are gathered before any is called, since a handler may change the component lists
    // being walked.
    std::vector<Behaviour*> receivers;
    auto gather = [&receivers, hook](const GameObject& o) {
        for (auto& comp : o.components())
            if (auto* bh = behaviourOf(comp.get()); bh && (bh->hooks() & hook)) receivers.push_back(bh);
    };
    gather(self.gameObject());
    // The body's object hears of its colliders' events too, but is skipped when the collider sits
    // on that same object, which would otherwise be told twice.
    if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject()) gather(rb->gameObject());
    for (Behaviour* bh : receivers) {
        // A pair that is no longer live ends the whole delivery, while a receiver that is merely
        // asleep or disabled is passed over on the next line.
        if (!live(key)) return;
        if (!bh->awoken() || !bh->isActiveAndEnabled()) continue;
        if (enter) bh->onTriggerEnter(other);
        else bh->onTriggerExit(other);
    }
}

namespace {

// Ray against a box in its own frame: the entry fraction (0..1) and the
// face's normal. A ray that starts inside the box does not see it.
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction, btVector3& normal) {
    // Cuts the ray with the three pairs of faces and keeps the stretch inside them all. From x =
    // -3 to x = 1 against a half size of 1, the x faces are crossed at 0.5 and 1, so the ray
    // enters at 0.5 with normal -X, provided the other axes leave that stretch open.
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses if it lies outside them,
        // otherwise this axis sets no limit. It also avoids dividing by zero.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i];
        btScalar t1 = (half[i] - from[i]) / d[i];
        btScalar s = -1;  // entering through the low face
        // Running down the axis, the ray meets the high face first, so the fractions swap and the
        // normal points up the axis.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter || axis < 0) {
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
        }
        leave = std::min(leave, t1);
        // The ray has left one pair of faces before entering another, or the box lies wholly
        // behind the start.
        if (enter > leave) return false;
    }
    // No face was crossed after the start. A ray starting exactly on the face it enters by ends
    // here as well, since its entry fraction is 0.
    if (axis < 0) return false;  // started inside
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return true;
}

// Hands on a hit of one child of a compound under the child's index, as
// Bullet's own compound ray test does.
struct ChildHit : btCollisionWorld::RayResultCallback {
    ChildHit(btCollisionWorld::RayResultCallback& to, int child) : to_(to), child_(child) {
        // Starting from the outer callback's closest hit and filter lets Bullet drop farther hits
        // of this child early.
        m_closestHitFraction = to.m_closestHitFraction;
        m_collisionFilterGroup = to.m_collisionFilterGroup;
        m_collisionFilterMask = to.m_collisionFilterMask;
        m_flags = to.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The child index travels in the triangle field, where ClosestSolid reads it; a triangle
        // number from the child's own shape is replaced.
        btCollisionWorld::LocalShapeInfo info{-1, child_};
        btCollisionWorld::LocalRayResult hit(r.m_collisionObject, &info, r.m_hitNormalLocal, r.m_hitFraction);
        // Taking back the outer callback's fraction keeps both in step, so later hits on this
        // child have to be nearer still.
        m_closestHitFraction = to_.addSingleResult(hit, normalInWorldSpace);
        return m_closestHitFraction;
    }

private:
    btCollisionWorld::RayResultCallback& to_;
    int child_;
};

// Tests one ray against each object the broadphase offers. Boxes go through rayBox, other shapes
// through Bullet's own test, and both report to the same result, whose closest fraction shrinks as
// hits come in.
struct RayPass : btBroadphaseRayCallback {
    RayPass(const btCollisionWorld& w, const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : world(w), from(f), to(t), result(r) {
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero; the bounds test
            // works with these inverses and signs.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // As dir has length 1, this is the ray's length, so the bounds test measures in world
        // units and not in fractions.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so the rest is skipped.
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            const btTransform& T = obj->getWorldTransform();
            const btTransform inv = T.inverse();
            auto visit = [&](int i) {
                if (result.m_closestHitFraction == btScalar(0)) return;
                shapeHit(obj, compound->getChildShape(i), T * compound->getChildTransform(i), i);
            };
            // The tree holds the children's bounds in the compound's frame, so the ray is moved
            // into that frame and only children whose bounds it crosses are visited. A compound
            // without a tree has them all tried.
            if (const btDbvt* tree = compound->getDynamicAabbTree(); tree && tree->m_root) {
                struct Leaves : btDbvt::ICollide {
                    decltype(visit)& f;
                    explicit Leaves(decltype(visit)& v) : f(v) {}
                    void Process(const btDbvtNode* leaf) override { f(leaf->dataAsInt); }
                } leaves(visit);
                btDbvt::rayTest(tree->m_root, inv * from, inv * to, leaves);
            } else {
                for (int i = 0; i < compound->getNumChildShapes(); ++i) visit(i);
            }
        } else {
            shapeHit(obj, shape, obj->getWorldTransform(), -1);
        }
        return true;
    }
    // child: the index in a compound, or -1 for the object's own shape.
    void shapeHit(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& T, int child) {
        // Moving the ray into the box's frame changes neither lengths nor fractions, so the
        // fraction holds in the world as it is. Only the normal has to be turned back, which is
        // why the hit is passed on as world space.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btTransform inv = T.inverse();
            btScalar fraction;
            btVector3 normal;
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            if (rayBox(inv * from, inv * to, half, fraction, normal) && fraction < result.m_closestHitFraction) {
                btCollisionWorld::LocalShapeInfo info{-1, child};
                btCollisionWorld::LocalRayResult hit(obj, child >= 0 ? &info : nullptr, T.getBasis() * normal, fraction);
                result.addSingleResult(hit, true);
            }
        } else if (child >= 0) {
            // Bullet's test of a single shape knows nothing of the compound around it, so the
            // wrapper adds the child index.
            ChildHit hit(result, child);
            btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, T, hit);
        } else {
            btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, T, result);
        }
    }
    const btCollisionWorld& world;
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& result;
};

// Closest solid hit, remembering which child of a compound it was.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), ignore_(ignore) {
        m_collisionFilterGroup = GroupRay;
        m_collisionFilterMask = kMaskRay;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Leaves out one object altogether, such as the caster's own body, whose shape may
        // surround the start of the ray.
        if (ignore_ && proxy->m_clientObject == ignore_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Each accepted hit overwrites the index, so it belongs to the closest one as long as only
        // nearer hits are reported. An object that is no compound may leave -1 here.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int childIndex = -1;

private:
    const btCollisionObject* ignore_;
};

// Adds the time of a scope to the world's own-code clock while it is on.
struct OwnTime {
    // The clock is read only while timing is on, so a ray costs nothing extra otherwise.
    explicit OwnTime(RayWorld& w) : world(w), start(w.timeOwnCode ? std::chrono::steady_clock::now() : Clock()) {}
    ~OwnTime() {
        if (world.timeOwnCode)
            world.ownCodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    using Clock = std::chrono::steady_clock::time_point;
    RayWorld& world;
    Clock start;
};

}  // namespace

// Collects once per step the broadphase leaves near any wheel's ray, so the wheels share one tree
// walk instead of making one each. The list holds pointers into the trees and is good only while
// these stay unchanged; the step's serial marks its age.
void WheelRaycaster::gather() {
    gatheredAt_ = world_.stepSerial;
    near_.clear();
    // The box starts inside out, so the first point sets both corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        // As Bullet's vehicle casts it: from the hard point down its
        // suspension, rest length plus radius.
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        const btVector3& from = w.m_raycastInfo.m_hardPointWS;
        // With a rest length of 0.3 and a radius of 0.35 the ray ends 0.65 m from the hard point.
        const btVector3 to = from + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    // A margin for rounding: more leaves only cost a box test each.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    boxMin_ = lo - pad;
    boxMax_ = hi + pad;
    struct Collect : btDbvt::ICollide {
        std::vector<const btDbvtNode*>& out;
        explicit Collect(std::vector<const btDbvtNode*>& o) : out(o) {}
        void Process(const btDbvtNode* leaf) override { out.push_back(leaf); }
    } collect(near_);
    // The broadphase's two trees, in the order its ray test walks them.
    auto& bp = static_cast<btDbvtBroadphase&>(*world_.getBroadphase());
    const btDbvtVolume box = btDbvtVolume::FromMM(boxMin_, boxMax_);
    // One tree holds objects that moved lately, the other those at rest, so both are needed to
    // find everything near.
    for (btDbvt& tree : bp.m_sets) tree.collideTV(tree.m_root, box, collect);
}

bool WheelRaycaster::near(const btVector3& p) const {
    // Written as a negated test so that a NaN coordinate counts as outside and takes the full ray
    // test.
    for (int i = 0; i < 3; ++i)
        if (!(p[i] >= boxMin_[i] && p[i] <= boxMax_[i])) return false;
    return true;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    OwnTime timed(world_);
    ClosestSolid cb(from, to, self_);
    if (vehicle_ && gatheredAt_ != world_.stepSerial) gather();
    // The box is convex, so with both ends inside the whole ray is inside, and near_ holds every
    // leaf it could cross. A ray that leaves the box goes through the whole world.
    if (vehicle_ && near(from) && near(to)) {
        // What the broadphase's walk does at each leaf, on this step's near ones.
        RayPass pass(world_, from, to, cb);
        for (const btDbvtNode* leaf : near_) {
            const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            btScalar tmin = 1;
            // The gathered leaves are near some wheel but not always this one, so the cheap bounds
            // test comes before the shape test.
            if (btRayAabb2(from, pass.m_rayDirectionInverse, pass.m_signs, bounds, tmin, 0, pass.m_lambda_max))
                pass.process(static_cast<const btBroadphaseProxy*>(leaf->data));
        }
    } else {
        world_.rayTest(from, to, cb);
    }
    // The vehicle takes null as a wheel with no ground under it, and then result stays untouched.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

void RayWorld::rayTest(const btVector3& from, const btVector3& to, RayResultCallback& result) const {
    RayPass pass(*this, from, to, result);
    // The zero extents make this a ray without thickness; for a sweep they would widen the leaf
    // bounds.
    m_broadphasePairCache->rayTest(from, to, pass, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

void RayWorld::updateAabbs() {
    // Sleeping bodies have not moved, so their bounds still hold unless an update of all is
    // forced. Objects outside the bodies list get no new bounds here.
    for (btRigidBody* body : bodies)
        if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
}

void RayWorld::saveKinematicState(btScalar timeStep) {
    // Bullet works out a kinematic body's velocity from its change of pose over timeStep, which
    // lets it push what it touches.
    for (btRigidBody* body : bodies)
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
}

std::optional<RaycastHit> WorldImpl::raycast(vec3 from, vec3 dir, float maxDistance,
                                             const btCollisionObject* ignore) {
    sync();
    float len = glm::length(dir);
    // The negated comparison turns away a NaN distance along with zero and negative ones.
    if (len < 1e-9f || !(maxDistance > 0.0f)) return std::nullopt;
    // dir may have any length: (0, 0, 2) with a maxDistance of 10 ends 10 m away, not 20.
    vec3 to = from + dir / len * maxDistance;
    ClosestSolid cb(toBt(from), toBt(to), ignore);
    world.rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // The fraction runs over the whole ray, so 0.25 of 10 m is 2.5 m.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    // A hit whose collider can't be told is still returned, with its point, normal and distance.
    if (ColliderRec* r = resolve(cb.m_collisionObject, cb.childIndex)) hit.collider = r->collider;
    return hit;
}

}  // namespace physics_detail

std::optional<RaycastHit> PhysicsWorld::raycast(vec3 from, vec3 dir, float maxDistance) {
    // No object is left out here, so a ray cast from within a body's own shapes may report that
    // body.
    return impl_->raycast(from, dir, maxDistance, nullptr);
}

}  // namespace eng
