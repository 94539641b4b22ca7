// The game's models move as their Animator parameters say (headless).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedBuses.h"

namespace {

using namespace eng;
namespace m = game::models;

class ModelMotion : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(ModelMotion, CoachHierarchyFollowsTheBusLayout) {
    for (int bus = 0; bus < int(testing_support::shippedBuses().size()); ++bus) {
        GameObject* root = nullptr;
        int index = addScene("Coach", [&root, bus](Scene& s) {
            root = &s.createObject("Bus");
            m::buildCoach(*root, testing_support::shippedBus(bus).model);
        });
        engine.loadSceneNow(index);
        SCOPED_TRACE("coach " + std::to_string(bus));
        ASSERT_EQ(root->childCount(), 10u);
        EXPECT_EQ(root->child(1)->childCount(), m::wheelPositions(testing_support::shippedBus(bus).model).size());
        EXPECT_TRUE(root->child(2)->getComponent<Animator>());
        for (int lamp : {6, 7, 8}) EXPECT_FALSE(root->child(std::size_t(lamp))->activeSelf());
        ASSERT_EQ(root->child(9)->childCount(), 2u);
        // Every lamp glows when shown.
        std::vector<MeshRenderer*> lamps;
        for (int g : {6, 7, 8, 9}) root->child(std::size_t(g))->getComponentsInChildren(lamps, true);
        ASSERT_FALSE(lamps.empty());
        for (auto* r : lamps) EXPECT_GE(r->material.emissive, 0.9f);
    }
}

// Whether the doorway's middle line (in the door object's space) crosses a
// leaf's panel.
bool blocks(const m::DoorLeaf& leaf, GameObject& door, vec3 sill, float width, float height) {
    for (float along = -0.3f; along <= 0.31f; along += 0.1f)
        for (float up = 0.2f; up < 0.95f; up += 0.15f) {
            const vec3 p = door.transform().transformPoint(sill + vec3(0.02f, up * height, along * width));
            const vec3 in = leaf.gameObject().transform().inverseTransformPoint(p) - leaf.panelCentre;
            if (glm::all(glm::lessThanEqual(glm::abs(in), leaf.panelSize * 0.5f + vec3(0.03f, 0, 0)))) return true;
        }
    return false;
}

// Every body's doors open as their kind moves (swing out, fold in, slide
// back, plug out and forward) until the doorway is clear, and shut again to
// where they stood; the hiss and the passengers' steps go with them.
TEST_F(ModelMotion, EveryDoorOpensClearOfItsDoorwayAndShutsAgain) {
    for (int bus = 0; bus < int(testing_support::shippedBuses().size()); ++bus) {
        const m::CoachSpec& design = testing_support::shippedBus(bus).model;
        SCOPED_TRACE(design.name);
        GameObject* root = nullptr;
        engine.loadSceneNow(addScene("Coach", [&root, &design](Scene& s) {
            root = &s.createObject("Bus");
            m::buildCoach(*root, design);
        }));
        GameObject* door = root->child(2);
        auto* anim = door->getComponent<Animator>();
        auto* motion = door->getComponent<m::DoorMotion>();
        ASSERT_TRUE(anim && motion);
        ASSERT_TRUE(motion->doorSound && motion->footsteps);
        std::vector<m::DoorLeaf*> leaves;
        door->getComponentsInChildren(leaves, true);
        const std::vector<m::DoorPlace> places = m::doorPlaces(design);
        ASSERT_EQ(door->childCount() - 2, places.size()) << "a group per door, the door's sounds";
        ASSERT_GE(leaves.size(), places.size());
        auto doorwayOf = [&](const m::DoorLeaf* l) {
            for (std::size_t i = 0; i < places.size(); ++i)
                if (l->gameObject().parent() == door->child(i)) return i;
            ADD_FAILURE() << "a leaf outside its door's group";
            return std::size_t(0);
        };
        auto blocked = [&](const m::DoorLeaf* l) {
            const std::size_t i = doorwayOf(l);
            const vec3 sill = door->transform().inverseTransformPoint(root->transform().transformPoint(places[i].sill));
            return blocks(*l, *door, sill, places[i].width, places[i].height);
        };
        frames(2);
        EXPECT_EQ(motion->doorSound->playCount(), 0u);
        for (const m::DoorLeaf* l : leaves) EXPECT_TRUE(blocked(l)) << "shut, each leaf fills its doorway";

        anim->setBool("DoorOpen", true);
        seconds(motion->openSeconds * 0.5);
        EXPECT_GT(motion->openness(), 0.3f);
        EXPECT_LT(motion->openness(), 0.7f);
        EXPECT_EQ(motion->doorSound->playCount(), 1u) << "the hiss as it starts to open";
        EXPECT_FALSE(motion->footsteps->isPlaying());
        seconds(motion->openSeconds * 0.6);
        EXPECT_FLOAT_EQ(motion->openness(), 1.0f);
        EXPECT_TRUE(motion->footsteps->isPlaying()) << "the passengers' steps through the open door";
        for (const m::DoorLeaf* l : leaves) {
            SCOPED_TRACE(l->gameObject().name());
            EXPECT_FALSE(blocked(l)) << "stands in the way";
            // Where the panel went: as its kind moves.
            const vec3 c = root->transform().inverseTransformPoint(l->gameObject().transform().transformPoint(l->panelCentre));
            const float side = design.width * 0.5f, z = places[doorwayOf(l)].sill.z, w = places[doorwayOf(l)].width;
            switch (l->kind) {
            case m::DoorKind::Swing: EXPECT_GT(c.x, side + 0.15f) << "swung out"; break;
            case m::DoorKind::Folding: EXPECT_LT(c.x, side - 0.1f) << "folded in"; break;
            case m::DoorKind::Sliding: EXPECT_GT(c.z - z, 0.8f * w) << "slid back"; break;
            case m::DoorKind::Plug:
                EXPECT_LT(c.z - z, -0.8f * w) << "slid forward";
                EXPECT_GT(c.x, side + 0.2f) << "outside the side";
                break;
            }
        }

        anim->setBool("DoorOpen", false);
        frames(1);
        EXPECT_EQ(motion->doorSound->playCount(), 2u);
        EXPECT_FALSE(motion->footsteps->isPlaying());
        seconds(motion->openSeconds * 1.1);
        EXPECT_FLOAT_EQ(motion->openness(), 0.0f);
        // Shut, each leaf is back where it stood, and a leaf moved by
        // anything else is put back.
        for (m::DoorLeaf* l : leaves) {
            Transform& t = l->gameObject().transform();
            EXPECT_LT(glm::distance(t.localPosition(), l->shut), 1e-5f);
            EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f);
            t.setLocalEulerAngles({0, 40, 0});
            frames(1);
            EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f) << l->gameObject().name();
        }
    }
}

