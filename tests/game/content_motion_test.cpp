// The game's models move as their Animator parameters say (headless).
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace eng;
namespace m = game::models;

class ModelMotion : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(ModelMotion, CoachHierarchyFollowsTheBusLayout) {
    for (int bus = 0; bus < m::kCoachCount; ++bus) {
        GameObject* root = nullptr;
        int index = addScene("Coach", [&root, bus](Scene& s) {
            root = &s.createObject("Bus");
            m::buildCoach(*root, bus);
        });
        engine.loadSceneNow(index);
        SCOPED_TRACE("coach " + std::to_string(bus));
        ASSERT_EQ(root->childCount(), 10u);
        EXPECT_EQ(root->child(1)->childCount(), m::wheelPositions(bus).size());
        EXPECT_TRUE(root->child(2)->getComponent<Animator>());
        for (int lamp : {6, 7, 8}) EXPECT_FALSE(root->child(std::size_t(lamp))->activeSelf());
        ASSERT_EQ(root->child(9)->childCount(), 2u);
        // Every lamp glows when shown.
        std::vector<MeshRenderer*> lamps;
        for (int g : {6, 7, 8, 9}) root->child(std::size_t(g))->getComponentsInChildren(lamps, true);
        ASSERT_FALSE(lamps.empty());
        for (auto* r : lamps) EXPECT_GE(r->material.emissive, 0.9f);
    }
    // The six are told apart by length.
    for (int bus = 1; bus < m::kCoachCount; ++bus) EXPECT_GT(m::coachSpec(bus).length, m::coachSpec(bus - 1).length);
}

TEST_F(ModelMotion, TheDoorSwingsOpenAndShutWithDoorOpen) {
    GameObject* root = nullptr;
    engine.loadSceneNow(addScene("Coach", [&root](Scene& s) {
        root = &s.createObject("Bus");
        m::buildCoach(*root, 2);
    }));
    GameObject* door = root->child(2);
    auto* anim = door->getComponent<Animator>();
    auto* motion = door->getComponent<m::DoorMotion>();
    ASSERT_TRUE(anim && motion);
    ASSERT_TRUE(motion->doorSound && motion->footsteps);
    frames(2);
    EXPECT_EQ(motion->doorSound->playCount(), 0u);
    anim->setBool("DoorOpen", true);
    seconds(0.45);
    EXPECT_GT(motion->openness(), 0.3f);
    EXPECT_LT(motion->openness(), 0.7f);
    EXPECT_EQ(motion->doorSound->playCount(), 1u) << "the hiss as it starts to open";
    EXPECT_FALSE(motion->footsteps->isPlaying());
    seconds(0.6);
    EXPECT_FLOAT_EQ(motion->openness(), 1.0f);
    EXPECT_TRUE(motion->footsteps->isPlaying()) << "the passengers' steps through the open door";
    vec3 leafEnd = door->child(0)->transform().transformPoint({0, 1, 0.45f});
    EXPECT_GT(root->transform().inverseTransformPoint(leafEnd).x, m::coachSpec(2).width * 0.5f + 0.3f)
        << "an open leaf stands out from the side";
    anim->setBool("DoorOpen", false);
    frames(1);
    EXPECT_EQ(motion->doorSound->playCount(), 2u);
    EXPECT_FALSE(motion->footsteps->isPlaying());
    seconds(1.0);
    EXPECT_FLOAT_EQ(motion->openness(), 0.0f);
    // A shut door is left alone frame after frame, yet a leaf turned by
    // anything else is put back.
    for (int leaf : {0, 1}) {
        Transform& t = door->child(std::size_t(leaf))->transform();
        EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f);
        t.setLocalEulerAngles({0, 40, 0});
        frames(1);
        EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f) << "leaf " << leaf;
    }
}

TEST_F(ModelMotion, PassengersWalkGreetSitAndIdleAsTheirAnimatorSays) {
    std::vector<GameObject*> p;
    engine.loadSceneNow(addScene("Stop", [&p](Scene& s) {
        for (int i = 0; i < 5; ++i) {
            GameObject& g = s.createObject("Passenger");
            m::buildPassenger(g, i);
            p.push_back(&g);
        }
    }));
    auto motion = [&p](int i) { return p[std::size_t(i)]->child(0)->getComponent<m::PassengerMotion>(); };
    auto anim = [&p](int i) { return p[std::size_t(i)]->child(0)->getComponent<Animator>(); };
    anim(0)->setBool("Walk", true);
    anim(1)->setTrigger("Greet");
    anim(2)->setTrigger("Sit");
    anim(3)->setTrigger("Walk");  // as the drop-off fires it
    frames(3);
    EXPECT_EQ(motion(0)->pose(), m::PassengerMotion::Pose::Walk);
    EXPECT_EQ(motion(1)->pose(), m::PassengerMotion::Pose::Greet);
    EXPECT_EQ(motion(2)->pose(), m::PassengerMotion::Pose::Sit);
    EXPECT_EQ(motion(3)->pose(), m::PassengerMotion::Pose::Walk);
    EXPECT_EQ(motion(4)->pose(), m::PassengerMotion::Pose::Idle);
    // A walking figure swings its legs.
    float a0 = p[0]->child(0)->child(0)->transform().localEulerAngles().x;
    frames(8);
    float a1 = p[0]->child(0)->child(0)->transform().localEulerAngles().x;
    EXPECT_GT(std::abs(a1 - a0), 5.0f);
    // The greeting ends; the sitter stays seated.
    seconds(3.0);
    EXPECT_EQ(motion(1)->pose(), m::PassengerMotion::Pose::Idle);
    EXPECT_EQ(motion(2)->pose(), m::PassengerMotion::Pose::Sit);
    // An idle passenger that is carried along (a path mover) walks.
    for (int i = 0; i < 30; ++i) {
        vec3 at = p[4]->transform().localPosition();
        p[4]->transform().setLocalPosition(at + vec3(0, 0, -1.2f / 60.0f));
        frames(1);
    }
    EXPECT_EQ(motion(4)->pose(), m::PassengerMotion::Pose::Walk);
}

}  // namespace
