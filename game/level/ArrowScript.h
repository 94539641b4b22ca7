#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

class TargetObjectives;

// Turns its object's forward towards the current objective every physics
// step; hides the object when the level has no objective.
class ArrowScript : public eng::Behaviour {
public:
    std::string_view className() const override { return "ArrowScript"; }

    TargetObjectives* tObjectives = nullptr;
    eng::Transform* target = nullptr;

    void fixedUpdate() override;
    void describe(eng::Describer& d) override;
};

}  // namespace game