TEST_F(ModelMotion, PassengersWalkGreetSitAndIdleAsTheirAnimatorSays) {
    std::vector<GameObject*> p;
    engine.loadSceneNow(addScene("Stop", [&p](Scene& s) {
        for (int i = 0; i < 6; ++i) {
            GameObject& g = s.createObject("Passenger");
            m::buildPassenger(g, i);
            p.push_back(&g);
        }
    }));
    using Pose = m::PersonMotion::Pose;
    auto motion = [&p](int i) { return m::personMotion(*p[std::size_t(i)]); };
    auto anim = [&p](int i) { return p[std::size_t(i)]->child(0)->getComponent<Animator>(); };
    anim(0)->setBool("Walk", true);
    anim(1)->setTrigger("Greet");
    anim(2)->setTrigger("Sit");
    anim(3)->setTrigger("Walk");  // as the drop-off fires it
    anim(5)->setTrigger("Thinking");
    frames(3);
    EXPECT_EQ(motion(0)->pose(), Pose::Walk);
    EXPECT_EQ(motion(1)->pose(), Pose::Greet);
    EXPECT_EQ(motion(2)->pose(), Pose::Sit);
    EXPECT_EQ(motion(3)->pose(), Pose::Walk);
    EXPECT_EQ(motion(4)->pose(), Pose::Idle);
    EXPECT_EQ(motion(5)->pose(), Pose::Think);
    // A walking figure on its way swings its legs.
    float a0 = p[0]->child(0)->child(0)->transform().localEulerAngles().x;
    for (int i = 0; i < 8; ++i) {
        p[0]->transform().setLocalPosition(p[0]->transform().localPosition() + vec3(0, 0, -1.4f / 60.0f));
        frames(1);
    }
    float a1 = p[0]->child(0)->child(0)->transform().localEulerAngles().x;
    EXPECT_GT(std::abs(a1 - a0), 5.0f);
    // The greeting ends; the sitter stays seated, lower than a stander;
    // the thinker's hand is up at the chin.
    seconds(3.0);
    EXPECT_EQ(motion(1)->pose(), Pose::Idle);
    EXPECT_EQ(motion(2)->pose(), Pose::Sit);
    EXPECT_LT(p[2]->child(0)->transform().localPosition().y, -0.3f);
    auto hand = [&p](int i) { return p[std::size_t(i)]->child(0)->child(3)->child(0)->transform().transformPoint({0, -0.28f, 0}); };
    EXPECT_GT(hand(5).y, 1.3f) << "the hand is up at the chin";
    EXPECT_LT(hand(4).y, 0.95f) << "the hand hangs";
    seconds(3.0);
    EXPECT_EQ(motion(1)->pose(), Pose::Greet) << "a greeter waves again while it waits";
    // An idle passenger that is carried along (a path mover) walks; the
    // sitter told to walk gets up and does not sit down again once there.
    anim(2)->setBool("Walk", true);
    for (int i = 0; i < 30; ++i) {
        vec3 at = p[4]->transform().localPosition();
        p[4]->transform().setLocalPosition(at + vec3(0, 0, -1.2f / 60.0f));
        frames(1);
    }
    EXPECT_EQ(motion(4)->pose(), Pose::Walk);
    EXPECT_EQ(motion(2)->pose(), Pose::Walk);
    anim(2)->setBool("Walk", false);
    seconds(1.0);
    EXPECT_EQ(motion(2)->pose(), Pose::Idle);
    EXPECT_EQ(motion(4)->pose(), Pose::Idle);
}

