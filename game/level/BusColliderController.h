#pragma once

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/paths/WaypointPath.h"
#include "engine/render/Camera.h"
#include "game/level/BusGeometry.h"
#include "game/navigation/DefaultScreenFader.h"

namespace game {

class GamePlay;
class TargetObjectives;
struct Shot;

namespace zonetag {
inline constexpr const char* Pick = "PassengersPick";
inline constexpr const char* Drop = "PassengersDrop";
inline constexpr const char* Gas = "FillGas";
}  // namespace zonetag

// On the player's bus. Counts the bus's entries into the current
// objective's trigger zones; standing in both zones of a bay fills the HUD
// bar, then plays the pick-up, drop-off or refuelling cut-scene behind
// black fades and completes the objective. Once passengers are aboard,
// every bump into a tagged collider costs satisfaction, at most once per
// cool-down.
//
// Two deliberate departures from the plain rule:
// - Leaving a zone stops the fill and the cut-scene but not the contact
//   cool-down: cancelling that would leave `checker` false and make every
//   later bump free for the rest of the level. The cool-down carries on
//   for the time it had left.
// - Only the entry that brings `busEnter` to 2 starts a routine; a further
//   entry while one runs would run a second cut-scene beside it and
//   complete two objectives at once.
//
// Beyond the timeline: each cut-scene camera is posed as it is switched on
// (StopShots), the alighting passengers start inside this bus behind its
// door, and while the fuel bar fills the station's camera (its child 1)
// watches the nozzle go into the bus; the fade's black hands back to the
// chase camera (leaving the zone does at once).
class BusColliderController : public eng::Behaviour {
public:
    std::string_view className() const override { return "BusColliderController"; }

    int busEnter = 0;
    eng::GameObject* Bus = nullptr;
    eng::Animator* doorAnim = nullptr;
    eng::Camera* busDoorCam = nullptr;
    eng::Camera* busPassengersViewCam = nullptr;
    eng::WaypointPath* waypoint = nullptr;
    eng::GameObject* busStopBar = nullptr;
    eng::GameObject* gasFillingBar = nullptr;
    GamePlay* gamePlayScript = nullptr;
    DefaultScreenFader* screenFader = nullptr;
    eng::GameObject* passengerPickMain = nullptr;
    bool checker = true;
    TargetObjectives* targetObjectiveScript = nullptr;
    eng::GameObject* canvas = nullptr;

    float coolDown = 2.0f;  // s between costly contacts
    float fillStep = 0.01f;  // bar fill added per frame in a zone

    void start() override;
    void onTriggerEnter(eng::Collider& c) override;
    void onTriggerExit(eng::Collider& c) override;

    eng::Routine PassengersPickBarWaiter(float w);
    eng::Routine PassengersDropBarWaiter(float w);
    eng::Routine GasFillBarWaiter(float w);
    eng::Routine checkerWaiter(float w);

    void describe(eng::Describer& d) override;

    static bool isZoneTag(const std::string& tag);

private:
    // One step of a fill chain: true when the bar is full and the
    // cut-scene may go on; otherwise the bar grew and the chain went on.
    bool barFull(eng::GameObject* bar);
    eng::Routine stopCutScene(float w, bool pickUp);
    void zoneEntered(eng::Collider& c, eng::GameObject* bar, eng::Routine (BusColliderController::*routine)(float));
    void setKinematic(bool on);
    void showHud(bool on);
    void fade();
    // The cut-scene cameras are posed as their shots begin, from this bus's
    // geometry and the place's (game/level/StopShots.h).
    BusGeometry geometry() const;
    void frame(eng::Camera* camera, const Shot& shot);
    void startFuelShot(eng::GameObject* station);
    void endFuelShot();

    eng::RoutineHandle fill_;  // the zone's fill chain, then its cut-scene
    eng::GameObject* fuelShot_ = nullptr;  // the station whose camera is on
};

}  // namespace game
