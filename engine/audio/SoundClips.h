#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

// Mono samples in -1..1.
struct SoundClip {
    int sampleRate = 44100;
    std::vector<float> samples;
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// The sounds by the names AudioSource::clip uses. A sound is made the first
// time it is asked for, from its recipe (the game synthesises its sounds);
// the audio backend prefers a file data/sounds/NAME.wav when one exists.
class SoundClips : public EngineSystem {
public:
    explicit SoundClips(Engine&) {}
    void define(const std::string& name, std::function<SoundClip()> recipe);
    bool known(const std::string& name) const { return recipes_.contains(name) || made_.contains(name); }
    // The clip, made on first use; nullptr for a name without a recipe.
    const SoundClip* get(const std::string& name);
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::function<SoundClip()>> recipes_;
    std::map<std::string, std::unique_ptr<SoundClip>> made_;
};

}  // namespace eng
