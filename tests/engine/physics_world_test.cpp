#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// A step is 0.02 s, so 10 steps are 0.2 s and 50 are one second. The frame time must equal the
// fixed step, or the step counts in the tests would no longer give the distances and speeds they
// expect.
void steps(EngineFixture& f, int n) {
    for (int i = 0; i < n; ++i) f.engine.frame(Engine::kFixedStep);  // one physics step per frame
}

// The place is in world space even when a parent is given: a box at (10, 0, -1) under a cart at
// (10, 0, 0) ends up 1 m ahead of the cart.
GameObject& box(Scene& s, const std::string& name, vec3 at, vec3 size, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

}  // namespace

TEST(PhysicsWorld, BodySettlesOnTheGroundAndStaysThere) {
    EngineFixture f;
    RigidBody* body = nullptr;
    f.addScene("S", [&](Scene& s) {
        // Centred half its height down, so its top is at y = 0 and a 1 m crate rests with its
        // centre at 0.5.
        box(s, "Ground", {0, -0.5f, 0}, {50, 1, 50});
        GameObject& crate = box(s, "Crate", {0, 3, 0}, {1, 1, 1});
        body = &crate.addComponent<RigidBody>();
        body->mass = 20;
    });
    f.engine.loadSceneNow(0);
    // Four seconds; the fall of 2.5 m takes about 0.7 s, and the rest is for settling.
    steps(f, 200);
    const Transform& t = body->gameObject().transform();
    EXPECT_NEAR(t.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.01f);
    // Allows a tilt of about 2.5 degrees, so a crate that came to rest on an edge fails.
    EXPECT_GT(glm::dot(t.up(), vec3(0, 1, 0)), 0.999f);
}

TEST(PhysicsWorld, KinematicSwitchHoldsTheBodyAndReleasesItFromRest) {
    EngineFixture f;
    RigidBody* body = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Ground", {0, -0.5f, 0}, {50, 1, 50});
        body = &box(s, "Crate", {0, 10, 0}, {1, 1, 1}).addComponent<RigidBody>();
    });
    f.engine.loadSceneNow(0);
    steps(f, 20);
    const float fell = body->gameObject().transform().position().y;
    // The body must really be falling before the switch, or the hold below would prove nothing.
    ASSERT_LT(fell, 9.9f);
    body->setIsKinematic(true);
    steps(f, 20);
    EXPECT_FLOAT_EQ(body->gameObject().transform().position().y, fell);
    // A kinematic body follows its transform.
    body->gameObject().transform().setPosition({3, 6, 0});
    steps(f, 2);
    EXPECT_FLOAT_EQ(body->gameObject().transform().position().y, 6.0f);
    body->setIsKinematic(false);
    // Neither the speed of the earlier fall nor the jump to the new place may be left in the body.
    EXPECT_FLOAT_EQ(glm::length(body->velocity()), 0.0f);
    steps(f, 1);
    // One step of gravity from rest gives 0.196 m/s downwards; any speed kept from before would
    // add to it.
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(body->gameObject().transform().position().x, 3.0f, 1e-4f);
}

TEST(PhysicsWorld, ScriptMovedBodyContinuesFromItsNewPlace) {
    EngineFixture f;
    RigidBody* body = nullptr;
    f.addScene("S", [&](Scene& s) {
        body = &box(s, "Puck", {0, 0, 0}, {1, 1, 1}).addComponent<RigidBody>();
        // Without gravity the set velocity is the only motion, so each stretch of 10 steps is
        // exactly 0.2 m.
        body->useGravity = false;
    });
    f.engine.loadSceneNow(0);
    body->setVelocity({1, 0, 0});
    steps(f, 10);
    EXPECT_NEAR(body->gameObject().transform().position().x, 0.2f, 1e-4f);
    body->gameObject().transform().setPosition({-5, 2, 0});
    steps(f, 10);
    // -5 + 0.2: the body keeps its velocity through the move and goes on from the new place,
    // instead of writing its old one back to the transform.
    EXPECT_NEAR(body->gameObject().transform().position().x, -4.8f, 1e-4f);
    EXPECT_NEAR(body->gameObject().transform().position().y, 2.0f, 1e-4f);
}

