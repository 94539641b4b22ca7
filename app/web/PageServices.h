#pragma once

#include "app/GameSession.h"

namespace app::web {

// The page's device services: links in a new tab (a store link as the
// store's web page), the phone's motion sensor (the page's devicemotion
// events, gravity in the screen's axes) as the game's motion sensor, the
// player's log lines on the console, the save notice in the browser's words.
void installPageServices(GameSession& session);
// The session the page's services and probes serve (null before).
GameSession* pageSession();

// A store link ("market://...") as the store's page on the web; empty for
// any other link.
std::string storeWebPage(std::string_view uri);

}  // namespace app::web
