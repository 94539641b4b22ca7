#pragma once

// A game with the simulated ad networks: an engine, the ad platform filled
// from the ad settings, and a plain scene to stand in.

#include <string>
#include <vector>

#include "engine/platform/ads/AdPlatform.h"
#include "engine/ui/PointerDispatcher.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/AdsSettings.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

namespace ads_test {

class AdsFixture : public testing_support::EngineFixture {
public:
    explicit AdsFixture(std::vector<std::string> fill = {}) {
        game::AdsManagerVN::resetStatics();
        game::GameConstantLocal::resetToDefaults();
        settings.fill = std::move(fill);
        engine.provide<game::AdsSettings>(&settings);
        engine.system<eng::ui::PointerDispatcher>();
        eng::ads::AdsConfig config;
        std::string error;
        if (!game::networksConfig(settings, config, error)) throw std::runtime_error(error);
        ads().configure(config);
    }
    ~AdsFixture() {
        game::AdsManagerVN::resetStatics();
        game::GameConstantLocal::resetToDefaults();
    }

    eng::ads::AdPlatform& ads() { return engine.system<eng::ads::AdPlatform>(); }

    // A scene to stand in, and the ad manager made as the splash makes it,
    // left to settle its first loads.
    game::AdsManagerVN& startAdsManager(int settleFrames = 10) {
        if (!engine.hasActiveScene()) {
            addScene("Game");
            engine.loadSceneNow(0);
        }
        auto& m = *game::instantiateAdsManager(engine).getComponent<game::AdsManagerVN>();
        frames(settleFrames);
        return m;
    }

    void fill(std::string_view slot, bool on) {
        auto s = game::adSlot(settings, slot);
        ads().setFill(s->network, s->id, on);
    }

    // The ad on the screen: "AdMob", "AdColony", "VideoNet", or "" for none.
    std::string onScreen() { return ads().screen().showing() ? ads().screen().current().network : std::string(); }
    // Plays the ad on the screen to its end (or skips it) and closes it.
    void closeAd(bool watch = true) {
        if (watch) ads().screen().watchToEnd();
        ads().screen().pressClose();
        frames(1);
    }

    game::AdsSettings settings;
};

}  // namespace ads_test
