#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/ads/OtherGames.h"
#include "game/scenes/UiBuild.h"

namespace game {

// The studio's other games, in the order the button shows them.
std::vector<GamesData> studioOtherGames();

// The cross-promotion button on a canvas: the icon of one of the studio's
// other games (the button's first child) in a frame, "TRY IT" under it,
// its click bound to OtherGames.otherGames. click is the scene's button
// sound (may be null). anchor and pos place its centre on the canvas
// (canvas units); size is the side of the square. Returns the button.
eng::GameObject& buildOtherGamesButton(eng::GameObject& canvas, eng::AudioSource* click,
                                       eng::vec2 anchor = ui::kBottomLeft, eng::vec2 pos = {150, 170},
                                       float size = 200.0f);

}  // namespace game
