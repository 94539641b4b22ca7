/*
 * Checks when coroutine routines resume, what ends them, and that their frames are freed. A
 * behaviour starts a routine with startRoutine(), the engine resumes it in the frame where its
 * wait in game time has run out, and the returned RoutineHandle can stop that routine alone.
 * Waiter writes down the engine's frame number at each resume, so a test compares exact frames;
 * Holder keeps a shared pointer alive inside a suspended routine, so the use count shows whether
 * the frame still exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// Records the frame at which each wait of a routine resumed.
struct Waiter : Behaviour {
    std::string_view className() const override { return "Waiter"; }
    Routine waitOnce(double s) {
        co_await wait(s);
        resumedAt.push_back(engine().frameCount());
    }
    Routine waitTwice(double a, double b) {
        co_await wait(a);
        resumedAt.push_back(engine().frameCount());
        co_await wait(b);
        resumedAt.push_back(engine().frameCount());
    }
    // Restarts itself each frame, as the fill bars do, until n links ran.
    Routine chain(int n) {
        co_await wait(0.00001);
        resumedAt.push_back(engine().frameCount());
        // The next link starts while this one is still running. Its wait must not be served in the
        // same frame, or the whole chain would collapse into one.
        if (n > 1) startRoutine(chain(n - 1));
    }
    Routine stopsItself() {
        co_await wait(0);
        stopAllRoutines();
        resumedAt.push_back(engine().frameCount());  // the current step runs on
        co_await wait(0);
        resumedAt.push_back(999);  // never: stopped
    }
    Routine stopsItselfByHandle() {
        // Suspending first gives the caller time to store the handle returned by startRoutine() in
        // self; without this wait, self could still be empty when stop() is called.
        co_await wait(0);
        self.stop();
        resumedAt.push_back(engine().frameCount());  // the current step runs on
        co_await wait(0);
        resumedAt.push_back(999);  // never: stopped
    }
    RoutineHandle self;
    std::vector<std::uint64_t> resumedAt;
};

// Its routine holds a resource whose destructor must run when the routine dies.
struct Holder : Behaviour {
    std::string_view className() const override { return "Holder"; }
    // The token is taken by value, so the coroutine frame owns a copy, released only when that
    // frame is destroyed. The wait of 100 s outlasts the test, so the routine never gets to finish
    // by itself.
    Routine hold(std::shared_ptr<int> token) {
        co_await wait(100);
        (void)token;
    }
};

struct F : EngineFixture {
    F() {
        // The callback runs inside loadSceneNow() below and sets w there, so w is null until that
        // call. The scene owns the object; w only points at it.
        addScene("A", [this](Scene& s) { w = &s.createObject("w").addComponent<Waiter>(); });
        addScene("B");
        engine.loadSceneNow(0);
        frames(1);  // start() done; frame 1
    }
    Waiter* w = nullptr;
};

}  // namespace

TEST(Routine, ResumesOnTheRightFrame) {
    struct Case { double wait; std::uint64_t expectFrame; };
    // Started during frame 1 (after its routines step); 1.2 s is 72 frames of 1/60 s.
    for (Case c : {Case{0.0, 2}, Case{0.00001, 2}, Case{1.2, 73}, Case{0.02, 3}}) {
        F f;
        f.w->startRoutine(f.w->waitOnce(c.wait));
        f.frames(100);
        ASSERT_EQ(f.w->resumedAt.size(), 1u) << "wait " << c.wait;
        EXPECT_EQ(f.w->resumedAt[0], c.expectFrame) << "wait " << c.wait;
    }
}

TEST(Routine, WaitsStandStillWhileTimeScaleIsZero) {
    F f;
    f.w->startRoutine(f.w->waitOnce(0.5));
    f.engine.setTimeScale(0);
    f.frames(120);
    EXPECT_TRUE(f.w->resumedAt.empty());
    f.engine.setTimeScale(1);
    // 0.5 s is 30 frames. The 120 frames at scale zero count for nothing, so 29 are too few and
    // the 30th resumes it.
    f.frames(29);
    EXPECT_TRUE(f.w->resumedAt.empty());
    f.frames(1);
    EXPECT_EQ(f.w->resumedAt.size(), 1u);
}

TEST(Routine, SelfRestartingChainAdvancesOncePerFrame) {
    F f;
    f.w->startRoutine(f.w->chain(5));
    f.frames(10);
    // Five links resume in five successive frames from frame 2, and none is left behind in the
    // behaviour's count or the engine's list.
    EXPECT_EQ(f.w->resumedAt, (std::vector<std::uint64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(f.w->routineCount(), 0);
    EXPECT_EQ(f.engine.routines().pending(), 0u);
}

TEST(Routine, EndsWithStopAllDeactivationAndDestruction) {
    {
        F f;
        f.w->startRoutine(f.w->waitTwice(0.1, 0.1));
        f.w->stopAllRoutines();
        // Each wait is 6 frames long, so 30 frames would be ample for both resumes had the routine
        // survived.
        f.frames(30);
        EXPECT_TRUE(f.w->resumedAt.empty());
        EXPECT_EQ(f.engine.routines().pending(), 0u);
    }
    {
        F f;
        f.w->startRoutine(f.w->waitTwice(0.1, 0.1));
        f.w->gameObject().setActive(false);
        // Switched back on at once, with no frame between, so the routine must have been ended by
        // the deactivation itself and not by a later check.
        f.w->gameObject().setActive(true);
        f.frames(30);
        EXPECT_TRUE(f.w->resumedAt.empty()) << "deactivation ends routines for good";
    }
    {
        F f;
        f.w->startRoutine(f.w->stopsItself());
        f.frames(5);
        EXPECT_EQ(f.w->resumedAt, (std::vector<std::uint64_t>{2}));
    }
}

TEST(Routine, AHandleStopsItsRoutineAlone) {
    F f;
    RoutineHandle first = f.w->startRoutine(f.w->waitOnce(0.5));
    RoutineHandle second = f.w->startRoutine(f.w->waitOnce(0.5));
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(second.running());
    first.stop();
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(second.running()) << "the other routine of the same behaviour runs on";
    EXPECT_EQ(f.w->routineCount(), 1);
    f.frames(40);
    EXPECT_EQ(f.w->resumedAt.size(), 1u) << "only the second one resumed";
    EXPECT_FALSE(second.running()) << "an ended routine";
    first.stop();  // stopping again, or after the end, is harmless
    second.stop();
    EXPECT_EQ(f.engine.routines().pending(), 0u);
    EXPECT_FALSE(RoutineHandle{}.running());
    RoutineHandle{}.stop();

    // From inside its own step: that step runs on, the routine ends when it suspends.
    f.w->resumedAt.clear();
    f.w->self = f.w->startRoutine(f.w->stopsItselfByHandle());
    f.frames(5);
    ASSERT_EQ(f.w->resumedAt.size(), 1u);
    EXPECT_NE(f.w->resumedAt[0], 999u);
    EXPECT_FALSE(f.w->self.running());

    // stopAllRoutines() ends what handles name too; a new routine is not
    // mistaken for an old one.
    RoutineHandle a = f.w->startRoutine(f.w->waitOnce(1));
    f.w->stopAllRoutines();
    EXPECT_FALSE(a.running());
    RoutineHandle b = f.w->startRoutine(f.w->waitOnce(1));
    // The old handle is stopped after a new routine has begun: it must not reach b, even if b took
    // over the place a had.
    a.stop();
    EXPECT_TRUE(b.running());

    // An inactive owner starts nothing: the handle is empty.
    f.w->gameObject().setActive(false);
    EXPECT_FALSE(b.running()) << "deactivation ended it";
    // The inactive owner drops the routine without an error, and the caller can tell only from a
    // handle that is not running.
    EXPECT_FALSE(f.w->startRoutine(f.w->waitOnce(0)).running());
}

TEST(Routine, FrameDiesWithItsOwner) {
    auto token = std::make_shared<int>(7);
    {
        EngineFixture f;
        Holder* h = nullptr;
        f.addScene("A", [&](Scene& s) { h = &s.createObject("h").addComponent<Holder>(); });
        f.addScene("B");
        f.engine.loadSceneNow(0);
        f.frames(1);
        h->startRoutine(h->hold(token));
        h->startRoutine(h->hold(token));
        // One reference is the test's own and one belongs to each of the two suspended routines.
        EXPECT_EQ(token.use_count(), 3);
        h->gameObject().destroy();
        f.frames(1);
        EXPECT_EQ(token.use_count(), 1) << "destroying the owner destroys its routines' frames";

        f.engine.loadSceneNow(0);
        f.frames(1);
        // The earlier Holder was destroyed with its object, so the one built by this new load is
        // looked up afresh.
        Holder* h2 = f.engine.activeScene().findObjectOfType<Holder>();
        h2->startRoutine(h2->hold(token));
        f.engine.loadSceneNow(1);
        EXPECT_EQ(token.use_count(), 1) << "unloading the scene ends its routines";
        f.engine.loadSceneNow(0);
        f.frames(1);
        h2 = f.engine.activeScene().findObjectOfType<Holder>();
        // Left suspended on purpose: the closing brace destroys the engine while this routine is
        // still waiting.
        h2->startRoutine(h2->hold(token));
    }
    EXPECT_EQ(token.use_count(), 1) << "engine shutdown ends every routine";
}

TEST(Routine, InactiveOwnerDropsNewRoutines) {
    F f;
    f.w->gameObject().setActive(false);
    f.w->startRoutine(f.w->waitOnce(0));
    // Nothing may be queued for the inactive owner, not even to be thrown away in a later frame,
    // so the list is checked without running one.
    EXPECT_EQ(f.engine.routines().pending(), 0u);
}
