#pragma once

#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class AudioSource;

// The sound sources that are active now, kept by the sources themselves so
// the audio backend never walks the scenes. Pure bookkeeping: headless it
// exists and nothing reads it.
class AudioRegistry : public EngineSystem {
public:
    explicit AudioRegistry(Engine&) {}
    const std::vector<AudioSource*>& active() const { return active_; }
    void add(AudioSource* s);
    void remove(AudioSource* s);
    // Sources that went inactive or were destroyed since the last take (the
    // backend silences them). The pointers may be dangling: compare only.
    std::vector<AudioSource*> takeGone();
    void trackGone(bool on) {
        tracking_ = on;
        gone_.clear();
    }

private:
    std::vector<AudioSource*> active_;
    std::vector<AudioSource*> gone_;
    bool tracking_ = false;
};

}  // namespace eng
