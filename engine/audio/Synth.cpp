/*
 * Computes sound samples and shapes finished buffers. The oscillators take a phase in cycles and
 * keep no state, while Noise and LowPass carry state from one sample to the next, so the order of
 * calls affects their output. The buffer functions change their target vector in place; mixInto
 * and makeLoop can also change its length.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {

namespace {
constexpr double kTau = 6.283185307179586;
double frac(double x) { return x - std::floor(x); }
}  // namespace

float sine(double p) { return float(std::sin(kTau * p)); }
float triangle(double p) {
    double f = frac(p);
    // Phase 0 gives -1, 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
    return float(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}
float saw(double p) { return float(2.0 * frac(p) - 1.0); }
float square(double p, float duty) { return frac(p) < duty ? 1.0f : -1.0f; }

// Xorshift: a zero state would stay zero, which is why the constructor turns seed 0 into 1.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_ & 0xffffff) / float(0x7fffff) - 1.0f;
}

void LowPass::setCutoff(float cutoff) {
    float x = float(std::exp(-kTau * double(cutoff) / kRate));
    a_ = 1.0f - x;
}

float LowPass::operator()(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

float adsr(double t, double length, double attack, double decay, float sustain, double release) {
    if (t < 0.0) return 0.0f;
    float level;
    if (t < attack) level = float(t / attack);
    else if (t < attack + decay) level = float(1.0 - (1.0 - sustain) * (t - attack) / decay);
    else level = sustain;
    // The release scales whatever level the envelope has at t: with sustain 0.5, length 1 and
    // release 0.2, t = 1.1 gives 0.25 once the decay is over.
    if (t > length) {
        double r = (t - length) / release;
        if (r >= 1.0) return 0.0f;
        level *= float(1.0 - r);
    }
    return level;
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src, int offset, float gain) {
    if (offset < 0) return;
    if (dst.size() < src.size() + std::size_t(offset)) dst.resize(src.size() + std::size_t(offset), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[i + std::size_t(offset)] += src[i] * gain;
}

void normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0.0f) return;
    for (float& v : s) v *= peak / m;
}

void fadeEdges(std::vector<float>& s, double seconds) {
    auto n = std::min<std::size_t>(std::size_t(frames(seconds)), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        float k = float(i) / float(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

void makeLoop(std::vector<float>& s, double seconds) {
    auto n = std::min<std::size_t>(std::size_t(frames(seconds)), s.size() / 3);
    if (n == 0) return;
    // The last n frames fade into the first n, then the tail is dropped.
    std::size_t len = s.size() - n;
    // At i = 0 the result is s[len], the sample that followed the new last one, so the wrap
    // continues the wave.
    for (std::size_t i = 0; i < n; ++i) {
        float k = float(i) / float(n);
        s[i] = s[i] * k + s[len + i] * (1.0f - k);
    }
    s.resize(len);
}

}  // namespace eng::synth
