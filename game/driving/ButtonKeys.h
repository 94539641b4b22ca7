#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// Keys that work the button on this object as a finger would: a key going
// down clicks it, unless a panel covers it (the pause menu, a card) or it
// is hidden.
class ButtonKeys : public eng::Behaviour {
public:
    std::string_view className() const override { return "ButtonKeys"; }
    std::vector<std::string> keys;
    void update() override;
};

}  // namespace game
