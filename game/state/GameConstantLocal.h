#pragma once

#include <string>

#include "engine/core/Describe.h"

namespace game {

// Game-wide state shared by every script and scene: process-wide, lost when
// the game ends, never reset by a scene change. Scripts read and write the
// members directly and poll the flags.
struct GameConstantLocal {
    static inline int LevelId = 3;                  // the level being played, from 1
    static inline float timer = 0.0f;               // seconds left on the countdown
    static inline bool isEnd = false;               // the level is not running
    static inline bool timesup = false;             // the countdown ran out
    static inline bool LevelCleared = false;        // every objective is done
    static inline bool passengerSatisfactionCheck = false;  // the meter is live
    static inline float passengersSatisfactionInt = 0.0f;   // 120 at a level's start
    static inline bool raceDown = false;            // race pedal held with the engine on
    static inline int Race = 1;                     // gear direction: 1 forward, -1 reverse
    static inline bool showLocalAd = false;         // the house ad may replace an interstitial
    static inline std::string localAdId = "com.vorngames.depot.shuttle.android";

    // Declared for the game's other modes; nothing reads or writes them.
    static inline bool gameOver = false;
    static inline bool playerStopping = false;
    static inline bool timesUp = false;
    static inline bool crashed = false;
    static inline int crashes = 0;
    static inline int life = 0;
    static inline int parkingPosition = -1;
    static inline int spawnMovingCars = 1;
    static inline std::string gameMode;             // null in the original data: empty here
    // A repair request to a vehicle damage component; nothing sets it.
    static inline bool repair = false;

    static void describe(eng::Describer& d);
    // Back to the defaults of a fresh start (tests run many games in one process).
    static void resetToDefaults();
};

}  // namespace game
