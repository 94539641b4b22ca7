#pragma once

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

// The splash scene's script: the intro movie, the ad manager, then the main
// menu, through the house ad when the sibling game is not installed.
class VornGameScript : public eng::Behaviour {
public:
    std::string_view className() const override { return "VornGameScript"; }

    eng::AudioSource* menuSound = nullptr;               // on the object "MenuSound"
    std::function<eng::GameObject&(eng::Engine&)> AdsMan;  // the ad manager's template
    eng::GameObject* localAd = nullptr;                  // the house ad, hidden until shown
    eng::GameObject* dsf = nullptr;                      // carries the DefaultScreenFader

    void start() override;

    void OnClickAd();
    void OnClickInstall();
    void OnCloseAd();
    void PlaySound();
    bool IsAppInstalled(std::string_view bundleID);

    void describe(eng::Describer& d) override;

private:
    eng::Routine waiter(float wait);
    eng::Routine AdAction(float wait);
};

}  // namespace game
