/*
 * Keeps the steering requests within -1 .. 1, one slot per source, so letting go of one control
 * leaves the other's turn standing.
 */
#include "game/driving/DriverIntent.h"

#include <algorithm>
#include <numeric>

namespace game {

void DriverIntent::setTurn(Source source, float amount) {
    turns_[std::size_t(source)] = std::clamp(amount, -1.0f, 1.0f);
}

void DriverIntent::setLean(std::optional<float> share) {
    lean_ = share ? std::optional<float>(std::clamp(*share, -1.0f, 1.0f)) : std::nullopt;
}

float DriverIntent::turn() const {
    // Opposite turns cancel; 1 and 0.5 add up to 1.5, cut to 1.
    return std::clamp(std::accumulate(turns_.begin(), turns_.end(), 0.0f), -1.0f, 1.0f);
}

void DriverIntent::describe(eng::Describer& d) {
    // Views, current at every lookup.
    turnView_ = turn();
    // No lean shows as 0 too; only lean() tells them apart.
    leanView_ = lean_.value_or(0.0f);
    d.readOnly("turn", turnView_);
    d.readOnly("lean", leanView_);
}

}  // namespace game
