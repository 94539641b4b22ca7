#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Says which level this is: its object's Text becomes "Level " and the
// game-wide LevelId when the scene starts (the results panels).
class LevelCaption : public eng::Behaviour {
public:
    std::string_view className() const override { return "LevelCaption"; }
    void start() override;
};

}  // namespace game