TEST(PhysicsWorld, RaycastHitsSolidsIgnoresTriggersAndNamesTheChildCollider) {
    EngineFixture f;
    Collider *wall = nullptr, *rear = nullptr;
    f.addScene("S", [&](Scene& s) {
        // Stands between the ray's start and the wall, so a raycast that counted triggers would
        // stop here first.
        box(s, "Zone", {0, 0, -5}, {4, 4, 1}).getComponent<BoxCollider>()->isTrigger = true;
        wall = box(s, "Wall", {0, 0, -10}, {4, 4, 1}).getComponent<BoxCollider>();
        GameObject& cart = s.createObject("Cart");
        cart.transform().setPosition({10, 0, 0});
        cart.addComponent<RigidBody>().useGravity = false;
        box(s, "Front", {10, 0, -1}, {1, 1, 1}, &cart);
        rear = box(s, "Rear", {10, 0, 1}, {1, 1, 1}, &cart).getComponent<BoxCollider>();
    });
    f.engine.loadSceneNow(0);
    PhysicsWorld& w = f.engine.activeScene().system<PhysicsWorld>();

    auto hit = w.raycast({0, 0, 0}, {0, 0, -2}, 100);  // dir need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    // The wall's near face is at -10 + 0.5 = -9.5. The distance is in metres, not in multiples of
    // the direction, which has length 2 and would give 4.75.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
    // The wall at 9.5 m is just out of reach.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, -1}, 9.0f));  // only the trigger in reach

    hit = w.raycast({10, 0, 5}, {0, 0, -1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, rear);
    // Both boxes belong to the cart's body, yet the hit names the one box; the body is reached
    // from there.
    EXPECT_EQ(rear->attachedRigidbody(), f.engine.activeScene().find("Cart")->getComponent<RigidBody>());
}

// The camera's queries: the static scenery alone, a sphere's sweep and a
// point's containment; bodies and triggers are not scenery.
TEST(PhysicsWorld, SphereCastAndOverlapMeetTheStaticWorldOnly) {
    EngineFixture f;
    Collider* wall = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Zone", {0, 0, -5}, {4, 4, 1}).getComponent<BoxCollider>()->isTrigger = true;
        wall = box(s, "Wall", {0, 0, -10}, {4, 4, 1}).getComponent<BoxCollider>();
        GameObject& turned = s.createObject("Turned");
        turned.transform().setPosition({20, 0, 0});
        turned.transform().setLocalEulerAngles({0, 45, 0});
        turned.addComponent<BoxCollider>().size = {2, 2, 2};
        GameObject& cart = s.createObject("Cart");
        cart.transform().setPosition({0, 0, -20});
        cart.addComponent<RigidBody>().useGravity = false;
        box(s, "Body", {0, 0, -20}, {4, 4, 1}, &cart);
    });
    f.engine.loadSceneNow(0);
    PhysicsWorld& w = f.engine.activeScene().system<PhysicsWorld>();

    // The trigger is passed through; the sphere stops its radius short of
    // the wall (the box's margin aside).
    auto hit = w.sphereCastStatic({0, 0, 0}, {0, 0, -30}, 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    EXPECT_NEAR(hit->distance, 9.0f, 0.06f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
    // Passing beside it within the radius still meets it; farther off not.
    EXPECT_TRUE(w.sphereCastStatic({2.3f, 0, 0}, {2.3f, 0, -30}, 0.5f));
    EXPECT_FALSE(w.sphereCastStatic({2.7f, 0, 0}, {2.7f, 0, -30}, 0.5f));
    // A ray (radius 0) past the wall finds the moving body nothing: it is
    // not scenery.
    EXPECT_FALSE(w.sphereCastStatic({0, 0, -11}, {0, 0, -30}, 0.0f));
    // A start inside is a hit at once.
    hit = w.sphereCastStatic({0, 0, -10}, {0, 5, -10}, 0.1f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.0f, 1e-4f);

    EXPECT_TRUE(w.overlapsStatic({1.9f, 1.9f, -10.4f}));
    EXPECT_FALSE(w.overlapsStatic({0, 0, -5}));   // the trigger
    EXPECT_FALSE(w.overlapsStatic({0, 0, -20}));  // the body
    EXPECT_FALSE(w.overlapsStatic({0, 0, -11.0f}));
    EXPECT_TRUE(w.overlapsStatic({0, 0, -11.0f}, 0.6f));
    // A turned box is met in its own frame: its corner reaches 1.41 m out
    // along x, its face only 1 m out along the diagonal.
    EXPECT_TRUE(w.overlapsStatic({21.3f, 0, 0}));
    EXPECT_FALSE(w.overlapsStatic({20.8f, 0, 0.8f}));
}

TEST(PhysicsWorld, StaticCollidersOfOneObjectShareABodyButKeepTheirIdentity) {
    // Three boxes on one static object (a city block's scenery): each ray
    // names the box it hit; a crate rests on the one below it; a box that
    // leaves takes only itself out of the world.
    EngineFixture f;
    std::vector<BoxCollider*> boxes;
    RigidBody* crate = nullptr;
    f.addScene("S", [&](Scene& s) {
        GameObject& block = s.createObject("Block");
        for (float x : {-10.0f, 0.0f, 10.0f}) {
            auto& c = block.addComponent<BoxCollider>();
            c.center = {x, 0, 0};
            c.size = {2, 2, 2};
            boxes.push_back(&c);
        }
        crate = &box(s, "Crate", {10, 3, 0}, {1, 1, 1}).addComponent<RigidBody>();
    });
    f.engine.loadSceneNow(0);
    PhysicsWorld& w = f.engine.activeScene().system<PhysicsWorld>();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto hit = w.raycast({-10.0f + 10.0f * float(i), 10, 0.5f}, {0, -1, 0}, 20);
        ASSERT_TRUE(hit) << "box " << i;
        EXPECT_EQ(hit->collider, boxes[i]) << "box " << i;
        EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    }
    // One for the three boxes together and one for the crate.
    EXPECT_EQ(w.collisionObjectCount(), 2u);
    steps(f, 100);
    // The box's top at 1 plus half the crate.
    EXPECT_NEAR(crate->gameObject().transform().position().y, 1.5f, 0.03f);

    // The middle box is taken out, so that a mix-up among those left over would show: the ray at x
    // = -10 must still name the first, and the third must still carry the crate.
    boxes[1]->setEnabled(false);
    steps(f, 1);
    EXPECT_FALSE(w.raycast({0, 10, 0}, {0, -1, 0}, 20));
    auto hit = w.raycast({-10, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxes[0]);
    steps(f, 50);
    EXPECT_NEAR(crate->gameObject().transform().position().y, 1.5f, 0.03f);
}

// ------------------------------------------------------------ trigger events

namespace {

// Writes "<own object>+<other object>" on enter and "-" on leave.
struct TriggerLog : Behaviour {
    // The journal is held by reference, so several logs can write to the same one and the order
    // between objects is kept.
    explicit TriggerLog(std::vector<std::string>& j) : journal(j) {}
    std::string_view className() const override { return "TriggerLog"; }
    void onTriggerEnter(Collider& other) override {
        journal.push_back(gameObject().name() + "+" + other.gameObject().name());
        // Runs after the entry is written, so a handler that switches off or destroys an object
        // doesn't lose the line of the event that led to it.
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override { journal.push_back(gameObject().name() + "-" + other.gameObject().name()); }
    std::vector<std::string>& journal;
    std::function<void(Collider&)> onEnter;
};

// A trigger zone at the origin and a kinematic mover placed by the test.
struct TriggerFixture {
    TriggerFixture() {
        f.addScene("S", [this](Scene& s) {
            GameObject& zone = box(s, "Zone", {0, 0, 0}, {2, 2, 2});
            zone.getComponent<BoxCollider>()->isTrigger = true;
            zoneLog = &zone.addComponent<TriggerLog>(journal);
            GameObject& m = box(s, "Mover", {10, 0, 0}, {1, 1, 1});
            // The mover needs a body, since two static colliders raise no events. A kinematic one
            // stays exactly where the test puts it.
            m.addComponent<RigidBody>().setIsKinematic(true);
            moverLog = &m.addComponent<TriggerLog>(journal);
            mover = &m;
        });
        f.engine.loadSceneNow(0);
    }
    // Jumps there and runs one step, so the events of the move are in the journal on return.
    void at(float x) {
        mover->transform().setPosition({x, 0, 0});
        steps(f, 1);
    }
    EngineFixture f;
    std::vector<std::string> journal;
    GameObject* mover = nullptr;
    TriggerLog* zoneLog = nullptr;
    TriggerLog* moverLog = nullptr;
};

using Events = std::vector<std::string>;

}  // namespace

TEST(TriggerEvents, EnterOnceWhileOverlappingLeaveWhenApart) {
    TriggerFixture t;
    struct Case { float x; Events expected; };
    // The zone reaches 1 m from the origin and the mover 0.5 m from its centre, so they meet at a
    // distance of 1.5. Each row starts from the state the row before left, so the order of the
    // rows matters.
    const Case timeline[] = {
        {5.0f, {}},
        {1.4f, {"Zone+Mover", "Mover+Zone"}},  // overlapping by 0.1 m
        {0.0f, {}},                            // inside: no repeat
        {-1.2f, {}},
        {-1.6f, {"Zone-Mover", "Mover-Zone"}},  // apart by 0.1 m
        {-5.0f, {}},
        {0.5f, {"Zone+Mover", "Mover+Zone"}},
    };
    for (const Case& c : timeline) {
        t.journal.clear();
        t.at(c.x);
        EXPECT_EQ(t.journal, c.expected) << "mover at x = " << c.x;
    }
}

TEST(TriggerEvents, SolidsAndStaticsAloneRaiseNothing) {
    // A solid mover through a solid wall, and a trigger zone on a static
    // solid: no pair with a trigger and a moving body, no event.
    EngineFixture f;
    std::vector<std::string> j;
    GameObject* mover = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Wall", {0, 0, 0}, {2, 2, 2}).addComponent<TriggerLog>(j);
        // Overlaps the wall from the start, but both are static, so the pair must stay silent.
        GameObject& zone = box(s, "Zone", {0, 0, 0}, {3, 3, 3});
        zone.getComponent<BoxCollider>()->isTrigger = true;
        zone.addComponent<TriggerLog>(j);
        mover = &box(s, "Mover", {0, 5, 0}, {1, 1, 1});
        mover->addComponent<RigidBody>().setIsKinematic(true);
        mover->addComponent<TriggerLog>(j);
    });
    f.engine.loadSceneNow(0);
    steps(f, 3);
    // The mover's underside is at 0.7, below the tops of the wall at 1 and of the zone at 1.5.
    // Only the zone's pair may be reported, and once in three steps.
    mover->transform().setPosition({0, 1.2f, 0});  // into the wall (solid-solid) and the zone
    steps(f, 3);
    EXPECT_EQ(j, (Events{"Zone+Mover", "Mover+Zone"}));
}

