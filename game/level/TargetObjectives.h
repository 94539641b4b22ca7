#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

// The level's ordered objectives. Children of this object are the groups,
// one per level (child i: level i + 1); a group's children are the places
// to reach, in order. Every group and objective starts hidden; only the
// current objective of the current level is shown.
class TargetObjectives : public eng::Behaviour {
public:
    std::string_view className() const override { return "TargetObjectives"; }

    int count = 0;                          // index of the current objective
    int currentLevel = 0;                   // LevelId - 1
    std::vector<eng::GameObject*> children;  // the current group's objectives
    int childrenCount = 0;

    void awake() override;
    void start() override;

    // Completes the current objective: shows the next, or clears the level
    // at the last one (which stays shown).
    void updateCount();
    // The current objective, or nullptr when the level has none.
    eng::Transform* Objective();

    void describe(eng::Describer& d) override;
};

}  // namespace game
