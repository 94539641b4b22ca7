#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class CameraViews;
class TargetObjectives;

// Turns its object's forward towards the current objective every physics
// step; hides the object when the level has no objective. With views set it
// also stands where the driving view sees it: over the roof for the chase
// views, out ahead of the windscreen for the driver's seat (over the roof
// the seat would never see it).
class ArrowScript : public eng::Behaviour {
public:
    std::string_view className() const override { return "ArrowScript"; }

    TargetObjectives* tObjectives = nullptr;
    eng::Transform* target = nullptr;
    const CameraViews* views = nullptr;
    eng::vec3 chasePlace{0.0f};                   // local to the bus
    eng::vec3 fromTheEye{0.0f, 1.2f, -14.0f};     // seat view: from the driver's eye, over the road ahead

    void fixedUpdate() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
