/*
 * Flattens the engine, the stored keys and the game-wide statics into a snapshot, and judges one
 * snapshot against the one before it. checkInvariants stops at the first rule that fails and
 * returns its message, so an empty string means that all of them held. The balance is the one
 * value judged by how it changed: explainCash must name a cause for the move, with levelPayout
 * recomputing what a cleared level pays. Nothing is kept between calls, so the caller has to hand
 * over the snapshots in frame order.
 */
#include "app/monkey/Invariants.h"

#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace app::monkey {

namespace {

namespace keys = game::keys;

constexpr std::array<float, 6> kCoachBonus{0.0f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f};

// The product is rounded to a 32-bit float before the floor, and that can decide a coin: 3000
// times 0.9f rounds to 2700, while the same factor multiplied in double gives 2699.99993 and would
// floor to 2699.
std::int64_t floorProduct(int m, float factor) {
    const float product = float(m) * factor;
    return std::int64_t(std::floor(product));
}

std::string scene(const GameSnapshot& s) { return s.sceneName; }

// Either end of the frame counts, so a reward is still matched when the same frame also changes
// the scene.
bool inScene(const GameSnapshot& a, const GameSnapshot& b, std::string_view name) {
    return a.sceneName == name || b.sceneName == name;
}

// Why the balance moved from before to now, or empty when nothing allowed explains it.
std::string explainCash(const GameSnapshot& before, const GameSnapshot& now) {
    const std::int64_t delta = now.cash - before.cash;
    if (delta == 0) return "unchanged";
    // Recognised by the resulting balance, not by the difference.
    if (before.startingReward == 0 && now.startingReward == 1 && now.cash == kFirstRunGrant) return "first-run grant";
    for (std::size_t b = 1; b < kBusPrices.size(); ++b)
        if (before.bus[b] != 1 && now.bus[b] == 1 && delta == -kBusPrices[b]) return "purchase";
    if (delta == kMenuRewardedVideo && inScene(before, now, game::scenes::MainMenu)) return "rewarded video";
    if (delta == kResultsRewardedVideo && inScene(before, now, game::scenes::GameOver)) return "rewarded video";
    const bool paying = inScene(before, now, game::scenes::MainMenu) || inScene(before, now, game::scenes::GameOver);
    // A reward cut off at INT_MAX moves the balance by less than its full amount, so the exact
    // comparisons above miss it.
    if (paying && delta > 0 && now.cash == INT_MAX) return "reward stopped at the largest balance";
    if (now.levelCleared && inScene(before, now, game::scenes::GameOver) &&
        delta == levelPayout(now.levelId, now.satisfaction, now.busSelected, now.timer))
        return "level payout";
    return {};
}

}  // namespace

GameSnapshot GameSnapshot::take(const eng::Engine& engine, const eng::KeyStore& store) {
    GameSnapshot s;
    s.hasScene = engine.hasActiveScene();
    s.buildIndex = engine.activeBuildIndex();
    if (s.hasScene) s.sceneName = engine.activeScene().name();
    s.cash = store.getInt(keys::CurrentCash);
    s.startingReward = store.getInt(keys::StartingReward);
    s.levels = store.getInt(keys::Levels);
    s.busSelected = store.getInt(keys::BusSelected);
    for (int b = 0; b < int(s.bus.size()); ++b) s.bus[std::size_t(b)] = store.getInt(keys::Bus(b));
    s.satisfaction = game::GameConstantLocal::passengersSatisfactionInt;
    s.timeScale = engine.timeScale();
    s.levelId = game::GameConstantLocal::LevelId;
    s.timer = game::GameConstantLocal::timer;
    s.levelCleared = game::GameConstantLocal::LevelCleared;
    return s;
}

std::int64_t levelPayout(int levelId, float satisfaction, int busSelected, float timer) {
    const int m = levelId * 2100 + 900;
    std::int64_t band = 0;
    const float s = satisfaction;
    // The ranges overlap and the first match wins: 80.5 takes the bonus, 40.5 gives 0, 0.5 loses
    // the 0.2 share, and only 0 or less loses the 0.4 share.
    if (s > 80) band = floorProduct(m, 0.4f);
    else if (s < 81 && s > 40) band = 0;
    else if (s < 41 && s > 0) band = -floorProduct(m, 0.2f);
    else if (s < 1) band = -floorProduct(m, 0.4f);
    const float coach = busSelected >= 0 && busSelected < int(kCoachBonus.size()) ? kCoachBonus[std::size_t(busSelected)] : 0.0f;
    // Floored before the multiplication, so 12.7 seconds give 120 and -0.5 gives -10.
    const std::int64_t time = std::int64_t(std::floor(timer)) * 10;
    return m + band + floorProduct(m, coach) + time;
}

std::string checkInvariants(const GameSnapshot& before, const GameSnapshot& now, const eng::Engine& engine,
                            std::string* cashReason) {
    if (!now.hasScene) return "no active scene";
    const auto& list = engine.buildList();
    if (now.buildIndex < 0 || now.buildIndex >= int(list.size()) ||
        list[std::size_t(now.buildIndex)].name != now.sceneName)
        return "the active scene \"" + now.sceneName + "\" (build index " + std::to_string(now.buildIndex) +
               ") is not the build list's";
    if (now.cash < 0) return "CurrentCash is negative: " + std::to_string(now.cash);
    const std::string reason = explainCash(before, now);
    // An unexplained move sets cashReason to an empty string; only an unchanged balance leaves it
    // alone.
    if (cashReason && reason != "unchanged") *cashReason = reason;
    if (reason.empty())
        return "CurrentCash went from " + std::to_string(before.cash) + " to " + std::to_string(now.cash) +
               " in scene " + scene(before) + " -> " + scene(now) + " without a grant, purchase, payout or reward";
    if (now.levels < 0 || now.levels > 15) return "Levels is " + std::to_string(now.levels) + ", outside 0-15";
    if (now.busSelected < 0 || now.busSelected >= game::kBusCount)
        return "BusSelected is " + std::to_string(now.busSelected) + ", outside 0-" + std::to_string(game::kBusCount - 1);
    for (std::size_t b = 0; b < now.bus.size(); ++b)
        if (now.bus[b] != 0 && now.bus[b] != 1)
            return keys::Bus(int(b)) + " is " + std::to_string(now.bus[b]) + ", neither 0 nor 1";
    // Written as a negated range so that NaN fails as well.
    if (!(now.satisfaction >= 0.0f && now.satisfaction <= 120.0f))
        return "passengersSatisfactionInt is " + std::to_string(now.satisfaction) + ", outside 0-120";
    if (now.timeScale != 0.0 && now.timeScale != 1.0)
        return "the time scale is " + std::to_string(now.timeScale) + ", neither 0 nor 1";
    return {};
}

}  // namespace app::monkey
