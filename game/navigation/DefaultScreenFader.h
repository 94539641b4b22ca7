#pragma once

#include "engine/fx/ScreenFader.h"

namespace game {

// The scene's colour-overlay fader with the game's three black sequences.
// They act on the scene's current fader, not necessarily this component.
class DefaultScreenFader : public eng::ScreenFader {
public:
    std::string_view className() const override { return "DefaultScreenFader"; }

    // Black over 1 s, black for 1 s, clear over 1 s.
    void myScreenFadeerFunction();
    // Black over 1 s; the screen stays black.
    void myScreenFadeInFunction();
    // Wait 1 s, clear over 1 s.
    void myScreenFadeOutFunction();

    void describe(eng::Describer& d) override;
};

}  // namespace game
