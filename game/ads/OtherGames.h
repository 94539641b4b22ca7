#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

// One of the studio's other games, as the cross-promotion button shows it.
struct GamesData {
    std::string name;  // for the scene's author; the button does not read it
    std::string link;  // store id
    std::string icon;  // art name under data/ui
};

// The cross-promotion button: shows the icon of one of the studio's other
// games, opens its store page when pressed and moves on to the next game of
// the list for the next time. The stored "OtherGames" keeps the position
// across runs. Its object's first child is the icon's image.
//
// An empty list hides the button. A stored position outside the list (the
// list grew shorter, or the store holds a bad value) counts as the first
// game until the next press writes a good one.
class OtherGames : public eng::Behaviour {
public:
    std::string_view className() const override { return "OtherGames"; }

    eng::AudioSource* buttonClick = nullptr;
    std::vector<GamesData> otherGamesData;

    void awake() override;
    void otherGames();
    void describe(eng::Describer& d) override;

private:
    void IconActivation();
    void NextGame();
    int current();  // the stored position, or 0 when it lies outside the list
    bool reported_ = false;
};

}  // namespace game
