#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace eng {
class AudioSource;
}

namespace game {

// What stands in for a scene whose data files were refused: the problem in
// words and the way back to the main menu, so a broken install is a message
// rather than a crash or an empty street.
class DataErrorScreen : public eng::Behaviour {
public:
    std::string_view className() const override { return "DataErrorScreen"; }

    eng::AudioSource* buttonClick = nullptr;

    void onClickMainMenu();
    void describe(eng::Describer& d) override;
};

}  // namespace game
