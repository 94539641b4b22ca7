#pragma once

namespace eng {
class KeyStore;
}

namespace game {

// Adds amount to the stored "CurrentCash" and returns the new balance. The
// sum stops at the ends of a 32-bit balance: a save holding a huge balance
// must not wrap to a negative one on the next reward.
int addCoins(eng::KeyStore& store, int amount);

}  // namespace game
