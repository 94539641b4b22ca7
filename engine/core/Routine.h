#pragma once

// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine GamePlay::successful(float w) {
//       co_await wait(w);   // game time
//       ...
//   }
//   startRoutine(successful(1.0f));
//
// startRoutine returns a RoutineHandle that stops that routine alone (a
// blink chain replaced by a new one); stopAllRoutines() ends every routine
// of the behaviour. A Routine that is made and never started never runs, so
// dropping one is a mistake the compiler reports.
//
// Starting runs the body at once up to its first co_await. wait(s) resumes at
// the first frame in which s seconds of game time have passed since the call;
// wait(0) resumes at the next frame, never in the same one. Traps: a lambda
// coroutine with captures dies with its captures (capture nothing, pass
// parameters); a routine's frame is destroyed only while it is suspended.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/Coroutine.h"

namespace eng {

class Behaviour;
class Engine;
class RoutineScheduler;

// A coroutine's body, made by calling a function that returns Routine and
// run once Behaviour::startRoutine takes it.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Behaviour* owner = nullptr;
        Engine* engine = nullptr;
        double resumeAt = 0.0;           // game time
        std::uint64_t notBeforeFrame = 0;
        std::size_t slot = 0;            // index in the scheduler
        std::uint64_t id = 0;            // what handles name it by
        bool cancelled = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { if (h_) h_.destroy(); }

    Handle release() { Handle h = h_; h_ = {}; return h; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// A started routine, to stop it alone or ask whether it still runs. It names
// the routine by a number never reused, so a handle outliving its routine
// (ended, stopped, its owner gone) is harmless: stop() does nothing and
// running() is false. Valid while the engine lives. Empty by default.
class RoutineHandle {
public:
    RoutineHandle() = default;
    void stop();
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    RoutineScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

// What co_await wait(s) suspends on.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends the routine for s seconds of game time (stands still while the
// time scale is 0); wait(0) is "the next frame".
inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
// An exact match for wait(0), which POSIX's wait(int*) would otherwise claim.
inline WaitSeconds wait(int seconds) { return WaitSeconds{double(seconds)}; }

// Engine-wide list of suspended routines, resumed in step 5 of the frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(std::uint64_t id);
    bool running(std::uint64_t id) const;
    void stopAll(Behaviour& owner);
    void resumeDue();
    std::size_t pending() const;

private:
    void finish(Routine::Handle h);
    void compact();
    Routine::Handle live(std::uint64_t id) const;
    void drop(Routine::Handle h);  // out of the lists; not destroyed

    Engine& engine_;
    std::vector<Routine::Handle> entries_;  // null slots are reused by compaction
    std::vector<Routine::Handle> running_;  // stack: a routine may start another
    std::size_t live_ = 0;
    std::uint64_t nextId_ = 1;
    bool iterating_ = false;
};

}  // namespace eng
