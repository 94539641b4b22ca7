#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// Plays its looped sound while a fill bar rises (the pump while the tank
// fills) and stops it soon after the bar stands still or goes away.
class FillSound : public eng::Behaviour {
public:
    std::string_view className() const override { return "FillSound"; }
    eng::ui::Image* fill = nullptr;
    eng::AudioSource* sound = nullptr;
    float holdSeconds = 0.25f;  // a pause in the filling shorter than this keeps it going

    void update() override;
    void onDisable() override;

private:
    float last_ = 0.0f;
    double risingAt_ = -1.0;
};

}  // namespace game
