/*
 * Works out a gear and an engine speed from the car's road speed and throttle, and sets a sound's
 * pitch and volume from them. A fixed step picks the gear, derives a target for it, eases rpm and
 * load_ toward their targets and then updates the sound. Without a VehicleController on the same
 * object, speed and throttle count as 0 and the engine idles.
 */
#include "engine/physics/EngineAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"

namespace eng {

void EngineAudio::PlayEngineSound() {
    if (engineSound) engineSound->play();
}

void EngineAudio::StopEngineSound() {
    if (engineSound) engineSound->stop();
}

void EngineAudio::fixedUpdate() {
    if (!car_) car_ = gameObject().getComponent<VehicleController>();
    const float v = car_ ? car_->forwardSpeed() : 0.0f;
    const float th = car_ ? std::clamp(car_->throttle, -1.0f, 1.0f) : 0.0f;
    const int forwardGears = int(gearTopSpeeds.size());
    // At least 1, so the division by span below holds even if maxRpm is not above idleRpm.
    const float span = std::max(maxRpm - idleRpm, 1.0f);

    // Negative throttle picks reverse just below 0.3 m/s; above that the road speed still chooses
    // a forward gear.
    if (v < -0.3f || (th < 0.0f && v < 0.3f)) {
        gear = -1;
    } else if (std::abs(v) < 0.3f && th <= 0.0f) {
        gear = 0;
    } else if (forwardGears > 0) {
        if (gear < 1) gear = 1;
        // The gap between the two limits keeps the gearbox from hunting. With the default speeds,
        // second gear shifts up above 4.6 m/s (0.92 x 5) and down below 1.5 m/s (0.6 x 2.5).
        auto topOf = [this](int g) { return gearTopSpeeds[std::size_t(g - 1)]; };
        while (gear < forwardGears && v > 0.92f * topOf(gear)) ++gear;
        while (gear > 1 && v < 0.6f * topOf(gear - 1)) --gear;
    }

    float target = idleRpm;
    if (gear < 0) {
        target = idleRpm + span * std::clamp(std::abs(v) / std::max(reverseTopSpeed, 0.1f), 0.0f, 1.0f);
    } else if (gear == 0) {
        target = idleRpm + span * 0.35f * std::abs(th);
    } else if (forwardGears > 0) {
        // In third gear, top speed 8.5, a road speed of 6.8 m/s gives 2200 x 6.8 / 8.5 = 1760
        // rev/min.
        float byRoad = maxRpm * v / std::max(gearTopSpeeds[std::size_t(gear - 1)], 0.1f);
        // Pulling away, the converter lets the engine run ahead of the road.
        float slip = gear == 1 ? idleRpm + span * 0.3f * std::max(th, 0.0f) : idleRpm;
        target = std::clamp(std::max(byRoad, slip), idleRpm, maxRpm);
    }
    const float dt = engine().fixedDeltaTime();
    const float follow = 1.0f - std::exp(-rpmResponse * dt);
    rpm += (target - rpm) * follow;
    load_ += (std::abs(th) - load_) * follow;

    if (engineSound) {
        const float revs = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
        engineSound->pitch = minPitch + (maxPitch - minPitch) * revs;
        // A diesel pulling hard is loud even low in the rev range.
        const float loud = std::clamp(0.6f * revs + 0.4f * load_, 0.0f, 1.0f);
        engineSound->volume = minVolume + (maxVolume - minVolume) * loud;
    }
}

void EngineAudio::describe(Describer& d) {
    // The switch is Component::enabled(); describe() runs at every lookup,
    // so the copy is current when read.
    enabledView_ = enabled();
    FieldRef on(FieldRef::Kind::Bool, &enabledView_);
    on.readOnly = true;
    d.field("enabled", on);
    d.field("engineSound", engineSound);
    FieldRef g(FieldRef::Kind::Int, &gear);
    g.readOnly = true;
    d.field("gear", g);
    FieldRef r(FieldRef::Kind::Float, &rpm);
    r.readOnly = true;
    d.field("rpm", r);
    d.field("maxRpm", maxRpm);
    d.op("PlayEngineSound", [this] { PlayEngineSound(); });
    d.op("StopEngineSound", [this] { StopEngineSound(); });
}

}  // namespace eng
