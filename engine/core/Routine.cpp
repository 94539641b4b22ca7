/*
 * Runs coroutine frames for behaviours and destroys each one only while it is suspended. A started
 * frame is listed twice, in the scheduler's entries_ and in its owner's routines_, and runs at
 * once to its first suspension. Waiting leaves a due time and a frame number in the promise, which
 * resumeDue() compares with the engine's clock. Ending a routine takes it out of both lists before
 * its frame is destroyed, so code called by the frame's destructors no longer finds it.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
// Comparisons of accumulated game time forgive rounding of the frame sums.
constexpr double kTimeSlack = 1e-9;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAt = p.engine->time() + seconds;
    // The frame bound keeps wait(0) out of the current frame: called in frame 10 at time 5.0, it
    // is due at 5.0 but not before frame 11.
    p.notBeforeFrame = p.engine->frameCount() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    std::vector<Routine::Handle> all;
    for (auto h : entries_)
        if (h) all.push_back(h);
    entries_.clear();
    for (auto h : all) h.destroy();
}

std::size_t RoutineScheduler::pending() const { return live_; }

void RoutineHandle::stop() {
    if (scheduler_) scheduler_->stop(id_);
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->running(id_); }

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy() || owner.destroyPending()) {
        h.destroy();  // an inactive object runs no routines
        return {};
    }
    auto& p = h.promise();
    p.owner = &owner;
    p.engine = &engine_;
    p.id = nextId_++;
    // Made before the body runs, because finish() below may destroy the frame and the promise p
    // with it.
    const RoutineHandle handle(this, p.id);
    p.slot = entries_.size();
    entries_.push_back(h);
    owner.routines_.push_back(h);
    ++live_;

    // While a handle is on this stack, stop() and stopAll() only flag it, since a running frame
    // must not be destroyed.
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    if (h.done() || p.cancelled) finish(h);
    return handle;
}

Routine::Handle RoutineScheduler::live(std::uint64_t id) const {
    if (id == 0) return {};
    for (auto h : entries_)
        if (h && h.promise().id == id) return h;
    return {};
}

bool RoutineScheduler::running(std::uint64_t id) const {
    Routine::Handle h = live(id);
    return h && !h.promise().cancelled;
}

void RoutineScheduler::drop(Routine::Handle h) {
    auto& p = h.promise();
    if (p.slot < entries_.size() && entries_[p.slot] == h) {
        // The slot is nulled, not erased, so the indexes of other routines and of a walk in
        // resumeDue() stay right.
        entries_[p.slot] = {};
        --live_;
    }
    if (p.owner) std::erase(p.owner->routines_, h);
}

void RoutineScheduler::stop(std::uint64_t id) {
    Routine::Handle h = live(id);
    if (!h) return;
    if (std::find(running_.begin(), running_.end(), h) != running_.end()) {
        h.promise().cancelled = true;  // destroyed once it suspends
        return;
    }
    drop(h);
    h.destroy();
}

void RoutineScheduler::finish(Routine::Handle h) {
    // The exception is stored inside the frame, so it is copied out before the frame goes.
    std::exception_ptr error = h.promise().error;
    drop(h);
    h.destroy();
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    // Collect first: destroying a frame runs destructors that may call back.
    std::vector<Routine::Handle> doomed;
    std::vector<Routine::Handle> keep;
    for (auto h : owner.routines_) {
        if (std::find(running_.begin(), running_.end(), h) != running_.end()) {
            h.promise().cancelled = true;  // destroyed once it suspends
            keep.push_back(h);
            continue;
        }
        auto& p = h.promise();
        if (p.slot < entries_.size() && entries_[p.slot] == h) {
            entries_[p.slot] = {};
            --live_;
        }
        doomed.push_back(h);
    }
    // Running routines stay listed with the owner until finish() drops them.
    owner.routines_ = std::move(keep);
    for (auto h : doomed) h.destroy();
}

void RoutineScheduler::resumeDue() {
    const double now = engine_.time();
    const std::uint64_t frame = engine_.frameCount();
    iterating_ = true;
    // Routines started while we walk are appended and wait for a later frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = entries_[i];
        if (!h) continue;
        auto& p = h.promise();
        if (frame < p.notBeforeFrame || now + kTimeSlack < p.resumeAt) continue;
        running_.push_back(h);
        h.resume();
        running_.pop_back();
        if (h.done() || p.cancelled) finish(h);
    }
    iterating_ = false;
    compact();
}

void RoutineScheduler::compact() {
    // Compacts only when enough slots are null: with 40 entries, 12 live ones give 40 and it goes
    // on, 13 give 42 and it returns.
    if (live_ * 2 + 16 > entries_.size()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r]) continue;
        // drop() finds an entry by its slot, so the slot must follow the move.
        entries_[r].promise().slot = w;
        entries_[w++] = entries_[r];
    }
    entries_.resize(w);
}

}  // namespace eng
