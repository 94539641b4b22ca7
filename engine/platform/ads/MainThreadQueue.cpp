/*
 * Keeps each callback with the number of the drain it is due at, and runs it on the draining
 * thread once the drain counter gets there.
 */
#include "engine/platform/ads/MainThreadQueue.h"

#include <algorithm>

namespace eng::ads {

void MainThreadQueue::post(std::function<void()> fn, int frames) {
    std::lock_guard lock(mutex_);
    // With drains_ at 7 and frames at 3, the item runs at drain 10; frames below 1 count as 1.
    items_.push_back({drains_ + std::uint64_t(std::max(frames, 1)), seq_++, std::move(fn)});
}

void MainThreadQueue::drain() {
    std::vector<Item> due;
    {
        std::lock_guard lock(mutex_);
        ++drains_;
        auto split = std::stable_partition(items_.begin(), items_.end(),
                                           [this](const Item& i) { return i.due > drains_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
        items_.erase(split, items_.end());
    }
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
    // Runs outside the lock, so a callback can call post() without deadlock.
    for (Item& i : due) i.fn();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace eng::ads
