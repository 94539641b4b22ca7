/*
 * Turns the level's buttons and pedals into calls on the selected bus. start() takes the bus's
 * lamp objects by child position, shows the bus and aims the camera at it. The handlers then keep
 * engineStart, the lamp flags and GameConstantLocal::Race (1 forward, -1 reverse) in step with
 * what is shown. A race press needs the engine on and reaches the bus's VehicleStandardInput
 * through a routine, in the direction Race gives. The indicators run as chains of routines, each
 * blink starting the next while its status flag holds.
 */
#include "game/driving/VehicleManagerLocal.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/KeyStore.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/navigation/SceneFlow.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game {

namespace {
void show(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
void play(eng::AudioSource* s) {
    if (s) s->play();
}
eng::GameObject* childOf(eng::GameObject* o, std::size_t i) { return o ? o->child(i) : nullptr; }
}  // namespace

eng::GameObject* VehicleManagerLocal::bus() {
    const int index = engine().store().getInt(keys::BusSelected);
    eng::GameObject* b = index >= 0 ? gameObject().child(std::size_t(index)) : nullptr;
    // The handlers come through here on each press, so a bad index is logged again only when it
    // differs from the last one reported.
    if (!b && reportedIndex_ != index) {
        reportedIndex_ = index;
        engine().log().engine("driving", "\"BusSelected\" is " + std::to_string(index) + " but the bus list has " +
                                             std::to_string(gameObject().childCount()) +
                                             " buses; the driving controls do nothing");
    }
    return b;
}

VehicleStandardInput* VehicleManagerLocal::busInput() {
    eng::GameObject* b = bus();
    return b ? b->getComponent<VehicleStandardInput>() : nullptr;
}

eng::VehicleController* VehicleManagerLocal::busController() {
    eng::GameObject* b = bus();
    return b ? b->getComponent<eng::VehicleController>() : nullptr;
}

eng::EngineAudio* VehicleManagerLocal::busAudio() {
    eng::GameObject* b = bus();
    return b ? b->getComponent<eng::EngineAudio>() : nullptr;
}

void VehicleManagerLocal::start() {
    // raceDown and Race are static and outlive the level's objects; without the resets here a
    // pedal or gear left over from the previous level would carry into this one.
    GameConstantLocal::raceDown = false;
    engineStart = false;
    // Level 1 shows the start-engine prompt at once; elsewhere it appears when the race pedal is
    // pressed with the engine off.
    if (GameConstantLocal::LevelId == 1) show(startEngineAnim, true);
    GameConstantLocal::Race = 1;
    eng::GameObject* b = bus();
    if (!b) return;
    // These positions are a contract with the bus objects: 6 to 8 are single lamps, and 9 groups
    // the indicators, left first. Reordering a bus's children makes the buttons switch the wrong
    // objects.
    headLights = b->child(6);
    brakeLights = b->child(7);
    reverseLights = b->child(8);
    turnLeftIndicatorLights = childOf(b->child(9), 0);
    turnRightIndicatorLights = childOf(b->child(9), 1);
    b->setActive(true);
    if (tarvCam)
        if (auto* cam = tarvCam->getComponent<eng::ChaseCamera>()) cam->target = &b->transform();
}

void VehicleManagerLocal::onClickEngineStartStop() {
    eng::EngineAudio* audio = busAudio();
    // engineStart flips whether or not the bus has an EngineAudio, so a bus without one can still
    // be driven. The audio component is enabled before it is told to play.
    if (!engineStart) {
        engineStart = true;
        show(startEngineAnim, false);
        play(engineStartSound);
        show(EngineImage, true);
        if (audio) {
            audio->setEnabled(true);
            audio->PlayEngineSound();
        }
    } else {
        engineStart = false;
        show(EngineImage, false);
        if (engineStartSound) engineStartSound->stop();
        if (audio) {
            audio->setEnabled(false);
            audio->StopEngineSound();
        }
    }
}

void VehicleManagerLocal::onRaceDown() {
    // With the engine off the press only brings up the prompt; raceDown and the bus's input are
    // left untouched.
    if (!engineStart) {
        show(startEngineAnim, true);
        return;
    }
    GameConstantLocal::raceDown = true;
    VehicleStandardInput* in = busInput();
    if (GameConstantLocal::Race == 1) {
        // onRaceUp() leaves the bus braking, so each press has to let that brake go before it
        // drives.
        if (in) in->onBrakeUp();
        startRoutine(FwdDown(0));
    } else if (GameConstantLocal::Race == -1) {
        if (in) in->onBrakeUp();
        startRoutine(RvrseDown(0));
    }
}

void VehicleManagerLocal::onRaceUp() {
    GameConstantLocal::raceDown = false;
    // Calls the bus's input directly, not this class's onBrakeDown(): the bus slows when the pedal
    // is let go, but the brake lights stay off and maxBrakeForce keeps its value.
    if (VehicleStandardInput* in = busInput()) in->onBrakeDown();
    // Both directions are released whatever Race says, because the lever may have moved while the
    // pedal was held and the press may belong to the other direction.
    startRoutine(RvrsUup(0));
    startRoutine(FwdUp(0));
}

void VehicleManagerLocal::onBrakeDown() {
    show(brakeLights, true);
    // The brake pedal raises the limit to 300000 and onBrakeUp() sets it to 800, so the braking
    // that follows a released race pedal is far weaker than the pedal's own.
    if (eng::VehicleController* vc = busController()) vc->maxBrakeForce = 300000.0f;
    if (VehicleStandardInput* in = busInput()) in->onBrakeDown();
}

void VehicleManagerLocal::onBrakeUp() {
    show(brakeLights, false);
    if (VehicleStandardInput* in = busInput()) in->onBrakeUp();
    if (eng::VehicleController* vc = busController()) vc->maxBrakeForce = 800.0f;
}

void VehicleManagerLocal::Motion() {
    auto* animator = gear ? gear->getComponent<eng::Animator>() : nullptr;
    // Flips the gear together with its lamp, lever look and animation. Nothing is sent to the bus
    // here; onRaceDown() reads Race at the next press. A value other than 1 goes to forward.
    if (GameConstantLocal::Race == 1) {
        GameConstantLocal::Race = -1;
        show(reverseLights, true);
        show(childOf(gear, 1), true);
        show(childOf(gear, 0), false);
        if (animator) animator->setBool("GearUp", false);
    } else {
        GameConstantLocal::Race = 1;
        show(reverseLights, false);
        show(childOf(gear, 0), true);
        show(childOf(gear, 1), false);
        if (animator) animator->setBool("GearUp", true);
    }
}

void VehicleManagerLocal::onClickHeadLights() {
    // Uses the flag before it flips; with the two lines swapped the lamp would show the opposite
    // of headLightsStatus.
    show(headLights, !headLightsStatus);
    headLightsStatus = !headLightsStatus;
}

void VehicleManagerLocal::onClickTurnLeftIndicator() {
    play(indicator);
    // Only one side may signal. Clearing the right flag is enough to end its chain: the pending
    // routine wakes, finds the flag false and starts no further one.
    show(turnRightIndicatorLights, false);
    turnRightIndicatorLightsStatus = false;
    if (!turnLeftIndicatorLightsStatus) {
        show(turnLeftIndicatorLights, true);
        turnLeftIndicatorLightsStatus = true;
        // Switched on at 0 s, off at 0.3 s and on again at 0.5 s, the first routine would wake at
        // 1.0 s, find the flag true and blink on beside the new one due at 1.5 s.
        leftBlink_.stop();
        leftBlink_ = startRoutine(TurnLeftIndicator(1.0f));
    } else {
        show(turnLeftIndicatorLights, false);
        turnLeftIndicatorLightsStatus = false;
    }
}

// Mirrors the left side; a change to the exclusion or the restart has to be made in both.
void VehicleManagerLocal::onClickTurnRightIndicator() {
    play(indicator);
    show(turnLeftIndicatorLights, false);
    turnLeftIndicatorLightsStatus = false;
    if (!turnRightIndicatorLightsStatus) {
        show(turnRightIndicatorLights, true);
        turnRightIndicatorLightsStatus = true;
        rightBlink_.stop();
        rightBlink_ = startRoutine(TurnRightIndicator(1.0f));
    } else {
        show(turnRightIndicatorLights, false);
        turnRightIndicatorLightsStatus = false;
    }
}

// These four pass straight to the routines: no engine or gear check, and raceDown and the brake
// stay as they are.
void VehicleManagerLocal::ForwardDown() { startRoutine(FwdDown(0)); }
void VehicleManagerLocal::ForwardUp() { startRoutine(FwdUp(0)); }
void VehicleManagerLocal::onReversDown() { startRoutine(RvrseDown(0)); }
void VehicleManagerLocal::onReverseup() { startRoutine(RvrsUup(0)); }

void VehicleManagerLocal::SelectLevel() { LoadSceneByIndex(engine(), 0); }
void VehicleManagerLocal::LoadCurrentScene() { LoadSceneByIndex(engine(), ActiveBuildIndex(engine())); }
// Fades to the GameOver scene, not to the next build index.
void VehicleManagerLocal::LoadNextScene() { FadeToScene(engine(), scenes::GameOver); }

eng::Routine VehicleManagerLocal::FwdDown(float w) {
    co_await eng::wait(w);
    // The bus is looked up after the wait, so the call goes to the one selected by then.
    if (VehicleStandardInput* in = busInput()) in->onForwardDown();
}

eng::Routine VehicleManagerLocal::FwdUp(float w) {
    co_await eng::wait(w);
    if (VehicleStandardInput* in = busInput()) in->onForwardUp();
}

eng::Routine VehicleManagerLocal::RvrseDown(float w) {
    co_await eng::wait(w);
    if (VehicleStandardInput* in = busInput()) in->onReverseDown();
}

eng::Routine VehicleManagerLocal::RvrsUup(float w) {
    co_await eng::wait(w);
    if (VehicleStandardInput* in = busInput()) in->onReverseup();
}

// The first wait is 1.0 s and later ones 0.8 s: lit at 0, dark at 1.0, lit at 1.8, dark at 2.6.
eng::Routine VehicleManagerLocal::TurnLeftIndicator(float w) {
    co_await eng::wait(w);
    if (turnLeftIndicatorLightsStatus) {
        play(indicator);
        // Only the lamp object flips. The status flag stays true through the dark phases, which
        // lets LampButtons tell a blink from an indicator that is off.
        if (turnLeftIndicatorLights) turnLeftIndicatorLights->setActive(!turnLeftIndicatorLights->activeSelf());
        leftBlink_ = startRoutine(TurnLeftIndicator(0.8f));
    }
}

eng::Routine VehicleManagerLocal::TurnRightIndicator(float w) {
    co_await eng::wait(w);
    if (turnRightIndicatorLightsStatus) {
        play(indicator);
        if (turnRightIndicatorLights) turnRightIndicatorLights->setActive(!turnRightIndicatorLights->activeSelf());
        rightBlink_ = startRoutine(TurnRightIndicator(0.8f));
    }
}

void VehicleManagerLocal::describe(eng::Describer& d) {
    d.field("startEngineAnim", startEngineAnim);
    d.field("engineStartSound", engineStartSound);
    d.field("gear", gear);
    d.field("EngineImage", EngineImage);
    d.field("engineStart", engineStart);
    d.field("tarvCam", tarvCam);
    d.field("headLights", headLights);
    d.field("headLightsStatus", headLightsStatus);
    d.field("brakeLights", brakeLights);
    d.field("reverseLights", reverseLights);
    d.field("turnLeftIndicatorLights", turnLeftIndicatorLights);
    d.field("turnLeftIndicatorLightsStatus", turnLeftIndicatorLightsStatus);
    d.field("turnRightIndicatorLights", turnRightIndicatorLights);
    d.field("turnRightIndicatorLightsStatus", turnRightIndicatorLightsStatus);
    d.field("indicator", indicator);
    // The operations call the same handlers, so their checks hold here too: onRaceDown with the
    // engine off only shows the prompt.
    d.op("onClickEngineStartStop", [this] { onClickEngineStartStop(); });
    d.op("onRaceDown", [this] { onRaceDown(); });
    d.op("onRaceUp", [this] { onRaceUp(); });
    d.op("onBrakeDown", [this] { onBrakeDown(); });
    d.op("onBrakeUp", [this] { onBrakeUp(); });
    d.op("Motion", [this] { Motion(); });
    d.op("onClickHeadLights", [this] { onClickHeadLights(); });
    d.op("onClickTurnLeftIndicator", [this] { onClickTurnLeftIndicator(); });
    d.op("onClickTurnRightIndicator", [this] { onClickTurnRightIndicator(); });
    d.op("ForwardDown", [this] { ForwardDown(); });
    d.op("ForwardUp", [this] { ForwardUp(); });
    d.op("onReversDown", [this] { onReversDown(); });
    d.op("onReverseup", [this] { onReverseup(); });
    d.op("SelectLevel", [this] { SelectLevel(); });
    d.op("LoadCurrentScene", [this] { LoadCurrentScene(); });
    d.op("LoadNextScene", [this] { LoadNextScene(); });
}

}  // namespace game
