#pragma once

// The coin balance ("CurrentCash"): every change is a read-modify-write
// inside one transaction that reads the balance from the store, so a
// balance another connection wrote meanwhile is added to, never written over.

namespace eng {
class KeyStore;
class Log;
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

// Takes price from the balance and grants bus ("Bus" + bus = 1) together,
// when the balance holds the price; false, and nothing written, when not.
bool buyBus(eng::KeyStore& store, int bus, int price);

// A balance no play can leave (negative, a decimal, a text: a broken or
// hand-edited save) is put right, stored and logged: a decimal or a text
// of a whole number counts as that number, anything else as 0. Returns the
// balance.
int checkStoredCoins(eng::KeyStore& store, eng::Log& log);

}  // namespace game
