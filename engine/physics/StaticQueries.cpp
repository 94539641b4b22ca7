// Queries of the static world alone: the sphere a camera sweeps, and
// whether a point lies in the scenery.
//
// Boxes (nearly all the scenery) are met exactly, grown by the sphere's
// radius (a little generous at their edges and corners, which suits a
// camera); other shapes are met by the sphere's centre line only.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

namespace eng {

using namespace physics_detail;

namespace {

bool isStaticSolid(const btBroadphaseProxy* proxy) { return (proxy->m_collisionFilterGroup & GroupStatic) != 0; }

// Where the segment from a to b (box space) enters the box of half
// extents h: its fraction and the face's normal; a start inside counts as
// a hit at 0 (normal pointing back along the segment).
bool segmentBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
    // t0 to t1 is the part of the segment inside the slabs checked so far, and each axis narrows
    // it. From (-3,0,0) to (3,0,0) against half extents of 1, x gives 2/6 and 4/6, so the hit is
    // at 1/3 with normal (-1,0,0).
    btScalar t0 = 0, t1 = 1;
    int axis = -1;
    btScalar sign = 0;
    const btVector3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing by d[i] would blow up, so the segment either
        // lies between them throughout or misses the box.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar n = (-h[i] - a[i]) / d[i], f = (h[i] - a[i]) / d[i];
        btScalar s = -1;
        // Moving towards the negative side, the segment enters through the +h face, so the
        // fractions swap and the normal turns positive.
        if (n > f) {
            std::swap(n, f);
            s = 1;
        }
        // Strictly greater, so a start inside, whose entry fractions are negative, leaves axis at
        // -1 and t0 at 0.
        if (n > t0) {
            t0 = n;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    fraction = t0;
    normal = btVector3(0, 0, 0);
    // With no face crossed, a segment of almost no length has no direction to point back along and
    // gets the up vector instead.
    if (axis >= 0) normal[axis] = sign;
    else normal = d.fuzzyZero() ? btVector3(0, 1, 0) : -d.normalized();
    return true;
}

// One static object's shapes, each with its world pose: the children of a
// compound, or its own shape.
template <class Visit>
void eachShape(const btCollisionObject* obj, Visit visit) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& T = obj->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            visit(compound->getChildShape(i), T * compound->getChildTransform(i), i);
    } else {
        // Index -1 marks a shape that is no compound's child; sphereCastStatic hands it on to
        // resolve together with the object.
        visit(shape, T, -1);
    }
}

// Collects the nearest static hit while the broadphase walks the objects near the ray. They do not
// come in order of distance, so process returns true even after a hit and best keeps the smallest
// fraction.
struct Sweep : btBroadphaseRayCallback {
    Sweep(WorldImpl& w, const btVector3& f, const btVector3& t, btScalar r) : impl(w), from(f), to(t), radius(r) {
        btVector3 dir = (to - from);
        const btScalar len = dir.length();
        dir = len > 0 ? dir / len : btVector3(0, 0, 1);
        for (int i = 0; i < 3; ++i) {
            // Bullet's tree walk reads the inverse direction, the signs and the length from these
            // base fields, so they must be filled before rayTest. A zero component gets a huge
            // inverse in place of a division by zero.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (!isStaticSolid(proxy)) return true;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        eachShape(obj, [&](const btCollisionShape* shape, const btTransform& T, int child) {
            btScalar f;
            btVector3 n;
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                // The segment goes into the box's space, not the box into the world's. A rigid
                // transform keeps fractions along the segment, so results from differently turned
                // boxes compare directly with best.
                const btTransform inv = T.inverse();
                const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() +
                                    btVector3(radius, radius, radius);
                if (!segmentBox(inv * from, inv * to, h, f, n) || f >= best) return;
                n = T.getBasis() * n;
            } else {
                // The radius plays no part here. The ray's fraction runs over the same from and to
                // as the box test, so both kinds of shape compete for best.
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btTransform a, b;
                a.setIdentity();
                a.setOrigin(from);
                b.setIdentity();
                b.setOrigin(to);
                btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), shape, T, cb);
                if (!cb.hasHit() || cb.m_closestHitFraction >= best) return;
                f = cb.m_closestHitFraction;
                n = cb.m_hitNormalWorld;
            }
            best = f;
            normal = n;
            hitObject = obj;
            hitChild = child;
        });
        return true;
    }
    WorldImpl& impl;
    btVector3 from, to;
    btScalar radius;
    // Above the largest possible fraction, 1, so that a hit at the very end of the sweep still
    // counts.
    btScalar best = 2;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* hitObject = nullptr;
    int hitChild = -1;
};

