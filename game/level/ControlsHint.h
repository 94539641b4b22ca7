#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

// The note of the keys and mouse buttons, on the objectives card of every
// level start until the player puts it away; putting it away is stored
// ("ControlsHint"), so it never comes back.
class ControlsHint : public eng::Behaviour {
public:
    std::string_view className() const override { return "ControlsHint"; }

    eng::AudioSource* buttonClick = nullptr;

    void start() override;
    void onClickGotIt();
    void describe(eng::Describer& d) override;
};

}  // namespace game
