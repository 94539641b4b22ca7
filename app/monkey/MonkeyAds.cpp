// The monkey's ad outcomes on the simulated networks: a video watched to the
// end, an ad closed or skipped, a slot that fills or runs dry, the internet
// coming and going.

#include "app/monkey/Monkey.h"
#include "engine/platform/ads/AdPlatform.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/AdsSettings.h"
#include "game/state/GameConstantLocal.h"

namespace app::monkey {

// The platform is configured only when the engine has none yet. Refused settings are logged and do
// not stop the launch: the ad manager is made either way, and the ad events then report that there
// are no networks if none was set up.
void prepareAdNetworks(eng::Engine& engine) {
    if (!engine.findSystem<eng::ads::AdPlatform>()) {
        eng::ads::AdsConfig config;
        std::string error;
        if (game::networksConfig(game::adsSettingsOf(engine), config, error))
            engine.system<eng::ads::AdPlatform>().configure(config);
        else
            engine.log().engine("monkey", "ad settings refused: " + error);
    }
    game::instantiateAdsManager(engine);
}

void settleAdNetworks(eng::Engine& engine) {
    if (auto* ads = engine.findSystem<eng::ads::AdPlatform>()) ads->admob().flushPlatformThread();
}

// Only sets the flags and returns; the game reacts in the frame that follows. One call in four
// runs out of time.
std::string flagLevelOutcome(eng::Engine& engine, Rng& rng) {
    using G = game::GameConstantLocal;
    if (engine.activeScene().name() != "Level") return "not in a level";
    if (rng() % 4 == 0) {
        G::timesup = true;
        return "time is up";
    }
    // Satisfaction goes from 0 to 120 in steps of 5 (a draw of 7 gives 35), and the time left from
    // 0 to 299.9 in tenths (a draw of 1234 gives 123.4).
    G::passengersSatisfactionInt = float(rng() % 25) * 5.0f;
    G::timer = float(rng() % 3000) / 10.0f;
    G::LevelCleared = true;
    return "level cleared";
}

std::string simulatedAdOutcome(eng::Engine& engine, Rng& rng) {
    auto* ads = engine.findSystem<eng::ads::AdPlatform>();
    if (!ads) return "no ad networks";
    eng::ads::AdScreen& screen = ads->screen();
    // The cases fall through when no ad is showing, so 0, 1 and 2 all end up changing a slot's
    // fill, three times in four. With an ad on the screen each case has its own quarter.
    switch (rng() % 4) {
        case 0:
            if (screen.showing()) {
                screen.watchToEnd();
                return "ad watched to the end";
            }
            [[fallthrough]];
        case 1:
            // A refused close is a normal outcome: the ad stays up and a later event may end it.
            if (screen.showing()) return screen.pressClose() ? "ad closed" : "ad not closable yet";
            [[fallthrough]];
        case 2: {
            const auto& names = game::adSlotNames();
            const std::string_view name = names[rng() % names.size()];
            auto slot = game::adSlot(game::adsSettingsOf(engine), name);
            if (!slot) return "no slot " + std::string(name);
            const bool fills = rng() % 2 == 0;
            ads->setFill(slot->network, slot->id, fills);
            return std::string(name) + (fills ? " fills" : " has no fill");
        }
        default: {
            static constexpr eng::ads::NetworkReachability kWays[] = {
                eng::ads::NetworkReachability::NotReachable,
                eng::ads::NetworkReachability::ReachableViaCarrierDataNetwork,
                eng::ads::NetworkReachability::ReachableViaLocalAreaNetwork};
            const auto way = kWays[rng() % 3];
            ads->setReachability(way);
            return std::string("internet ") + eng::ads::reachabilityName(way);
        }
    }
}

}  // namespace app::monkey
