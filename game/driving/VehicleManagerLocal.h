#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace eng {
class AudioSource;
class GameObject;
class VehicleController;
class EngineAudio;
}  // namespace eng

namespace game {

class VehicleStandardInput;

// The level scene's bus controls. Its object is the parent of every bus
// (child n = bus n); the stored "BusSelected" picks the one driven. It
// serves the engine button, the race and brake pedals, the gear lever, the
// headlights and the indicators; the drive and brake states go to the
// bus's VehicleStandardInput, which hands them to the physics every step.
class VehicleManagerLocal : public eng::Behaviour {
public:
    std::string_view className() const override { return "VehicleManagerLocal"; }

    eng::GameObject* startEngineAnim = nullptr;
    eng::AudioSource* engineStartSound = nullptr;
    eng::GameObject* gear = nullptr;  // child 0 forward look, child 1 reverse; animator "GearUp"
    eng::GameObject* EngineImage = nullptr;
    bool engineStart = false;
    eng::GameObject* tarvCam = nullptr;
    eng::GameObject* headLights = nullptr;
    bool headLightsStatus = false;
    eng::GameObject* brakeLights = nullptr;
    eng::GameObject* reverseLights = nullptr;
    eng::GameObject* turnLeftIndicatorLights = nullptr;
    bool turnLeftIndicatorLightsStatus = false;
    eng::GameObject* turnRightIndicatorLights = nullptr;
    bool turnRightIndicatorLightsStatus = false;
    eng::AudioSource* indicator = nullptr;

    void start() override;

    void onClickEngineStartStop();
    void onRaceDown();
    void onRaceUp();
    void onBrakeDown();
    void onBrakeUp();
    void Motion();
    void onClickHeadLights();
    void onClickTurnLeftIndicator();
    void onClickTurnRightIndicator();
    void ForwardDown();
    void ForwardUp();
    void onReversDown();
    void onReverseup();
    void SelectLevel();
    void LoadCurrentScene();
    void LoadNextScene();

    void describe(eng::Describer& d) override;

    // The selected bus and its components, looked up afresh through the
    // stored key; null (and reported once) when the key names no bus.
    eng::GameObject* bus();
    VehicleStandardInput* busInput();
    eng::VehicleController* busController();
    eng::EngineAudio* busAudio();

private:
    eng::Routine FwdDown(float w);
    eng::Routine FwdUp(float w);
    eng::Routine RvrseDown(float w);
    eng::Routine RvrsUup(float w);
    eng::Routine TurnLeftIndicator(float w);
    eng::Routine TurnRightIndicator(float w);

    int reportedIndex_ = -1000000;
    // Each switch-on starts a blink chain of its own and stops the side's
    // older one: two chains would flip the same lamps, out of step or
    // cancelling each other out (a lamp stuck dark, ticking twice). Each
    // step of a chain starts the next and keeps its handle here.
    eng::RoutineHandle leftBlink_;
    eng::RoutineHandle rightBlink_;
};

}  // namespace game
