#include "game/scenes/CameraButton.h"

#include "game/driving/ButtonKeys.h"
#include "game/level/GamePlay.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/UiBuild.h"

namespace game {

void makeCameraButton(eng::GameObject& pauseButton, GamePlay& gp) {
    // Centred 140 canvas units left of the pause button's centre, its size.
    eng::ui::Button& b = ui::makeButton(pauseButton, "CameraButton",
                                        style::iconLabel(pauseButton.engine(), "button_camera", "CAM"), &gp,
                                        "onClickCamera", ui::kLeft, {-80, 0}, {120, 120}, "button_camera");
    b.gameObject().addComponent<ButtonKeys>().keys = {"V"};
}

}  // namespace game