TEST(TriggerEvents, BodyTriggerDetectsSolidsButNotOtherTriggers) {
    // A body's own trigger (a contact detector) reports solid obstacles to
    // the behaviour on the body's object, and never trigger zones.
    EngineFixture f;
    std::vector<std::string> j;
    GameObject* car = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Post", {0, 0, 0}, {1, 1, 1}).setTag("Obstacle");
        box(s, "Zone", {0, 0, 6}, {1, 1, 1}).getComponent<BoxCollider>()->isTrigger = true;
        car = &s.createObject("Car");
        car->transform().setPosition({0, 0, 10});
        car->addComponent<RigidBody>().setIsKinematic(true);
        // The log is on the car, which has no collider of its own; the events come up from the
        // detector below it.
        car->addComponent<TriggerLog>(j);
        GameObject& detector = box(s, "Detector", {0, 0, 10}, {1.2f, 1.2f, 1.2f}, car);
        detector.getComponent<BoxCollider>()->isTrigger = true;
    });
    f.engine.loadSceneNow(0);
    car->transform().setPosition({0, 0, 6});  // the detector over the zone
    steps(f, 2);
    EXPECT_TRUE(j.empty());
    // The detector's front is at 0.9 - 0.6 = 0.3 and the post reaches to 0.5, so they overlap by
    // 0.2 m.
    car->transform().setPosition({0, 0, 0.9f});
    steps(f, 2);
    EXPECT_EQ(j, (Events{"Car+Post"}));
}

