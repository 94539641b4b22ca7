/*
 * Asks the platform about installed apps and hands it links, fetching the service anew on each
 * call, so that a missing one ends in a log line and not a crash.
 */
#include "game/ads/HouseAd.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/platform/Device.h"

namespace game {

bool IsAppInstalledOnDevice(eng::Engine& engine, std::string_view bundleID) {
    eng::PackageManager* pm = engine.service<eng::PackageManager>();
    engine.log().platform(" ********LaunchOtherApp ");
    try {
        // Thrown to reach the handler below: a missing manager gives the same logged false as a
        // lookup that throws.
        if (!pm) throw std::runtime_error("no package manager");
        return pm->hasLaunchIntent(bundleID);
    } catch (const std::exception& e) {
        engine.log().platform(std::string("exception") + e.what());
        return false;
    }
}

void OpenStorePage(eng::Engine& engine, std::string_view storeId) {
    OpenLink(engine, "market://details?id=" + std::string(storeId));
}

void OpenLink(eng::Engine& engine, std::string_view uri) {
    if (eng::UrlOpener* o = engine.service<eng::UrlOpener>()) o->open(uri);
    else engine.log().engine("device", "no URL opener for " + std::string(uri));
}

}  // namespace game
