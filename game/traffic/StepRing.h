#pragma once

// Who steps when. Cars and people far from the bus step less often than
// those near it; each waits in the ring's slot of the step it is due at,
// so a step visits only the movers due then and the far ones cost nothing
// in between. No allocation once the slots have grown.

#include <array>
#include <cstdint>
#include <vector>

namespace game::traffic {

// Within `within` metres of the focus a mover steps every `every` steps.
struct StepRate {
    float within;
    int every;
};

class StepRing {
public:
    static constexpr int kSlots = 32;  // more than any interval
    struct Entry {
        int index, id;  // id: the mover may be gone, its index reused
    };

    // Due at step `at` (after the current step, at most kSlots - 1 ahead).
    void add(int index, int id, std::uint64_t at) { slots_[std::size_t(at % kSlots)].push_back({index, id}); }
    // The movers due at step `now`, taken out of the ring: the caller puts
    // each back with add() for its next step.
    const std::vector<Entry>& take(std::uint64_t now) {
        taken_.clear();
        taken_.swap(slots_[std::size_t(now % kSlots)]);
        return taken_;
    }

    // Steps until the next step of a mover d2 (squared metres) from the focus.
    template <std::size_t N>
    static int interval(float d2, const std::array<StepRate, N>& rates, int beyond) {
        for (const StepRate& r : rates)
            if (d2 <= r.within * r.within) return r.every;
        return beyond;
    }

private:
    std::array<std::vector<Entry>, kSlots> slots_;
    std::vector<Entry> taken_;
};

}  // namespace game::traffic
