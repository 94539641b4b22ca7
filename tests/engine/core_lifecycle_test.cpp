/*
 * Pins down when the engine calls a behaviour's hooks, and when changes to objects, components and
 * scenes take effect. Scenes are built by callbacks given to addScene(), which hand pointers to
 * their objects back to the test; loadSceneNow() and setActive() act at once, while destroy() and
 * loadScene() wait for a frame to run. Small behaviours either journal each hook by name or count
 * calls, and frames(n) advances the engine by n frames of 1/60 s. Physics steps are 0.02 s, so the
 * expected step counts follow from the game time that has passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// Records every hook it receives, with its name, into a shared journal.
struct Recorder : Behaviour {
    explicit Recorder(std::vector<std::string>& j, std::string n) : journal(j), name(std::move(n)) {}
    std::string_view className() const override { return "Recorder"; }
    void awake() override { journal.push_back(name + ".awake"); }
    void onEnable() override { journal.push_back(name + ".onEnable"); }
    void start() override { journal.push_back(name + ".start"); }
    void fixedUpdate() override { journal.push_back(name + ".fixedUpdate"); }
    void update() override { journal.push_back(name + ".update"); }
    void lateUpdate() override { journal.push_back(name + ".lateUpdate"); }
    void onDisable() override { journal.push_back(name + ".onDisable"); }
    void onDestroy() override { journal.push_back(name + ".onDestroy"); }
    // A reference, so the vector must outlive the recorder. Tests declare it before the fixture
    // because locals are destroyed in reverse order, and tearing down the engine still journals
    // onDestroy.
    std::vector<std::string>& journal;
    std::string name;
};

// Overrides only update: no other hook may be called on it.
struct UpdateOnly : Behaviour {
    std::string_view className() const override { return "UpdateOnly"; }
    void update() override { ++updates; }
    int updates = 0;
};

// Counts physics steps and frames apart, since the two run at different rates: 6 frames of 1/60 s
// make 0.1 s, which is 5 steps of 0.02 s.
struct Counter : Behaviour {
    std::string_view className() const override { return "Counter"; }
    void fixedUpdate() override { ++fixedSteps; }
    void update() override { ++updates; }
    int fixedSteps = 0;
    int updates = 0;
};

}  // namespace

TEST(Lifecycle, HookOrderAcrossFramesAndUnload) {
    std::vector<std::string> j;  // outlives the engine, which reports onDestroy into it
    EngineFixture f;
    f.addScene("A", [&](Scene& s) { s.createObject("a").addComponent<Recorder>(j, "a"); });
    f.addScene("B");
    f.engine.loadSceneNow(0);
    // Loading runs awake and onEnable before it returns; start is held back until the first frame.
    EXPECT_EQ(j, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    j.clear();
    f.frames(3);  // 0.05 s: two physics steps fall in frames 2 and 3
    // Game time after each frame is 0.017, 0.033 and 0.05 s, so the whole steps reached are 0, 1
    // and 2. Within a frame the physics step comes before update.
    EXPECT_EQ(j, (std::vector<std::string>{
                     "a.start", "a.update", "a.lateUpdate",                    // frame 1: no whole step yet
                     "a.fixedUpdate", "a.update", "a.lateUpdate",              // frame 2
                     "a.fixedUpdate", "a.update", "a.lateUpdate"}));           // frame 3
    j.clear();
    f.engine.loadSceneNow(1);
    EXPECT_EQ(j, (std::vector<std::string>{"a.onDisable", "a.onDestroy"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
    std::vector<std::string> j;  // outlives the engine, which reports onDestroy into it
    EngineFixture f;
    GameObject* obj = nullptr;
    f.addScene("A", [&](Scene& s) {
        obj = &s.createObject("hidden");
        obj->addComponent<Recorder>(j, "h");
        // Switched off while the scene is still being built, before any awake has run, so even
        // awake is put off until the object is first activated.
        obj->setActive(false);
    });
    f.engine.loadSceneNow(0);
    f.frames(2);
    EXPECT_TRUE(j.empty());
    obj->setActive(true);
    // Activation calls awake and onEnable inside setActive() itself, with no frame in between;
    // start still waits for the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"h.awake", "h.onEnable"}));
    j.clear();
    f.frames(1);
    // Only the first entry is checked: start must come before whatever else this frame calls,
    // including a physics step if one falls in it.
    EXPECT_EQ(j.front(), "h.start");
    j.clear();
    obj->setActive(false);
    EXPECT_EQ(j, (std::vector<std::string>{"h.onDisable"}));
    j.clear();
    f.frames(2);
    EXPECT_TRUE(j.empty()) << "an inactive object gets no hooks";
}

TEST(Lifecycle, DisabledBehaviourGetsNoUpdatesAndParentDeactivationPropagates) {
    EngineFixture f;
    Counter* c = nullptr;
    GameObject* parent = nullptr;
    f.addScene("A", [&](Scene& s) {
        parent = &s.createObject("parent");
        // The counter sits on a child, so that switching off the parent below tests inheritance
        // and not the object's own flag.
        c = &parent->addChild("child").addComponent<Counter>();
    });
    f.engine.loadSceneNow(0);
    f.frames(6);
    EXPECT_EQ(c->updates, 6);
    EXPECT_EQ(c->fixedSteps, 5);
    // Disabling the behaviour leaves its object active. The count must stay at 6 through these
    // three frames, and again through the three with the parent inactive, then reach 7 one frame
    // after the parent returns.
    c->setEnabled(false);
    f.frames(3);
    EXPECT_EQ(c->updates, 6);
    c->setEnabled(true);
    parent->setActive(false);
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    f.frames(3);
    EXPECT_EQ(c->updates, 6);
    parent->setActive(true);
    f.frames(1);
    EXPECT_EQ(c->updates, 7);
}

TEST(Lifecycle, SwitchesMadeByAnUpdateCountForTheRestOfThatFrame) {
    // First's update switches off the one after it and back on the last one
    // (started earlier, then switched off): the frame's walk sees both, with
    // most of the scene's behaviours dormant as in a level.
    struct Switcher : Behaviour {
        std::string_view className() const override { return "Switcher"; }
        void update() override {
            ++updates;
            // Both pointers are optional: while they are null the switcher only counts its own
            // frames, which lets the test choose the one frame in which the switching happens.
            if (off) off->gameObject().setActive(false);
            if (on) on->gameObject().setActive(true);
        }
        Behaviour* off = nullptr;
        Behaviour* on = nullptr;
        int updates = 0;
    };
    EngineFixture f;
    Switcher* first = nullptr;
    Counter *second = nullptr, *last = nullptr;
    f.addScene("A", [&](Scene& s) {
        first = &s.createObject("first").addComponent<Switcher>();
        second = &s.createObject("second").addComponent<Counter>();
        // Eight inactive objects lie between the second and the last, so the walk has to pass over
        // them and still reach an object that was switched on during the same frame.
        for (int i = 0; i < 8; ++i) {
            GameObject& dormant = s.createObject("dormant");
            dormant.addComponent<Counter>();
            dormant.setActive(false);
        }
        last = &s.createObject("last").addComponent<Counter>();
    });
    f.engine.loadSceneNow(0);
    f.frames(2);
    // The last counter has already started by now, so when it is switched back on it is due an
    // update in that very frame, with no start to wait for.
    last->gameObject().setActive(false);
    f.frames(2);
    ASSERT_EQ(second->updates, 4);
    ASSERT_EQ(last->updates, 2);
    first->off = second;
    first->on = last;
    // Second stays at 4 because it was switched off before its turn came; last goes from 2 to 3
    // because it was switched on before its turn.
    f.frames(1);
    EXPECT_EQ(second->updates, 4);
    EXPECT_EQ(last->updates, 3);
    // Clearing the pointers shows that the new states last by themselves: over two more frames
    // last goes from 3 to 5 and second stays at 4.
    first->off = first->on = nullptr;
    f.frames(2);
    EXPECT_EQ(second->updates, 4);
    EXPECT_EQ(last->updates, 5);
    EXPECT_EQ(first->updates, 7);
}

TEST(Lifecycle, OnlyOverriddenHooksAreRegistered) {
    // The mask is worked out from the type alone, without an instance. Overriding another hook in
    // UpdateOnly or Counter changes these values.
    EXPECT_EQ(hookMaskOf<UpdateOnly>(), std::uint32_t(HookUpdate));
    EXPECT_EQ(hookMaskOf<Counter>(), std::uint32_t(HookUpdate | HookFixedUpdate));
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsStepsNotFrames) {
    EngineFixture f;
    Counter* c = nullptr;
    f.addScene("A", [&](Scene& s) { c = &s.createObject("c").addComponent<Counter>(); });
    f.engine.loadSceneNow(0);
    f.engine.setTimeScale(0);
    f.frames(30);
    EXPECT_EQ(c->fixedSteps, 0);
    EXPECT_EQ(c->updates, 30);
    // The scale was zero from the first frame, so game time has not moved at all, although 30
    // updates ran.
    EXPECT_DOUBLE_EQ(f.engine.time(), 0.0);
    f.engine.setTimeScale(1);
    f.frames(60);  // one second: exactly 50 steps, however the frames sum
    EXPECT_EQ(c->fixedSteps, 50);
}

// However fast game time is asked to run, one frame catches up a bounded
// number of physics steps: a huge time scale slows the game, never hangs it.
TEST(Lifecycle, AFrameCatchesUpABoundedGameTimeAtAnyTimeScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        double gameSeconds;  // after two frames of 1/60 s
    };
    // Huge and infinite scales hit the per-frame cap, so two frames give twice the cap. NaN and
    // minus infinity count as zero. A scale of 2 stays under the cap: 2 frames x 2 / 60 = 0.067 s,
    // which is 3 whole steps.
    for (Case k : {Case{1e8, 2 * Engine::kMaxFrameGameTime}, Case{1e300, 2 * Engine::kMaxFrameGameTime},
                   Case{inf, 2 * Engine::kMaxFrameGameTime}, Case{nan, 0.0}, Case{-inf, 0.0},
                   Case{2.0, 4.0 / 60.0}}) {
        SCOPED_TRACE(k.scale);
        EngineFixture f;
        Counter* c = nullptr;
        f.addScene("A", [&](Scene& s) { c = &s.createObject("c").addComponent<Counter>(); });
        f.engine.loadSceneNow(0);
        f.engine.setTimeScale(k.scale);
        // The scale read back must be a finite number of zero or more, even when infinity or NaN
        // was set.
        EXPECT_TRUE(f.engine.timeScale() >= 0 && std::isfinite(f.engine.timeScale())) << f.engine.timeScale();
        f.frames(2);
        EXPECT_NEAR(f.engine.time(), k.gameSeconds, 1e-9);
        // The small addition keeps a quotient that rounding left just under a whole number from
        // being floored one step too low.
        EXPECT_EQ(c->fixedSteps, int(std::floor(k.gameSeconds / Engine::kFixedStep + 1e-6)));
        EXPECT_EQ(c->updates, 2);
    }
}

TEST(Lifecycle, DeferredDestroyAndSceneLoad) {
    std::vector<std::string> j;  // outlives the engine, which reports onDestroy into it
    EngineFixture f;
    GameObject* doomed = nullptr;
    f.addScene("A", [&](Scene& s) {
        doomed = &s.createObject("doomed");
        doomed->addComponent<Recorder>(j, "d");
        s.createObject("keeper");
    });
    f.addScene("B");
    f.engine.loadSceneNow(0);
    f.frames(1);
    j.clear();
    doomed->destroy();
    EXPECT_NE(f.engine.activeScene().find("doomed"), nullptr) << "destroy waits for the end of the frame";
    f.frames(1);
    // The journal was cleared after the first frame, so its last entry shows that destruction
    // comes after the frame's other hooks. From here on the doomed pointer dangles.
    EXPECT_EQ(j.back(), "d.onDestroy");
    EXPECT_EQ(f.engine.activeScene().find("doomed"), nullptr);
    EXPECT_EQ(f.engine.activeScene().roots().size(), 1u);

    // Unlike loadSceneNow(), this only requests the load: A stays active until a frame has run. B
    // has build index 1 because it was added second.
    f.engine.loadScene("B");
    EXPECT_EQ(f.engine.activeScene().name(), "A");
    f.frames(1);
    EXPECT_EQ(f.engine.activeScene().name(), "B");
    EXPECT_EQ(f.engine.activeBuildIndex(), 1);
}

TEST(Lifecycle, ComponentLookupsFollowComponentsComingAndGoing) {
    // Lookups are remembered per object: each answer, a missing one too,
    // must change as soon as the components do.
    EngineFixture f;
    GameObject* o = nullptr;
    f.addScene("A", [&](Scene& s) { o = &s.createObject("o"); });
    f.engine.loadSceneNow(0);
    // Asked before anything is added on purpose, so that a remembered "none" exists and would show
    // up as a stale answer later.
    EXPECT_EQ(o->getComponent<Counter>(), nullptr);
    EXPECT_EQ(o->getComponent<Behaviour>(), nullptr);
    UpdateOnly& first = o->addComponent<UpdateOnly>();
    EXPECT_EQ(o->getComponent<Counter>(), nullptr);
    EXPECT_EQ(o->getComponent<Behaviour>(), &first);
    Counter& counter = o->addComponent<Counter>();
    EXPECT_EQ(o->getComponent<Counter>(), &counter);
    EXPECT_EQ(o->getComponent<Behaviour>(), &first) << "the first that is one";
    // Removal waits for the frame to run, so the lookups come after frames(1). The base type's
    // answer must then move on to the counter, the next component that matches.
    first.destroy();
    f.frames(1);
    EXPECT_EQ(o->getComponent<UpdateOnly>(), nullptr);
    EXPECT_EQ(o->getComponent<Behaviour>(), &counter);
    EXPECT_EQ(o->getComponent<Component>(), static_cast<Component*>(&counter));
}

TEST(Lifecycle, PersistentObjectSurvivesLoadAndIsFoundByName) {
    EngineFixture f;
    Counter* c = nullptr;
    f.addScene("A", [&](Scene& s) {
        GameObject& music = s.createObject("MenuSound");
        c = &music.addComponent<Counter>();
    });
    f.addScene("B");
    f.engine.loadSceneNow(0);
    // Must come before the load, which would otherwise destroy the object along with scene A. The
    // counter then keeps the same address and its count: 2 frames before the load and 2 after make
    // 4.
    f.engine.dontDestroyOnLoad(c->gameObject());
    f.frames(2);
    f.engine.loadSceneNow(1);
    f.frames(2);
    EXPECT_EQ(c->updates, 4);
    EXPECT_EQ(f.engine.find("MenuSound"), &c->gameObject());
    EXPECT_EQ(f.engine.findObjectOfType<Counter>(), c);
}

TEST(Lifecycle, FindSeesActiveObjectsOnlyAndTags) {
    EngineFixture f;
    f.addScene("A", [&](Scene& s) {
        GameObject& a = s.createObject("a");
        a.setTag("Obstacle");
        GameObject& b = a.addChild("b");
        b.setTag("Obstacle");
        s.createObject("c").setActive(false);
    });
    f.engine.loadSceneNow(0);
    Scene& s = f.engine.activeScene();
    // The search goes below the roots, since b is a child of a, but passes over the inactive c. An
    // index past the last child gives null.
    EXPECT_NE(s.find("b"), nullptr);
    EXPECT_EQ(s.find("c"), nullptr);
    EXPECT_EQ(s.findWithTag("Obstacle").size(), 2u);
    EXPECT_EQ(s.find("a")->child(0)->name(), "b");
    EXPECT_EQ(s.find("a")->child(1), nullptr);
}
