#pragma once

// Building blocks for sounds made in code: oscillators, noise, envelopes
// and a filter over mono float samples. Deterministic (seeded noise), so a
// sound is the same on every run.

#include <cstdint>
#include <vector>

#include "engine/audio/SoundClips.h"

namespace eng::synth {

constexpr int kRate = 44100;

inline int frames(double seconds) { return int(seconds * kRate + 0.5); }

float sine(double phase);      // phase in cycles
float triangle(double phase);
float saw(double phase);
float square(double phase, float duty = 0.5f);

// White noise from a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 12345) : state_(seed ? seed : 1) {}
    float next();

private:
    std::uint32_t state_;
};

// One-pole low-pass filter; cutoff in Hz.
class LowPass {
public:
    explicit LowPass(float cutoff) { setCutoff(cutoff); }
    void setCutoff(float cutoff);
    float operator()(float x);

private:
    float a_ = 0.0f, y_ = 0.0f;
};

// Attack, decay to sustain, release at the end of a note of a given length.
float adsr(double t, double length, double attack, double decay, float sustain, double release);

// Adds src into dst starting at frame offset, scaled by gain.
void mixInto(std::vector<float>& dst, const std::vector<float>& src, int offset, float gain = 1.0f);
// Scales the clip so its peak is `peak`.
void normalize(std::vector<float>& s, float peak = 0.9f);
// Short fades at both ends (no clicks).
void fadeEdges(std::vector<float>& s, double seconds = 0.004);
// Cross-fades the end into the start so the clip loops without a click.
void makeLoop(std::vector<float>& s, double seconds = 0.05);

inline SoundClip clip(std::vector<float> s) {
    SoundClip c;
    c.sampleRate = kRate;
    c.samples = std::move(s);
    return c;
}

}  // namespace eng::synth
