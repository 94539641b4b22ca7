// The chase camera keeps out of the static scenery: it stops short of a
// wall behind the target and of a canopy over its line, at once, never
// stands in a block it swings over as the target turns, and eases back out
// once the way is clear. Bodies (the target itself) do not stop it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/ChaseCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {

struct Chase : testing_support::EngineFixture {
    Chase() {
        addScene("S", [this](Scene& s) {
            target = &s.createObject("Bus");
            target->addComponent<RigidBody>().useGravity = false;
            target->addComponent<BoxCollider>().size = {2.5f, 3, 12};  // itself: never in the way
            wall = &s.createObject("Wall");
            wall->transform().setPosition({0, 5, 9});  // 9 m behind a target facing -Z
            wall->addComponent<BoxCollider>().size = {30, 10, 1};
            GameObject& c = s.createObject("Camera");
            cam = &c.addComponent<ChaseCamera>();
            cam->target = &target->transform();
            cam->distance = 15;
            cam->height = 6;
            cam->lookHeight = 2;
        });
        engine.loadSceneNow(0);
        frames(1);
    }
    vec3 camAt() const { return cam->gameObject().transform().position(); }
    bool inScenery() { return engine.activeScene().system<PhysicsWorld>().overlapsStatic(camAt(), 0.3f); }
    GameObject* target = nullptr;
    GameObject* wall = nullptr;
    ChaseCamera* cam = nullptr;
};

TEST(ChaseCameraScenery, StopsShortOfAWallAtOnceAndEasesBackOutOnceItGoes) {
    Chase c;
    EXPECT_FALSE(c.inScenery());
    EXPECT_LT(c.camAt().z, 8.5f) << "in front of the wall's face, not through it";
    EXPECT_LT(c.cam->boom(), c.cam->fullBoom() - 5.0f);
    // The wall goes: the camera does not jump back but eases out.
    c.wall->setActive(false);
    c.frames(1);
    const float after1 = c.cam->boom();
    EXPECT_LT(after1, c.cam->fullBoom() - 4.0f);
    c.seconds(3.0);
    EXPECT_NEAR(c.cam->boom(), c.cam->fullBoom(), 1e-3f);
    EXPECT_NEAR(c.camAt().z, 15.0f, 1e-3f);
    // It comes back: in at once, in the very frame.
    c.wall->setActive(true);
    c.frames(1);
    EXPECT_FALSE(c.inScenery());
    EXPECT_LT(c.camAt().z, 8.5f);
}

TEST(ChaseCameraScenery, ACanopyOverItsLineBringsItInUnderIt) {
    Chase c;
    c.wall->transform().setPosition({0, 5.6f, 8});  // a canopy's roof over the camera's line
    c.wall->transform().setLocalScale({1, 1, 1});
    c.wall->getComponent<BoxCollider>()->size = {30, 0.5f, 12};
    c.wall->getComponent<BoxCollider>()->resync();
    c.frames(2);
    EXPECT_FALSE(c.inScenery());
    EXPECT_LT(c.camAt().y, 5.35f - 0.3f) << "under the canopy";
    // Its own body never pulls it in.
    c.wall->setActive(false);
    c.seconds(4.0);
    EXPECT_NEAR(c.cam->boom(), c.cam->fullBoom(), 1e-3f);
}

TEST(ChaseCameraScenery, SwingingRoundACornerItNeverStandsInTheBlock) {
    Chase c;
    // A block of buildings on the inside of a left turn: the camera, lagging
    // behind the turning target, swings over the corner.
    c.wall->transform().setPosition({8, 10, 8});
    c.wall->getComponent<BoxCollider>()->size = {10, 20, 10};
    c.wall->getComponent<BoxCollider>()->resync();
    c.target->getComponent<RigidBody>()->setIsKinematic(true);  // moved by the test
    c.frames(1);
    int pulledIn = 0;
    for (int i = 0; i < 240; ++i) {
        // A quarter turn over two seconds, moving on at 6 m/s.
        const float yaw = std::min(90.0f, float(i) * 0.75f);
        c.target->transform().setRotation(quatFromEulerDegrees({0, yaw, 0}));
        c.target->transform().setPosition(c.target->transform().position() + c.target->transform().forward() * 0.1f);
        c.frames(1);
        ASSERT_FALSE(c.inScenery()) << "frame " << i;
        if (c.cam->boom() < c.cam->fullBoom() - 0.5f) ++pulledIn;
    }
    EXPECT_GT(pulledIn, 10) << "the block was in the way for a while";
}

}  // namespace
