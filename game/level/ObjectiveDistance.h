#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class TargetObjectives;

// On the objective arrow: the distance to the current objective, in
// metres, on a HUD label that hangs under the arrow on the screen. The
// label shows while the arrow does and the driving HUD is up (hudShown:
// an object a cut-scene hides), and the arrow is in front of the camera.
class ObjectiveDistance : public eng::Behaviour {
public:
    std::string_view className() const override { return "ObjectiveDistance"; }

    TargetObjectives* tObjectives = nullptr;
    eng::GameObject* label = nullptr;     // on the HUD canvas, anchored at its bottom-left corner
    eng::ui::Text* text = nullptr;        // the label's text
    eng::GameObject* hudShown = nullptr;
    float below = 70.0f;                  // canvas units from the arrow down to the label's centre

    // "85 m", "1240 m": whole metres.
    static std::string metres(float distance);

    void lateUpdate() override;
    void onDisable() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