// The stride follows the ground speed: twice as fast, twice the steps, so
// the feet do not slide. A pose held from code wins over the animator.
TEST_F(ModelMotion, PeopleStepInTimeWithTheirSpeedAndHoldWhatCodeSays) {
    std::vector<GameObject*> p;
    engine.loadSceneNow(addScene("Pavement", [&p](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            GameObject& g = s.createObject("Pedestrian");
            m::PersonLook look = m::personLook(7);
            look.height = 1.0f;
            m::buildPerson(g, look);
            p.push_back(&g);
        }
    }));
    // Counts the times the left leg passes straight down going forward.
    auto steps = [&](float speed, float secondsWalked) {
        int crossings = 0;
        float last = 0;
        for (int f = 0; f < int(secondsWalked * 60); ++f) {
            for (int i = 0; i < 2; ++i) {
                vec3 at = p[std::size_t(i)]->transform().localPosition();
                p[std::size_t(i)]->transform().setLocalPosition(at + vec3(0, 0, -speed * float(i + 1) / 60.0f));
            }
            frames(1);
            float a = glm::degrees(glm::eulerAngles(p[0]->child(0)->child(0)->transform().localRotation()).x);
            if (last < 0 && a >= 0) ++crossings;
            last = a;
        }
        return crossings;
    };
    (void)steps(1.0f, 1.0f);  // into the walk
    const int slow = steps(1.0f, 6.0f);
    EXPECT_NEAR(slow, 6.0 / 1.45, 1.0) << "about one cycle per 1.45 m";
    // The second walker, at twice the speed, covers twice the cycles.
    auto* fast = m::personMotion(*p[1]);
    EXPECT_NEAR(fast->speed(), 2.0f, 0.1f);
    EXPECT_NEAR(m::personMotion(*p[0])->speed(), 1.0f, 0.05f);

    auto* held = m::personMotion(*p[0]);
    held->hold(m::PersonMotion::Pose::Think);
    frames(2);
    EXPECT_EQ(held->pose(), m::PersonMotion::Pose::Think);
    held->release();
    seconds(1.0);  // it has stood still since; its speed has died away
    EXPECT_EQ(held->pose(), m::PersonMotion::Pose::Idle);
}

