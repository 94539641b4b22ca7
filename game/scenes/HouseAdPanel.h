#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

// The full-screen house ad for the studio's sibling game, hidden until
// shown. Its picture calls target's OnClickAd, its install button
// OnClickInstall and its close cross OnCloseAd. Returns the panel.
eng::GameObject& buildHouseAdPanel(eng::GameObject& canvas, eng::Behaviour& target);

}  // namespace game
