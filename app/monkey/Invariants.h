#pragma once

// What must hold after every frame, whatever the player did: the checks of
// the monkey run, on the stored keys and the game-wide state.

#include <array>
#include <cstdint>
#include <string>

#include "game/level/BusTuning.h"

namespace eng {
class Engine;
class KeyStore;
}  // namespace eng

namespace app::monkey {

// The state the checks compare from one frame to the next.
struct GameSnapshot {
    bool hasScene = false;
    int buildIndex = -1;
    std::string sceneName;
    std::int64_t cash = 0;
    int startingReward = 0;
    int levels = 0;
    int busSelected = 0;
    std::array<int, game::kBusCount> bus{};
    float satisfaction = 0.0f;
    double timeScale = 1.0;
    // Of the game-wide state, what a level payout is computed from.
    int levelId = 0;
    float timer = 0.0f;
    bool levelCleared = false;

    static GameSnapshot take(const eng::Engine& engine, const eng::KeyStore& store);
};

// The coins a cleared level pays on the results screen, by the scoring
// rules (32-bit float products, floored): mission, satisfaction band,
// coach bonus of the bus, 10 coins per whole second left.
std::int64_t levelPayout(int levelId, float satisfaction, int busSelected, float timer);

// Bus prices of the garage, by index.
inline constexpr std::array<int, game::kBusCount> kBusPrices{0, 50000, 150000, 400000, 650000, 1000000};
inline constexpr int kFirstRunGrant = 20000;
inline constexpr int kMenuRewardedVideo = 3000;
inline constexpr int kResultsRewardedVideo = 6200;

// Checks now against the rules and against before (the previous frame):
// empty when everything holds, else what broke, in one line. cashReason,
// when given, is set to what moved the balance ("purchase", ...), or left
// alone when it did not move.
std::string checkInvariants(const GameSnapshot& before, const GameSnapshot& now, const eng::Engine& engine,
                            std::string* cashReason = nullptr);

}  // namespace app::monkey