TEST(TriggerEvents, ABodyThatMeetsNoSceneryMeetsOnlyBodies) {
    // A mover on rails (a car of the traffic): its trigger and its solid
    // pass through scenery and zones unseen, and still meet a moving body.
    EngineFixture f;
    std::vector<std::string> j;
    GameObject* car = nullptr;
    GameObject* bus = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Post", {0, 0, 0}, {1, 1, 1}).setTag("Obstacle");
        box(s, "Zone", {0, 0, 6}, {1, 1, 1}).getComponent<BoxCollider>()->isTrigger = true;
        car = &box(s, "Car", {20, 0, 0}, {1, 1, 1});
        auto& rb = car->addComponent<RigidBody>();
        rb.setIsKinematic(true);
        rb.meetsScenery = false;
        car->addComponent<TriggerLog>(j);
        box(s, "Sensor", {20, 0, 0}, {1.4f, 1.4f, 1.4f}, car).getComponent<BoxCollider>()->isTrigger = true;
        bus = &box(s, "Bus", {-20, 0, 0}, {1, 1, 1});
        bus->addComponent<RigidBody>().setIsKinematic(true);
    });
    f.engine.loadSceneNow(0);
    for (float z : {0.0f, 6.0f}) {
        car->transform().setPosition({0, 0, z});  // through the post, then the zone
        steps(f, 2);
    }
    EXPECT_TRUE(j.empty());
    bus->transform().setPosition({0, 0, 7.0f});  // a body: met by the car's trigger
    steps(f, 2);
    EXPECT_EQ(j, (Events{"Car+Bus"}));
}

