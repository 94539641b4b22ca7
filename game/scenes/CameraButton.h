#pragma once

#include "engine/core/GameObject.h"

namespace game {

class GamePlay;

// The HUD's camera button (GamePlay.onClickCamera), a child of the pause
// button to its left, so it goes with the pause button while a cut-scene
// hides the driving HUD. The V key works it as a finger would.
void makeCameraButton(eng::GameObject& pauseButton, GamePlay& gamePlay);

}  // namespace game
