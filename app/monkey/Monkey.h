#pragma once

// Seeded random play: taps, presses, drags, keys and ad outcomes at whatever
// the screen offers, forced scene loads and relaunches, with the game's
// invariants checked after every frame. The same seed and event count
// replay the same run exactly.

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "app/GameSession.h"

namespace app::monkey {

using Rng = std::mt19937_64;

// What an ad does when the monkey lets one play out: watched to the end,
// closed or skipped, networks filling or not. Replace it to drive other ad
// back-ends; the default plays the simulated networks' ad screen.
using AdOutcome = std::function<std::string(eng::Engine&, Rng&)>;
std::string simulatedAdOutcome(eng::Engine& engine, Rng& rng);

// The simulated ad networks from the session's ad settings and the ad
// manager, as the splash scene makes it, when the launch has none yet.
void prepareAdNetworks(eng::Engine& engine);
// Lets the networks' own threads hand over what they posted, so the next
// frame sees it whatever the timing: a seed replays exactly.
void settleAdNetworks(eng::Engine& engine);

// How a level ends when the monkey ends it (it does not drive the bus to
// the stops): cleared with some satisfaction and time left, or out of
// time, through the game-wide flags the level controller watches.
using LevelOutcome = std::function<std::string(eng::Engine&, Rng&)>;
std::string flagLevelOutcome(eng::Engine& engine, Rng& rng);

struct MonkeyConfig {
    std::uint64_t seed = 1;
    long events = 10000;
    SessionConfig session;           // each launch's (the data folder is kept across relaunches)
    AdOutcome adOutcome = simulatedAdOutcome;
    bool adNetworks = true;          // prepareAdNetworks at each launch
    LevelOutcome levelOutcome = flagLevelOutcome;
    bool trace = false;              // print every event as it is sent
};

// Plays the run. Prints a summary, or on the first broken invariant the seed,
// the event and what broke, and how to replay it. Returns 0 when every
// frame held, 1 otherwise.
int runMonkey(const MonkeyConfig& config, std::ostream& out);

}  // namespace app::monkey
