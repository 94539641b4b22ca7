#pragma once

// Small pieces the menu scripts share: showing and hiding what the scene
// may lack, the click, the coin balance text and the reward popup's texts.

#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game::frontend {

inline void show(eng::GameObject* o) {
    if (o) o->setActive(true);
}
inline void hide(eng::GameObject* o) {
    if (o) o->setActive(false);
}
inline void click(eng::AudioSource* s) {
    if (s) s->play();
}

// "x " followed by the balance, wherever a balance is shown.
std::string coinBalanceText(int cash);

// The reward popup: its child 0 is a frame whose child 0 is the title text
// and child 1 the message text.
void setRewardPopupTexts(eng::GameObject* reward, std::string_view title, std::string_view message);

}  // namespace game::frontend
