#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace eng {

class AudioSource;
class VehicleController;

// The engine's sound and a simulated drivetrain for the dashboard: an
// automatic gearbox chosen from the road speed (0 standing, 1.. forward,
// -1 reverse) and an engine speed from idle to maxRpm. Disabled (engine
// off), it stands still and keeps its last readouts. The sound's pitch
// follows the engine speed, its loudness the engine speed and the load.
class EngineAudio : public Behaviour {
public:
    std::string_view className() const override { return "EngineAudio"; }

    AudioSource* engineSound = nullptr;
    int gear = 0;
    float rpm = 0.0f;
    float maxRpm = 2200.0f;   // rev/min
    float idleRpm = 650.0f;   // rev/min
    // Road speed at maxRpm in each forward gear, lowest first (m/s).
    std::vector<float> gearTopSpeeds{2.5f, 5.0f, 8.5f, 13.0f, 19.0f, 27.0f};
    float reverseTopSpeed = 5.0f;  // m/s at maxRpm in reverse
    float rpmResponse = 6.0f;      // 1/s: how fast the engine speed follows
    float minPitch = 0.7f;         // at idle
    float maxPitch = 1.6f;         // at maxRpm
    float minVolume = 0.4f;        // idling
    float maxVolume = 0.8f;        // at maxRpm under full throttle

    // Play and stop the engine sound source; nothing else.
    void PlayEngineSound();
    void StopEngineSound();

    void fixedUpdate() override;
    void describe(Describer& d) override;

private:
    VehicleController* car_ = nullptr;
    bool enabledView_ = false;
    float load_ = 0.0f;  // throttle, smoothed like the engine speed
};

}  // namespace eng
