/*
 * Turns the bus's stay in a pick-up, drop-off or fuel zone into a filling bar, and then into the
 * cut-scene or refuelling that completes the objective. onTriggerEnter() counts zone entries, and
 * the second one starts a routine that adds one step to the bar and restarts itself until the bar
 * is full. fill_ holds the current run, so that leaving the zone can stop it. At the end
 * updateCount() moves the objectives on and the bus is released. The same entry handler takes
 * passenger satisfaction for bumps, limited by a cool-down.
 */
#include "game/level/BusColliderController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/paths/PathMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "game/content/ModelMotion.h"
#include "game/level/FillBar.h"
#include "game/level/GamePlay.h"
#include "game/level/PassengersAi.h"
#include "game/level/StopShots.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"

namespace game {

namespace {
using G = GameConstantLocal;

constexpr int kHudHidden = 11;  // canvas children 0..10 go during a cut-scene

// This helper and the ones below do nothing on null, so a sequence still runs when a bar, camera
// or marker is absent.
void setActive(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
void enable(eng::Camera* c, bool on) {
    if (c) c->setEnabled(on);
}
eng::Camera* cameraOn(eng::GameObject* o) { return o ? o->getComponent<eng::Camera>() : nullptr; }
void setFill(eng::GameObject* bar, float v) {
    if (eng::ui::Image* img = fillImageOf(bar)) img->fillAmount = v;
}
}  // namespace

bool BusColliderController::isZoneTag(const std::string& tag) {
    return tag == zonetag::Pick || tag == zonetag::Drop || tag == zonetag::Gas;
}

void BusColliderController::start() {
    gamePlayScript = engine().findObjectOfType<GamePlay>();
    if (gamePlayScript) {
        screenFader = gamePlayScript->screenFader;
        gasFillingBar = gamePlayScript->gasFillingBar;
        busStopBar = gamePlayScript->busStopBar;
        targetObjectiveScript = gamePlayScript->targetObjectiveScript;
    }
    setActive(gasFillingBar, false);
    setActive(busStopBar, false);
    // The first bump counts at once; the cool-down begins only after it.
    checker = true;
}

// The first entry only shows the bar; the second starts the routine. The count stops at 2 and
// before < 2 lets the start happen once: 0 to 1 shows, 1 to 2 starts, and a further entry stays at
// 2 and starts nothing.
void BusColliderController::zoneEntered(eng::Collider& c, eng::GameObject* bar,
                                        eng::Routine (BusColliderController::*routine)(float)) {
    const int before = busEnter;
    if (busEnter < 2) ++busEnter;
    setActive(bar, true);
    if (busEnter == 2 && before < 2) {
        // The stop or station is the grandparent of the zone's collider; the routines find its
        // parts by child index.
        eng::GameObject* parent = c.gameObject().parent();
        passengerPickMain = parent ? parent->parent() : nullptr;
        fill_ = startRoutine((this->*routine)(0.00001f));
    }
}

void BusColliderController::onTriggerEnter(eng::Collider& c) {
    const std::string& tag = c.gameObject().tag();
    if (tag == zonetag::Pick) zoneEntered(c, busStopBar, &BusColliderController::PassengersPickBarWaiter);
    if (tag == zonetag::Drop) zoneEntered(c, busStopBar, &BusColliderController::PassengersDropBarWaiter);
    if (tag == zonetag::Gas) zoneEntered(c, gasFillingBar, &BusColliderController::GasFillBarWaiter);

    // stopCutScene() turns this check on at a pick-up. checker stays false until checkerWaiter()
    // ends, so several entries within one cool-down cost 5 only once.
    if (tag != "Untagged" && checker && G::passengerSatisfactionCheck) {
        checker = false;
        if (G::passengersSatisfactionInt > 0) G::passengersSatisfactionInt -= 5;
        startRoutine(checkerWaiter(coolDown));
    }
}

void BusColliderController::onTriggerExit(eng::Collider& c) {
    if (!isZoneTag(c.gameObject().tag())) return;
    // The routines reset busEnter to 0 while the bus may still stand in the zone; without this
    // guard the two exits that follow would leave it at -2.
    if (busEnter > 0) --busEnter;
    // Leaving ends the zone's fill (and what it led to); a running
    // cool-down goes on, so bumps do not become free.
    fill_.stop();
    // A stopped routine can no longer undo its own changes, so the camera, nozzle and kinematic
    // state are put back here.
    endFuelShot();
    setKinematic(false);
}

eng::Routine BusColliderController::checkerWaiter(float w) {
    co_await eng::wait(w);
    checker = true;
}

// Returns true only on a call that finds the bar already full. With a fillStep of 0.25, four calls
// fill it from empty and return false, and the fifth returns true. A bar without a fill image
// counts as full, so the sequence goes on instead of waiting forever.
bool BusColliderController::barFull(eng::GameObject* bar) {
    eng::ui::Image* img = fillImageOf(bar);
    if (!img || img->fillAmount >= 1.0f) return true;
    img->fillAmount = std::min(1.0f, img->fillAmount + fillStep);
    return false;
}

void BusColliderController::setKinematic(bool on) {
    if (!Bus) return;
    if (auto* rb = Bus->getComponent<eng::RigidBody>()) {
        // Stopped before the switch, so that the bus does not carry its old speed into the moment
        // it is released.
        if (on) rb->stop();
        rb->setIsKinematic(on);
    }
}

void BusColliderController::showHud(bool on) {
    if (!canvas) return;
    for (int i = 0; i < kHudHidden; ++i) setActive(canvas->child(std::size_t(i)), on);
}

// Needs Bus to be set, as it is dereferenced unchecked; the door is optional.
BusGeometry BusColliderController::geometry() const {
    return busGeometry(*Bus, doorAnim ? &doorAnim->gameObject() : nullptr);
}

void BusColliderController::frame(eng::Camera* camera, const Shot& shot) {
    if (camera && Bus) frameShot(*camera, Bus->scene().system<eng::PhysicsWorld>(), shot);
}

// While the bar fills at the pump: the nozzle goes into the bus, seen from
// the pump's side, until the fade (or the bus leaving) ends it.
void BusColliderController::startFuelShot(eng::GameObject* station) {
    if (fuelShot_ || !station || !Bus) return;
    // Above a speed of 1, forwards or backwards, the shot is put off. GasFillBarWaiter() calls
    // again at every fill step, so it begins once the bus has slowed.
    if (auto* vc = Bus->getComponent<eng::VehicleController>(); vc && std::abs(vc->forwardSpeed()) > 1.0f) return;
    fuelShot_ = station;
    const BusGeometry g = geometry();
    const eng::vec3 filler = Bus->transform().transformPoint(fillerPoint(g));
    eng::vec3 pump = filler + Bus->transform().rotation() * eng::vec3(2, 0.2f, 0);
    if (eng::GameObject* n = station->child(5))
        if (auto* nozzle = n->getComponent<models::FuelNozzle>()) {
            nozzle->reach(filler);
            pump = nozzle->pump();
        }
    eng::Camera* cam = cameraOn(station->child(1));
    frame(cam, fuelShot(*Bus, g, filler, pump));
    enable(cam, true);
    setActive(station->child(2), false);  // the marker: a driving aid
}

// Does nothing when no shot is running, so the routine and onTriggerExit() can both call it.
// Clearing fuelShot_ lets the next visit start a new shot.
void BusColliderController::endFuelShot() {
    if (!fuelShot_) return;
    enable(cameraOn(fuelShot_->child(1)), false);
    setActive(fuelShot_->child(2), true);
    if (eng::GameObject* n = fuelShot_->child(5))
        if (auto* nozzle = n->getComponent<models::FuelNozzle>()) nozzle->putBack();
    fuelShot_ = nullptr;
}

void BusColliderController::fade() {
    if (screenFader) screenFader->myScreenFadeerFunction();
}

eng::Routine BusColliderController::PassengersPickBarWaiter(float w) { return stopCutScene(w, true); }
eng::Routine BusColliderController::PassengersDropBarWaiter(float w) { return stopCutScene(w, false); }

// Pick-up and drop-off share the fill, the first fade and the door; then
// passengers board along the bus's path, or alight and walk their own.
eng::Routine BusColliderController::stopCutScene(float w, bool pickUp) {
    co_await eng::wait(w);
    if (!barFull(busStopBar)) {
        // Each run adds one step and hands over to a fresh routine kept in fill_, so that an exit
        // stops whichever run is current.
        fill_ = startRoutine(stopCutScene(w, pickUp));
        co_return;
    }
    // Kept in a local because zoneEntered() may point passengerPickMain elsewhere during the
    // waits. Child 0 is the passenger group, 1 the stop's camera and 2 the part hidden for the
    // scene.
    eng::GameObject* stop = passengerPickMain;
    eng::GameObject* group = stop->child(0);
    fade();
    setKinematic(true);
    // Gives the fade time to run before the HUD and camera change; the later fades are followed by
    // the same wait.
    co_await eng::wait(1.2f);
    showHud(false);
    setActive(stop->child(2), false);
    setActive(busStopBar, false);
    // Measured once the bus is held still, then reused for the door, boarding and alighting shots.
    const BusGeometry g = geometry();
    frame(busDoorCam, doorShot(*Bus, g, pickUp ? group : nullptr));
    enable(busDoorCam, true);
    co_await eng::wait(1.2f);
    if (doorAnim) doorAnim->setBool("DoorOpen", true);
    co_await eng::wait(1.5f);
    fade();
    co_await eng::wait(1.2f);
    // Whichever camera is chosen, the single disable near the end turns it off.
    eng::Camera* view = pickUp ? busPassengersViewCam : cameraOn(stop->child(1));
    if (pickUp) {
        enable(busDoorCam, false);
        G::passengerSatisfactionCheck = true;
        frame(view, boardingShot(*Bus, g, group));
        enable(view, true);
        for (auto& p : group->children()) {
            auto* mover = p->getComponent<eng::PathMover>();
            // The path has to be in place before startMoving(); alighting passengers keep the
            // paths they already have.
            if (mover) mover->setPath(waypoint);
            if (auto* ai = p->getComponent<PassengersAi>(); ai && ai->anim) ai->anim->setBool("Walk", true);
            if (mover) mover->startMoving();
        }
    } else {
        // They come out of this bus's own door, wherever it stopped.
        stageAlighting(*group, *Bus, g);
        setActive(group, true);
        co_await eng::wait(0.1f);
        for (auto& p : group->children()) {
            p->setActive(true);
            if (auto* ai = p->getComponent<PassengersAi>(); ai && ai->anim) ai->anim->setTrigger("Walk");
            if (auto* mover = p->getComponent<eng::PathMover>()) mover->startMoving();
        }
        co_await eng::wait(0.1f);
        enable(busDoorCam, false);
        frame(view, alightingShot(*Bus, g, group));
        enable(view, true);
    }
    // The bar and the count are cleared together, so the next stop fills from empty and needs two
    // entries of its own.
    setFill(busStopBar, 0.0f);
    busEnter = 0;
    co_await eng::wait(3.0f);
    fade();
    co_await eng::wait(1.2f);
    showHud(true);
    enable(view, false);
    if (targetObjectiveScript) targetObjectiveScript->updateCount();
    if (doorAnim) doorAnim->setBool("DoorOpen", false);
    setKinematic(false);
    setActive(group, false);
}

eng::Routine BusColliderController::GasFillBarWaiter(float w) {
    co_await eng::wait(w);
    // Asked for on every step, since the bus may still be rolling on the first ones; once a shot
    // runs, the call returns at once.
    startFuelShot(passengerPickMain);
    if (!barFull(gasFillingBar)) {
        fill_ = startRoutine(GasFillBarWaiter(w));
        co_return;
    }
    eng::GameObject* station = passengerPickMain;
    fade();
    setKinematic(true);
    co_await eng::wait(1.2f);
    // Comes before the station is switched off below, and while fuelShot_ still leads to the
    // camera, marker and nozzle that have to be put back.
    endFuelShot();
    setActive(gasFillingBar, false);
    setFill(gasFillingBar, 0.0f);
    busEnter = 0;
    if (targetObjectiveScript) targetObjectiveScript->updateCount();
    setKinematic(false);
    setActive(station, false);
}

void BusColliderController::describe(eng::Describer& d) {
    d.field("busEnter", busEnter);
    d.field("Bus", Bus);
    d.field("doorAnim", doorAnim);
    d.field("busDoorCam", busDoorCam);
    d.field("busPassengersViewCam", busPassengersViewCam);
    d.field("waypoint", waypoint);
    d.field("busStopBar", busStopBar);
    d.field("gasFillingBar", gasFillingBar);
    d.field("gamePlayScript", gamePlayScript);
    d.field("screenFader", screenFader);
    d.field("passengerPickMain", passengerPickMain);
    d.field("checker", checker);
    d.field("targetObjectiveScript", targetObjectiveScript);
    d.field("canvas", canvas);
    d.field("coolDown", coolDown);
}

}  // namespace game