TEST(TriggerEvents, BodyTriggerTellsApartTheBoxesOfOneStaticObject) {
    // A row of posts on one object: the detector meets each post on its
    // own, leaving one as it reaches the next.
    EngineFixture f;
    std::vector<std::string> j;
    std::vector<Collider*> met;
    std::vector<BoxCollider*> posts;
    GameObject* car = nullptr;
    f.addScene("S", [&](Scene& s) {
        GameObject& row = s.createObject("Posts");
        row.setTag("Obstacle");
        for (float x : {0.0f, 3.0f, 6.0f}) {
            auto& c = row.addComponent<BoxCollider>();
            c.center = {x, 0, 0};
            posts.push_back(&c);
        }
        car = &s.createObject("Car");
        car->transform().setPosition({0, 0, 10});
        car->addComponent<RigidBody>().setIsKinematic(true);
        // The journal shows only object names, which the posts share, so the colliders themselves
        // are kept to tell them apart.
        car->addComponent<TriggerLog>(j).onEnter = [&met](Collider& other) { met.push_back(&other); };
        box(s, "Detector", {0, 0, 10}, {1.2f, 1.2f, 1.2f}, car).getComponent<BoxCollider>()->isTrigger = true;
    });
    f.engine.loadSceneNow(0);
    // Skips the first post: an event that named the object's first collider whatever was touched
    // would fail.
    for (float x : {3.0f, 6.0f}) {
        car->transform().setPosition({x, 0, 0.9f});
        steps(f, 2);
    }
    EXPECT_EQ(met, (std::vector<Collider*>{posts[1], posts[2]}));
    // The jump from one post to the next ends one overlap and begins another in the same move, and
    // the leave comes first.
    EXPECT_EQ(j, (Events{"Car+Posts", "Car-Posts", "Car+Posts"}));
}

