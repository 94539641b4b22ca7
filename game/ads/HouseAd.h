#pragma once

#include <string_view>

#include "engine/core/Engine.h"

namespace game {

// The installed-app check that the splash, the main menu and the level
// controller each carry: true when the package manager has a launch intent
// for bundleID; false otherwise and on any failure (logged).
bool IsAppInstalledOnDevice(eng::Engine& engine, std::string_view bundleID);

// Hands "market://details?id=" + storeId to the URL opener.
void OpenStorePage(eng::Engine& engine, std::string_view storeId);
// Hands any link to the URL opener.
void OpenLink(eng::Engine& engine, std::string_view uri);

}  // namespace game
