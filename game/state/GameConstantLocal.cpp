/*
 * Holds two hand-written lists over the same static members: one exposes each by name, the other
 * puts each back to its starting value. A new member needs a line in both, and a changed default
 * has to be changed here as well as in its initialiser.
 */
#include "game/state/GameConstantLocal.h"

namespace game {

void GameConstantLocal::describe(eng::Describer& d) {
    d.field("LevelId", LevelId);
    d.field("timer", timer);
    d.field("isEnd", isEnd);
    d.field("timesup", timesup);
    d.field("LevelCleared", LevelCleared);
    d.field("passengerSatisfactionCheck", passengerSatisfactionCheck);
    d.field("passengersSatisfactionInt", passengersSatisfactionInt);
    d.field("raceDown", raceDown);
    d.field("Race", Race);
    d.field("showLocalAd", showLocalAd);
    d.field("localAdId", localAdId);
    d.field("gameOver", gameOver);
    d.field("playerStopping", playerStopping);
    // A different member from timesup above; the names differ only in case.
    d.field("timesUp", timesUp);
    d.field("crashed", crashed);
    d.field("crashes", crashes);
    d.field("life", life);
    d.field("parkingPosition", parkingPosition);
    d.field("spawnMovingCars", spawnMovingCars);
    d.field("gameMode", gameMode);
    d.field("repair", repair);
}

// A member left out here would carry its value from one game into the next in the same process.
void GameConstantLocal::resetToDefaults() {
    LevelId = 3;
    timer = 0.0f;
    isEnd = false;
    timesup = false;
    LevelCleared = false;
    passengerSatisfactionCheck = false;
    passengersSatisfactionInt = 0.0f;
    raceDown = false;
    Race = 1;
    showLocalAd = false;
    localAdId = "com.vorngames.depot.shuttle.android";
    gameOver = false;
    playerStopping = false;
    timesUp = false;
    crashed = false;
    crashes = 0;
    life = 0;
    parkingPosition = -1;
    spawnMovingCars = 1;
    gameMode.clear();
    repair = false;
}

}  // namespace game
