#pragma once

// What must hold after every frame, whatever the player did: the checks of
// the monkey run, on the stored keys and the game-wide state.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Engine;
class KeyStore;
}  // namespace eng

namespace app::monkey {

// What the game's data says the rules range over: the buses' prices and
// coach bonuses (data/buses.json) and the number of levels (levels.json).
struct Roster {
    std::vector<int> prices;        // by bus index
    std::vector<float> coachBonus;  // by bus index
    int levels = 0;

    // The roster of the engine's data files (empty when they were refused).
    static Roster of(eng::Engine& engine);
};

// The state the checks compare from one frame to the next.
struct GameSnapshot {
    bool hasScene = false;
    int buildIndex = -1;
    std::string sceneName;
    std::int64_t cash = 0;
    int startingReward = 0;
    int levels = 0;
    int busSelected = 0;
    std::vector<int> bus;  // the ownership keys Bus0, Bus1, ... of the roster
    float satisfaction = 0.0f;
    double timeScale = 1.0;
    // Of the game-wide state, what a level payout is computed from.
    int levelId = 0;
    float timer = 0.0f;
    bool levelCleared = false;

    static GameSnapshot take(const eng::Engine& engine, const eng::KeyStore& store, const Roster& roster);
};

// The coins a cleared level pays on the results screen, by the scoring
// rules (32-bit float products, floored): mission, satisfaction band,
// coach bonus of the bus (none for a bus off the roster), 10 coins per
// whole second left.
std::int64_t levelPayout(int levelId, float satisfaction, int busSelected, float timer, const Roster& roster);
inline constexpr int kFirstRunGrant = 20000;
inline constexpr int kMenuRewardedVideo = 3000;
inline constexpr int kResultsRewardedVideo = 6200;

// Checks now against the rules and against before (the previous frame):
// empty when everything holds, else what broke, in one line. cashReason,
// when given, is set to what moved the balance ("purchase", ...), or left
// alone when it did not move.
std::string checkInvariants(const GameSnapshot& before, const GameSnapshot& now, const eng::Engine& engine,
                            const Roster& roster, std::string* cashReason = nullptr);

}  // namespace app::monkey