// Joints are posed only for people the host's camera is near enough to
// draw; the others' walk goes on unseen, so one that comes into reach shows
// the very pose of a twin that was seen all along.
TEST_F(ModelMotion, OnlyPeopleInSightArePosedAndTheUnseenKeepTheirStep) {
    std::vector<GameObject*> p;
    GameObject* eye = nullptr;
    engine.loadSceneNow(addScene("Pavement", [&p, &eye](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            GameObject& g = s.createObject("Pedestrian");
            m::buildPerson(g, m::personLook(7));
            g.transform().setLocalPosition({float(i) * 60.0f, 0, 0});
            p.push_back(&g);
        }
        eye = &s.createObject("Eye");
        eye->addComponent<Camera>();
    }));
    m::PoseSight sight{20.0f};
    engine.provide<m::PoseSight>(&sight);
    auto shin = [&p](int i) { return p[std::size_t(i)]->child(0)->child(0)->child(0)->transform().localRotation(); };
    const quat rest = shin(1);
    for (int f = 0; f < 90; ++f) {
        for (GameObject* g : p) g->transform().setLocalPosition(g->transform().localPosition() + vec3(0, 0, -1.3f / 60.0f));
        frames(1);
    }
    EXPECT_GT(std::abs(glm::dot(shin(0), rest) - 1.0f), 1e-4f) << "the one in sight walks";
    EXPECT_EQ(shin(1), rest) << "the one out of reach is left as it stood";
    EXPECT_EQ(m::personMotion(*p[1])->pose(), m::PersonMotion::Pose::Walk);
    // The camera comes to the second: from its next frame it walks in step with its twin.
    eye->transform().setLocalPosition({60.0f, 1.7f, 0.0f});
    for (GameObject* g : p) g->transform().setLocalPosition(g->transform().localPosition() + vec3(0, 0, -1.3f / 60.0f));
    sight.reach = 100.0f;
    frames(1);
    const quat a = shin(0), b = shin(1);
    EXPECT_NEAR(glm::dot(a, b), 1.0f, 1e-5f);
    // Nothing drawn at all (a run without a window): nobody is posed.
    sight.reach = 0.0f;
    for (int f = 0; f < 20; ++f) {
        for (GameObject* g : p) g->transform().setLocalPosition(g->transform().localPosition() + vec3(0, 0, -1.3f / 60.0f));
        frames(1);
    }
    EXPECT_EQ(shin(0), a);
    EXPECT_EQ(shin(1), b);
    engine.provide<m::PoseSight>(nullptr);
}

// Idle people glance up the street now and then; many seeds give many
// different people.
TEST_F(ModelMotion, IdlePeopleLookUpTheStreetAndNoTwoLookAlike) {
    GameObject* g = nullptr;
    engine.loadSceneNow(addScene("Stop", [&g](Scene& s) {
        g = &s.createObject("Waiting");
        m::buildPerson(*g, m::personLook(3));
    }));
    auto* motion = m::personMotion(*g);
    motion->lookDirection = {1, 0, 0};  // the bus comes from +X; the person faces -Z
    float most = 0;
    for (int f = 0; f < 60 * 12; ++f) {
        frames(1);
        vec3 face = g->child(0)->child(4)->transform().forward();
        most = std::max(most, face.x);
    }
    EXPECT_GT(most, 0.9f) << "looked along +X at least once in 12 s";

    std::set<std::string> looks;
    for (int seed = 0; seed < 20; ++seed) {
        m::PersonLook l = m::personLook(seed);
        looks.insert(std::to_string(l.top.r) + std::to_string(l.top.g) + std::to_string(l.bottom.r) +
                     std::to_string(int(l.topKind)) + std::to_string(int(l.hairKind)));
        EXPECT_GE(l.height, 0.9f);
        EXPECT_LE(l.height, 1.06f);
    }
    EXPECT_GE(looks.size(), 16u);
    EXPECT_EQ(m::personLook(5).top, m::personLook(5).top) << "a seed is repeatable";
}

}  // namespace
