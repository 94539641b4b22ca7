// Trigger events and ray queries of the physics world.

#include <algorithm>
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

ColliderRec* WorldImpl::resolve(const btCollisionObject* obj, int childIndex) const {
    switch (obj->getUserIndex()) {
    case KindCollider: return static_cast<ColliderRec*>(obj->getUserPointer());
    case KindBody: {
        auto* b = static_cast<BodyRec*>(obj->getUserPointer());
        if (childIndex >= 0 && std::size_t(childIndex) < b->solids.size()) return b->solids[std::size_t(childIndex)];
        if (b->solids.size() == 1) return b->solids.front();
        return nullptr;
    }
    default: return nullptr;
    }
}

bool WorldImpl::isTriggerObject(const btCollisionObject* obj) const {
    return obj->getUserIndex() == KindCollider && static_cast<ColliderRec*>(obj->getUserPointer())->trigger;
}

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
            now.emplace_back(std::min(ra->serial, rb->serial), std::max(ra->serial, rb->serial));
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<PairKey> enters, exits;
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(enters));
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(), std::back_inserter(exits));
    overlaps = std::move(now);

    // Handlers may deactivate or destroy things: every delivery checks that
    // both colliders are still in the world.
    for (const PairKey& k : exits) dispatchPair(k, false);
    for (const PairKey& k : enters) dispatchPair(k, true);
}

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
    deliver(b, a, key, enter);
}

void WorldImpl::deliver(Collider& self, Collider& other, const PairKey& key, bool enter) {
    if (!live(key)) return;
    const std::uint32_t hook = enter ? HookTriggerEnter : HookTriggerExit;
    std::vector<Behaviour*> receivers;
    auto gather = [&receivers, hook](const GameObject& o) {
        for (auto& comp : o.components())
            if (auto* bh = dynamic_cast<Behaviour*>(comp.get()); bh && (bh->hooks() & hook)) receivers.push_back(bh);
    };
    gather(self.gameObject());
    if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject()) gather(rb->gameObject());
    for (Behaviour* bh : receivers) {
        if (!live(key)) return;
        if (!bh->awoken() || !bh->isActiveAndEnabled()) continue;
        if (enter) bh->onTriggerEnter(other);
        else bh->onTriggerExit(other);
    }
}

namespace {

// Closest solid hit, remembering which child of a compound it was.
struct ClosestSolid : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolid(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), ignore_(ignore) {
        m_collisionFilterGroup = GroupRay;
        m_collisionFilterMask = kMaskRay;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (ignore_ && proxy->m_clientObject == ignore_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int childIndex = -1;

private:
    const btCollisionObject* ignore_;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    ClosestSolid cb(from, to, self_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

std::optional<RaycastHit> WorldImpl::raycast(vec3 from, vec3 dir, float maxDistance,
                                             const btCollisionObject* ignore) {
    sync();
    float len = glm::length(dir);
    if (len < 1e-9f || !(maxDistance > 0.0f)) return std::nullopt;
    vec3 to = from + dir / len * maxDistance;
    ClosestSolid cb(toBt(from), toBt(to), ignore);
    world.rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * maxDistance;
    if (ColliderRec* r = resolve(cb.m_collisionObject, cb.childIndex)) hit.collider = r->collider;
    return hit;
}

}  // namespace physics_detail

std::optional<RaycastHit> PhysicsWorld::raycast(vec3 from, vec3 dir, float maxDistance) {
    return impl_->raycast(from, dir, maxDistance, nullptr);
}

}  // namespace eng
