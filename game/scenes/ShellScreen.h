#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// A placeholder screen for a scene whose scripts are not built yet: a title
// and the ways on, so the scene chain can be walked.
class ShellScreen : public eng::Behaviour {
public:
    std::string_view className() const override { return "ShellScreen"; }

    std::string nextScene;       // by name, through the fade
    int nextIndexOffset = 0;     // or by build index relative to this scene (when not 0)
    std::string backScene;
    double autoNextAfter = -1;   // seconds; negative: wait for the player

    void start() override;
    void onClickNext();
    void onClickBack();
    void describe(eng::Describer& d) override;

private:
    eng::Routine autoNext(double seconds);
};

// A shell scene: a canvas with the title and the buttons the shell has.
void buildShellScene(eng::Scene& scene, const std::string& title, ShellScreen** out = nullptr);

}  // namespace game
