#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace eng {
class AudioSource;
}

namespace game {

// Says how the level ended in the second or three before the results: the
// countdown's end otherwise passes with nothing on screen but a still bus.
// It only watches the game-wide end flags; the level controller keeps the
// timing.
class LevelEndBanner : public eng::Behaviour {
public:
    std::string_view className() const override { return "LevelEndBanner"; }

    eng::GameObject* cleared = nullptr;  // "LEVEL CLEARED!"
    eng::GameObject* timeUp = nullptr;   // "TIME'S UP!"
    eng::AudioSource* clearedSound = nullptr;
    eng::AudioSource* timeUpSound = nullptr;
    // Panels the banner gives way to while they show (it draws above the
    // fade, and so above the HUD): the pause menu, the house ad.
    std::vector<eng::GameObject*> covers;

    void update() override;
    void describe(eng::Describer& d) override;

private:
    eng::GameObject* shown_ = nullptr;
    bool aboveFade_ = false;
    double shownAt_ = 0.0;
};

}  // namespace game
