/*
 * Each rise of the fill since the last frame renews a time stamp, and the sound plays until
 * holdSeconds pass without one.
 */
#include "game/level/FillSound.h"

#include "engine/core/Engine.h"

namespace game {

void FillSound::update() {
    if (!fill || !sound) return;
    const double now = engine().time();
    if (fill->fillAmount > last_) risingAt_ = now;
    last_ = fill->fillAmount;
    const bool rising = risingAt_ >= 0 && now - risingAt_ <= holdSeconds;
    if (rising && !sound->isPlaying()) sound->play();
    if (!rising && sound->isPlaying()) sound->stop();
}

void FillSound::onDisable() {
    if (sound) sound->stop();
    risingAt_ = -1.0;
    // Taken over so that a change made before this point is not heard as a rise later.
    if (fill) last_ = fill->fillAmount;
}

}  // namespace game
