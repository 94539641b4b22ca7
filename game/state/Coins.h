#pragma once

namespace eng {
class KeyStore;
}

namespace game {

// Adds amount to the stored "CurrentCash" and returns the new balance. The
// sum stops at the ends of a 32-bit balance: a save holding a huge balance
// must not wrap to a negative one on the next reward.
int addCoins(eng::KeyStore& store, int amount);

// Pays a cleared level's score into the balance and keeps it as the
// level's best ("LevelBest" + level) when it beats the stored one, in one
// transaction: a crash in between can neither pay without the record nor
// record without the pay. A level outside 1..15 keeps no best. Returns
// the new balance.
int payLevelScore(eng::KeyStore& store, int level, int score);

}  // namespace game