struct Overlap : btBroadphaseAabbCallback {
    Overlap(const btVector3& c, btScalar r) : centre(c), radius(r) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (found || !isStaticSolid(proxy)) return !found;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        eachShape(obj, [&](const btCollisionShape* shape, const btTransform& T, int) {
            // found is assigned below, not or-ed, so without this check a later child that misses
            // would wipe out an earlier hit.
            if (found) return;
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                // In box space the distance is measured per axis and then combined, which rounds
                // the corners. With half extents 1 and radius 0.5, (1.3, 1.3, 0) is 0.42 away and
                // overlaps, while (1.4, 1.4, 0) at 0.57 does not.
                const btVector3 p = T.inverse() * centre;
                const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                // Distance from the box, zero inside.
                btVector3 out(std::max(std::abs(p.x()) - h.x(), btScalar(0)), std::max(std::abs(p.y()) - h.y(), btScalar(0)),
                              std::max(std::abs(p.z()) - h.z(), btScalar(0)));
                found = out.length() <= radius;
            } else {
                // Other shapes: their bounds.
                btVector3 mn, mx;
                // The sphere counts as a cube here too, so the answer leans towards an overlap
                // near the corners of the bounds.
                shape->getAabb(T, mn, mx);
                found = centre.x() + radius >= mn.x() && centre.x() - radius <= mx.x() && centre.y() + radius >= mn.y() &&
                        centre.y() - radius <= mx.y() && centre.z() + radius >= mn.z() && centre.z() - radius <= mx.z();
            }
        });
        return !found;
    }
    btVector3 centre;
    btScalar radius;
    bool found = false;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::sphereCastStatic(vec3 from, vec3 to, float radius) {
    impl_->sync();
    radius = std::max(radius, 0.0f);
    Sweep sweep(*impl_, toBt(from), toBt(to), radius);
    // The broadphase only picks candidates, so its boxes are widened by the radius plus some
    // slack; too little would drop objects before the exact test sees them.
    const btVector3 grow(radius + 0.1f, radius + 0.1f, radius + 0.1f);
    impl_->broadphase.rayTest(sweep.from, sweep.to, sweep, -grow, grow);
    if (!sweep.hitObject) return std::nullopt;
    RaycastHit hit;
    hit.distance = float(sweep.best) * glm::length(to - from);
    // For a box this is where the sphere's centre stops, not the point of contact. Sweeping x from
    // 0 to 10 with radius 0.5 towards a face at x = 4 gives fraction 0.35, so distance 3.5 and
    // point x = 3.5.
    hit.point = from + (to - from) * float(sweep.best);
    hit.normal = glm::length(toGlm(sweep.normal)) > 0 ? glm::normalize(toGlm(sweep.normal)) : vec3(0, 1, 0);
    if (ColliderRec* r = impl_->resolve(sweep.hitObject, sweep.hitChild)) hit.collider = r->collider;
    return hit;
}

bool PhysicsWorld::overlapsStatic(vec3 centre, float radius) {
    impl_->sync();
    radius = std::max(radius, 0.0f);
    Overlap overlap(toBt(centre), radius);
    // Slack around the sphere, so that an object just touching it is still offered to the exact
    // test.
    const btVector3 grow(radius + 0.05f, radius + 0.05f, radius + 0.05f);
    impl_->broadphase.aabbTest(overlap.centre - grow, overlap.centre + grow, overlap);
    return overlap.found;
}

}  // namespace eng
