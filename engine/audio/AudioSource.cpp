/*
 * Turns play, pause and stop requests into flags, a play counter and a start time. Activation puts
 * the source in the AudioRegistry before playOnAwake can start it; deactivation takes it out and
 * then clears the playing state. Destruction removes an entry that is still there.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioRegistry.h"
#include "engine/core/GameObject.h"

namespace eng {

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;  // an inactive source stays silent
    playing_ = true;
    paused_ = false;
    ++playCount_;
    startedAt_ = engine().time();
}

void AudioSource::pause() {
    // A source that is not playing cannot be paused.
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::activeChanged(bool on) {
    // The backend follows active sources only; an inactive one is silent.
    if (on && !registered_) {
        engine().system<AudioRegistry>().add(this);
        registered_ = true;
    } else if (!on && registered_) {
        engine().system<AudioRegistry>().remove(this);
        registered_ = false;
    }
    if (on && playOnAwake && !playing_) play();
    if (!on) stop();
}

AudioSource::~AudioSource() {
    // findSystem never creates a registry, so teardown cannot add a system.
    if (registered_)
        if (auto* reg = engine().findSystem<AudioRegistry>()) reg->remove(this);
}

void AudioSource::describe(Describer& d) {
    d.field("clip", clip);
    d.field("loop", loop);
    d.field("volume", volume);
    d.field("pitch", pitch);
    FieldRef playing(FieldRef::Kind::Bool, &playing_);
    playing.readOnly = true;
    d.field("playing", playing);
}

}  // namespace eng
