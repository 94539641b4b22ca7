// The monkey's ad outcomes on the simulated networks: a video watched to the
// end, an ad closed or skipped, a slot that fills or runs dry, the internet
// coming and going.

#include "app/monkey/Monkey.h"
#include "engine/platform/ads/AdPlatform.h"
#include "game/ads/AdsSettings.h"

namespace app::monkey {

std::string simulatedAdOutcome(eng::Engine& engine, Rng& rng) {
    auto* ads = engine.findSystem<eng::ads::AdPlatform>();
    if (!ads) return "no ad networks";
    eng::ads::AdScreen& screen = ads->screen();
    switch (rng() % 4) {
        case 0:
            if (screen.showing()) {
                screen.watchToEnd();
                return "ad watched to the end";
            }
            [[fallthrough]];
        case 1:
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
