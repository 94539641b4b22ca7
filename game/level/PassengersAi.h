#pragma once

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"

namespace game {

// Picks a passenger figure's first animation. The figure's animator is on
// the object's child 0.
class PassengersAi : public eng::Behaviour {
public:
    std::string_view className() const override { return "PassengersAi"; }

    eng::Animator* anim = nullptr;
    bool startIdle = false;
    bool startGreet = false;
    bool startSit = false;
    bool startThinking = false;
    bool startWalking = false;

    void awake() override;
    void start() override { StartingAnim(); }
    void StartingAnim();

    void describe(eng::Describer& d) override;
};

}  // namespace game
