#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng::ads {

// Work that platform code hands to the game's main thread. post() may be
// called from any thread; drain() runs on the main thread at the start of a
// frame (step 1), so the callbacks run where every script runs and no
// script state is touched from another thread.
class MainThreadQueue {
public:
    // fn runs at the drain `frames` drains from now (at least the next one,
    // never the one under way).
    void post(std::function<void()> fn, int frames = 1);
    // Runs every callback that is due, in the order posted. Callbacks posted
    // while draining wait for a later drain.
    void drain();
    std::size_t pending() const;

private:
    struct Item {
        std::uint64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::uint64_t drains_ = 0;
    std::uint64_t seq_ = 0;
};

}  // namespace eng::ads