TEST(TriggerEvents, OneEventPerColliderPairAndBodyObjectHearsItsChildren) {
    // Two solid colliders on children of a body: two pairs, each reported
    // once to the zone, to the child's own behaviour and to the body's.
    EngineFixture f;
    std::vector<std::string> j;
    GameObject* cart = nullptr;
    f.addScene("S", [&](Scene& s) {
        GameObject& zone = box(s, "Zone", {0, 0, 0}, {6, 2, 2});
        zone.getComponent<BoxCollider>()->isTrigger = true;
        zone.addComponent<TriggerLog>(j);
        cart = &s.createObject("Cart");
        cart->transform().setPosition({0, 10, 0});
        cart->addComponent<RigidBody>().setIsKinematic(true);
        cart->addComponent<TriggerLog>(j);
        box(s, "Front", {-1, 10, 0}, {1, 1, 1}, cart).addComponent<TriggerLog>(j);
        // Has no log of its own, so it shows up only in the zone's entry and in the second entry
        // of the cart.
        box(s, "Rear", {1, 10, 0}, {1, 1, 1}, cart);
    });
    f.engine.loadSceneNow(0);
    steps(f, 1);
    cart->transform().setPosition({0, 0, 0});
    steps(f, 3);
    // The order between the two pairs is not what is tested, so it is sorted away; duplicates stay
    // and are counted.
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (Events{"Cart+Zone", "Cart+Zone", "Front+Zone", "Zone+Front", "Zone+Rear"}));
}

TEST(TriggerEvents, DeactivationLeavesSilentlyAndReactivationEntersAgain) {
    TriggerFixture t;
    t.at(0.0f);
    ASSERT_EQ(t.journal.size(), 2u);
    t.journal.clear();
    // Counted while the mover is still in the world, to show that deactivation takes out exactly
    // one object.
    const std::size_t objects = t.f.engine.activeScene().system<PhysicsWorld>().collisionObjectCount();
    t.mover->setActive(false);
    steps(t.f, 3);
    EXPECT_TRUE(t.journal.empty());
    EXPECT_EQ(t.f.engine.activeScene().system<PhysicsWorld>().collisionObjectCount(), objects - 1);
    // The pair itself must be forgotten too; if it were kept, switching the mover back on in the
    // same place would raise no new enter.
    EXPECT_EQ(t.f.engine.activeScene().system<PhysicsWorld>().overlapCount(), 0u);
    t.mover->setActive(true);
    steps(t.f, 1);
    EXPECT_EQ(t.journal, (Events{"Zone+Mover", "Mover+Zone"}));
}

TEST(TriggerEvents, HandlerThatDeactivatesTheOtherSideStopsItsDelivery) {
    TriggerFixture t;
    // The zone hears first (lower serial) and switches the mover off.
    t.zoneLog->onEnter = [](Collider& other) { other.gameObject().setActive(false); };
    t.at(0.0f);
    // The mover's own entry is missing because it was inactive by the time its turn came.
    EXPECT_EQ(t.journal, (Events{"Zone+Mover"}));
    t.journal.clear();
    t.mover->setActive(true);
    // Without this the zone would switch the mover off again and the second entry would never
    // come.
    t.zoneLog->onEnter = nullptr;
    t.at(0.0f);
    EXPECT_EQ(t.journal, (Events{"Zone+Mover", "Mover+Zone"}));
}

TEST(TriggerEvents, HandlerThatDestroysObjectsIsSafe) {
    TriggerFixture t;
    t.zoneLog->onEnter = [](Collider& other) { other.gameObject().destroy(); };
    // Would destroy the zone, but is never reached: the mover is already marked for destruction
    // when its turn comes. The one collision object left at the end is the zone.
    t.moverLog->onEnter = [](Collider& other) { other.gameObject().destroy(); };
    t.at(0.0f);
    EXPECT_EQ(t.journal, (Events{"Zone+Mover"}));
    // Further steps must neither deliver the withheld event late nor add a leave for the destroyed
    // mover.
    steps(t.f, 2);
    EXPECT_EQ(t.f.engine.activeScene().find("Mover"), nullptr);
    EXPECT_EQ(t.f.engine.activeScene().system<PhysicsWorld>().collisionObjectCount(), 1u);
    EXPECT_EQ(t.journal, (Events{"Zone+Mover"}));
}

