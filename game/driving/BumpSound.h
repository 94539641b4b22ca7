#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

// On a bus: a thud when it touches something solid (what the passengers
// feel), louder the faster it goes. The stop and fuel zones are not solid.
class BumpSound : public eng::Behaviour {
public:
    std::string_view className() const override { return "BumpSound"; }
    eng::AudioSource* sound = nullptr;
    float fullSpeed = 8.0f;    // m/s at which the thud is at its loudest
    float quietest = 0.25f;    // a brush at walking pace
    float gapSeconds = 0.3f;   // one thud per knock, not one per collider touched

    void onTriggerEnter(eng::Collider& other) override;
    void describe(eng::Describer& d) override;

private:
    double lastAt_ = -1e9;
};

}  // namespace game
