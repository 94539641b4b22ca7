#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {

// A sound source: play, pause, stop, loop, volume and pitch. It only keeps
// state; the audio backend (SDL2_mixer, or silent headless) follows it.
class AudioSource : public Component {
public:
    std::string_view className() const override { return "AudioSource"; }

    std::string clip;        // sound name under data/sounds (or a synthesised one)
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;     // 0..1, times the global volume
    float pitch = 1.0f;      // playback speed factor
    // The menus' sounds (clicks, music) play on while game time stands
    // still; the world's (an engine, footsteps) hold with it.
    bool playsWhilePaused = false;

    void play();             // from the start (resumes a paused source from the start too)
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Increases on every play(); lets the backend notice restarts.
    unsigned playCount() const { return playCount_; }
    // Game seconds since the last play(), for a backend that starts late.
    double startedAt() const { return startedAt_; }

    void describe(Describer& d) override;
    ~AudioSource() override;

protected:
    void activeChanged(bool on) override;

private:
    bool playing_ = false;
    bool paused_ = false;
    unsigned playCount_ = 0;
    double startedAt_ = 0.0;
    bool registered_ = false;  // in the AudioRegistry (active)
};

// The global volume of the game (0..1, mute is 0), applied to every source.
class AudioGlobal : public EngineSystem {
public:
    explicit AudioGlobal(Engine&) {}
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    float volume_ = 1.0f;
};

}  // namespace eng