TEST(TriggerEvents, DisabledBehaviourHearsNothingColliderStillCounts) {
    TriggerFixture t;
    // Only the behaviour is off; the collider stays in the world, so the zone still hears the
    // mover.
    t.moverLog->setEnabled(false);
    t.at(0.0f);
    EXPECT_EQ(t.journal, (Events{"Zone+Mover"}));
}

TEST(PhysicsWorld, ADeactivatedBodyLeavesTheWorldWithItsSolidAndComesBack) {
    // Its solid used to rebuild the body as it left, putting the body back
    // into the world just before it was freed.
    EngineFixture f;
    GameObject* crate = nullptr;
    f.addScene("S", [&](Scene& s) {
        box(s, "Ground", {0, -0.5f, 0}, {50, 1, 50});
        // The body before its collider: it leaves the world first.
        crate = &s.createObject("Crate");
        crate->transform().setPosition({0, 3, 0});
        crate->addComponent<RigidBody>().setIsKinematic(true);
        crate->addComponent<BoxCollider>();
    });
    f.engine.loadSceneNow(0);
    steps(f, 2);
    auto& world = f.engine.activeScene().system<PhysicsWorld>();
    const std::size_t with = world.collisionObjectCount();
    for (int round = 0; round < 3; ++round) {
        crate->setActive(false);
        steps(f, 2);
        EXPECT_EQ(world.collisionObjectCount(), with - 1);
        crate->setActive(true);
        crate->transform().setPosition({float(round), 3, 0});
        steps(f, 2);
        EXPECT_EQ(world.collisionObjectCount(), with);
    }
}

TEST(PhysicsWorld, StaticColliderTakesItsPoseAtJoinAndOnResync) {
    EngineFixture f;
    f.addScene("S", [](Scene& s) { box(s, "Wall", {0, 0, -10}, {4, 4, 1}); });
    f.engine.loadSceneNow(0);
    PhysicsWorld& w = f.engine.activeScene().system<PhysicsWorld>();
    GameObject& wall = *f.engine.activeScene().find("Wall");
    steps(f, 1);  // joined
    wall.transform().setPosition({0, 0, -20});
    // Still the old distance: a static collider does not follow its transform once it has joined,
    // so code that moves one has to call resync() before rays find it in its new place.
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, -1}, 100)->distance, 9.5f, 1e-3f);
    wall.getComponent<BoxCollider>()->resync();
    EXPECT_NEAR(w.raycast({0, 0, 0}, {0, 0, -1}, 100)->distance, 19.5f, 1e-3f);
}

TEST(PhysicsWorld, RaysMeetAVeryLargeGroundSlabExactly) {
    // The wheels' rays: short, from just above a 3 km slab, anywhere on it.
    EngineFixture f;
    // The top is at y = 0, and the slab spans x from -1500 to 1500 and z from -3100 to 100, so
    // every start point below lies over it.
    f.addScene("S", [](Scene& s) { box(s, "Ground", {0, -0.5f, -1500}, {3000, 1, 3200}); });
    f.engine.loadSceneNow(0);
    PhysicsWorld& w = f.engine.activeScene().system<PhysicsWorld>();
    for (float x : {-1400.0f, -3.3f, 0.0f, 17.9f, 1200.0f})
        for (float z : {-3000.0f, -1500.5f, -2.2f, 90.0f}) {
            // Starts 0.7 m up and reaches only 0.1 m past the surface, so even a small error could
            // turn the hit into a miss.
            auto hit = w.raycast({x, 0.7f, z}, {0, -1, 0}, 0.8f);
            ASSERT_TRUE(hit) << x << ", " << z;
            // A tenth of a millimetre, though a float near 3000 has steps of about a quarter of
            // one: the height must not pick up error from the large x and z.
            EXPECT_NEAR(hit->distance, 0.7f, 1e-4f);
            EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
        }
    // Ends 0.1 m above the slab, so a hit here would mean the surface is met too early.
    EXPECT_FALSE(w.raycast({0, 0.5f, 0}, {0, -1, 0}, 0.4f));
}
