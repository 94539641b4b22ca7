// The island passes of the physics world's step, over its bodies only.

#include <algorithm>
#include <new>

#include "engine/physics/detail/BulletWorld.h"

namespace eng::physics_detail {

RayWorld::RayWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Bullet made its own manager; ours takes its place and is freed as
    // Bullet frees its own (aligned memory, by the world's destructor).
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(bodies);
}

void RayWorld::internalSingleStepSimulation(btScalar timeStep) {
    ++stepSerial;
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

void MovingIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    ordered_.assign(bodies_.begin(), bodies_.end());
    std::sort(ordered_.begin(), ordered_.end(),
              [](const btRigidBody* a, const btRigidBody* b) { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
    // The moving ones are numbered in order; each starts the step with no
    // solver slot and the whole step ahead of it.
    int moving = 0;
    for (btRigidBody* body : ordered_) {
        if (!body->isStaticOrKinematicObject()) body->setIslandTag(moving++);
        body->setCompanionId(-1);
        body->setHitFraction(btScalar(1));
    }
    initUnionFind(moving);
    findUnions(dispatcher, world);
}

void MovingIslands::storeIslandActivationState(btCollisionWorld*) {
    int moving = 0;
    for (btRigidBody* body : ordered_) {
        if (body->isStaticOrKinematicObject()) {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
            continue;
        }
        // Each element remembers where its body stands in the world's array.
        getUnionFind().getElement(moving).m_sz = body->getWorldArrayIndex();
        body->setIslandTag(getUnionFind().find(moving));
        body->setCompanionId(-1);
        ++moving;
    }
}

}  // namespace eng::physics_detail
