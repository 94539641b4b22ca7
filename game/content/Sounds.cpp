/*
 * Computes the game's sound effects and menu music sample by sample instead of loading recordings.
 * A generator fills a buffer at kRate from oscillators and filtered noise, shapes it with
 * envelopes, and returns it for s::clip to wrap; defineAll ties each generator to its clip name.
 * Where a pitch varies, the oscillator's phase is counted in cycles and grows by f / kRate per
 * sample. Normalizing comes last in every generator, after mixing, fading and joining loop ends,
 * because those steps change the peak it sets.
 */
#include "game/content/Sounds.h"

#include <array>
#include <cmath>

#include "engine/audio/Synth.h"

namespace game::sounds {

namespace s = eng::synth;

namespace {

constexpr double kRate = s::kRate;

std::vector<float> click() {
    std::vector<float> out(std::size_t(s::frames(0.07)));
    double phase = 0;
    s::Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double f = 1500.0 - 700.0 * t / 0.07;
        // The phase is summed because the pitch moves. Using sine(f * t) would make the sweep fall
        // twice as fast, ending near 100 Hz instead of 800.
        phase += f / kRate;
        float env = float(std::exp(-t * 70.0));
        // The noise has a much faster decay of its own, gone within a few milliseconds, so it only
        // sharpens the attack.
        out[i] = (s::sine(phase) * 0.8f + noise.next() * 0.25f * float(std::exp(-t * 400.0))) * env;
    }
    s::fadeEdges(out, 0.002);
    s::normalize(out, 0.8f);
    return out;
}

// A diesel: firing pulses at f Hz, with harmonics and a little roughness.
float diesel(double& phase, double f, s::Noise& n, s::LowPass& lp) {
    // Phase, noise and filter belong to the caller and carry over from one sample to the next, so
    // call this once per sample, in order.
    phase += f / kRate;
    // The last term runs at half speed and needs two cycles to repeat. Wrapping the phase to 0..1
    // would break it.
    float pulse = s::saw(phase) * 0.5f + s::square(phase, 0.3f) * 0.35f + s::sine(phase * 2.0) * 0.3f +
                  s::sine(phase * 0.5) * 0.35f;
    return lp(pulse + n.next() * 0.25f);
}

std::vector<float> engineLoop() {
    // In two seconds the 34 Hz pulse makes 68 cycles and the 1.5 Hz wobble makes 3, so the tone is
    // back where it began. The noise is not, and the extra 0.05 s is what makeLoop gets to join
    // the ends. Keep both counts whole if you change a rate.
    std::vector<float> out(std::size_t(s::frames(2.05)));
    double phase = 0;
    s::Noise n(11);
    s::LowPass lp(420.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // A slow wobble so the loop does not sound like a buzzer.
        double f = 34.0 + 0.8 * std::sin(t * 6.283 * 1.5);
        out[i] = diesel(phase, f, n, lp);
    }
    s::makeLoop(out, 0.05);
    s::normalize(out, 0.85f);
    return out;
}

std::vector<float> engineStart() {
    const double crank = 0.75, total = 1.7;
    std::vector<float> out(std::size_t(s::frames(total)));
    // The diesel's phase is shared by both halves of the sound, so its pulses run on without a
    // jump when the engine catches. The starter motor has its own.
    double phase = 0, mphase = 0;
    s::Noise n(5);
    s::LowPass lp(600.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        float v;
        if (t < crank) {
            // The starter motor whirring, with the engine's compressions.
            mphase += (180.0 + 40.0 * t) / kRate;
            float motor = s::saw(mphase) * 0.25f;
            // Swings between 0 and 1 seven and a half times a second, so the engine heaves under
            // the steady motor.
            float comp = 0.5f + 0.5f * s::sine(t * 7.5);
            double f = 12.0 + 10.0 * t;
            v = motor * 0.6f + diesel(phase, f, n, lp) * comp * 0.7f;
        } else {
            // It catches: a burst of revs settling to idle.
            double u = t - crank;
            // The rise over the first 0.125 s keeps the pitch from leaping. It starts at 34 Hz,
            // peaks at about 53 and falls back towards 34, the centre pitch of engineLoop, which
            // plays along with it.
            double f = 34.0 + 30.0 * std::exp(-u * 3.5) * std::min(1.0, u * 8.0);
            v = diesel(phase, f, n, lp) * float(std::min(1.0, 0.6 + u * 3.0));
        }
        out[i] = v;
    }
    s::fadeEdges(out, 0.01);
    // It plays over the engine loop, which starts with it: together they
    // stay under full scale.
    s::normalize(out, 0.45f);
    return out;
}

std::vector<float> indicatorTick() {
    std::vector<float> out(std::size_t(s::frames(0.05)));
    s::Noise n(3);
    s::LowPass lp(3000.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // By the end of the buffer this is down to exp(-8), about 0.0003, so the tick can stop
        // there without a fade.
        float env = float(std::exp(-t * 160.0));
        out[i] = (lp(n.next()) * 0.7f + s::sine(t * 2300.0) * 0.5f) * env;
    }
    s::normalize(out, 0.7f);
    return out;
}

// A knock on the body: a dull low thud with a short crunch of panels.
std::vector<float> bump() {
    std::vector<float> out(std::size_t(s::frames(0.45)));
    s::Noise n(13);
    s::LowPass lp(1200.0f);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 108 Hz towards 48 within about a tenth of a second, which makes it
        // a thud and not a hum.
        phase += (48.0 + 60.0 * std::exp(-t * 25.0)) / kRate;
        float thud = s::sine(phase) * float(std::exp(-t * 11.0));
        float crunch = lp(n.next()) * float(std::exp(-t * 35.0)) * 0.7f;
        out[i] = thud + crunch;
    }
    s::fadeEdges(out, 0.003);
    s::normalize(out, 0.5f);
    return out;
}

std::vector<float> door() {
    std::vector<float> out(std::size_t(s::frames(1.0)));
    s::Noise n(9);
    s::LowPass lp(2500.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        float hiss = lp(n.next()) * s::adsr(t, 0.55, 0.04, 0.2, 0.6f, 0.2);
        float thump = 0.0f;
        if (t > 0.7) {
            // Time counted from the thump's own start, so its sine begins at zero and its decay at
            // full strength.
            double u = t - 0.7;
            thump = s::sine(u * 75.0) * float(std::exp(-u * 18.0)) * 1.4f;
        }
        out[i] = hiss * 0.6f + thump;
    }
    s::fadeEdges(out);
    s::normalize(out, 0.85f);
    return out;
}

std::vector<float> footsteps() {
    const double length = 2.0;
    std::vector<float> out(std::size_t(s::frames(length)), 0.0f);
    s::Noise n(21);
    // Steps start at 0.05, 0.55, 1.05 and 1.55 s. The next pass would start at 2.05, so the beat
    // stays even when the clip repeats.
    for (int step = 0; step < 4; ++step) {
        std::vector<float> one(std::size_t(s::frames(0.18)));
        // Odd steps get a brighter scuff, a higher thud and less gain, so the two feet sound
        // different.
        s::LowPass lp(900.0f + 150.0f * float(step % 2));
        for (std::size_t i = 0; i < one.size(); ++i) {
            double t = double(i) / kRate;
            float thud = s::sine(t * (95.0 + 10.0 * (step % 2))) * float(std::exp(-t * 40.0));
            float scuff = lp(n.next()) * float(std::exp(-t * 25.0)) * 0.6f;
            one[i] = thud + scuff;
        }
        s::mixInto(out, one, s::frames(0.05 + step * 0.5), step % 2 ? 0.85f : 1.0f);
    }
    // Keeps the length at exactly two seconds, on which the even beat depends. The last step ends
    // at 1.73 s, so nothing is cut.
    out.resize(std::size_t(s::frames(length)));
    s::normalize(out, 0.75f);
    return out;
}

std::vector<float> refuel() {
    std::vector<float> out(std::size_t(s::frames(2.05)));
    s::Noise n(33);
    s::LowPass gurgle(500.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        float hum = s::sine(t * 118.0) * 0.4f + s::sine(t * 236.0) * 0.15f;
        // The flow swells between 0.4 and 1.0 of its strength about five times a second. The inner
        // sine shifts the timing of the swells so they do not sound mechanical.
        float flow = gurgle(n.next()) * (0.7f + 0.3f * s::sine(t * 5.0 + 0.3 * s::sine(t * 1.3)));
        out[i] = hum + flow * 0.9f;
    }
    s::makeLoop(out, 0.05);
    s::normalize(out, 0.6f);
    return out;
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A bright, easy-going loop: C, G, Am, F twice, with bass, pads, an
// arpeggio, a lead phrase and light drums.
std::vector<float> menuMusic() {
    const double bpm = 112.0, beat = 60.0 / bpm;
    const int bars = 8;
    const double length = bars * 4 * beat;
    // The extra half second catches notes that ring past the last bar. The longest runs 0.3 s
    // over, so longer tails need more room here.
    std::vector<float> out(std::size_t(s::frames(length)) + std::size_t(s::frames(0.5)), 0.0f);
    const std::array<std::array<int, 3>, 4> chords{{{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}};
    // One bass note per chord, an octave below the chord's lowest note. Keep the two tables in the
    // same order.
    const std::array<int, 4> roots{48, 43, 45, 41};

    auto note = [&](double start, double dur, double hz, float gain, int kind) {
        // The 0.3 s after the note's length leaves room for its release, the longest being the
        // pad's 0.25 s.
        std::vector<float> v(std::size_t(s::frames(dur + 0.3)));
        double ph = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            double t = double(i) / kRate;
            ph += hz / kRate;
            float w;
            float env;
            switch (kind) {
            case 0:  // pad
                w = s::triangle(ph) * 0.6f + s::sine(ph * 2.0) * 0.2f;
                env = s::adsr(t, dur, 0.08, 0.3, 0.7f, 0.25);
                break;
            case 1:  // bass
                w = s::square(ph, 0.4f) * 0.35f + s::sine(ph) * 0.7f;
                env = s::adsr(t, dur, 0.005, 0.12, 0.6f, 0.06);
                break;
            case 2:  // pluck
                w = s::sine(ph) * 0.7f + s::triangle(ph * 2.0) * 0.25f;
                // The exponential does the plucking; the envelope on top just softens the start
                // and closes the end.
                env = float(std::exp(-t * 7.0)) * s::adsr(t, dur, 0.004, 0.05, 1.0f, 0.05);
                break;
            default:  // lead
                w = s::sine(ph + 0.003 * s::sine(t * 5.5)) * 0.75f + s::saw(ph) * 0.08f;
                env = s::adsr(t, dur, 0.02, 0.15, 0.75f, 0.12);
                break;
            }
            v[i] = w * env;
        }
        s::mixInto(out, v, s::frames(start), gain);
    };

    for (int bar = 0; bar < bars; ++bar) {
        int c = bar % 4;
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) note(t0, 4 * beat - 0.05, midiHz(chords[std::size_t(c)][std::size_t(k)]), 0.09f, 0);
        for (int b = 0; b < 4; ++b) note(t0 + b * beat, beat * 0.8, midiHz(roots[std::size_t(c)]), 0.22f, 1);
        for (int e = 0; e < 8; ++e) {
            // The chord tones run 0, 1, 2, 1, 1, 2, 0, 1 over the bar, an octave above the pad. On
            // C that is 72, 76, 79, 76, 76, 79, 72, 76.
            int tone = chords[std::size_t(c)][std::size_t((e % 4 == 3) ? 1 : e % 3)] + 12;
            note(t0 + e * beat / 2, beat / 2, midiHz(tone), 0.07f, 2);
        }
    }
    // The lead phrase over the second half.
    const std::array<std::pair<int, double>, 14> lead{{{76, 1}, {74, 0.5}, {72, 0.5}, {74, 1}, {79, 1},
                                                       {77, 1}, {76, 0.5}, {74, 0.5}, {72, 2}, {69, 1},
                                                       {72, 1}, {74, 1}, {72, 0.5}, {77, 1.5}}};
    double t = 16 * beat;
    for (auto [n, d] : lead) {
        // The phrase lasts 13 beats, from beat 16 to 29 of 32, so this stop matters only if it is
        // made longer.
        if (t >= length - beat) break;
        note(t, d * beat * 0.95, midiHz(n), 0.12f, 3);
        t += d * beat;
    }
    // Drums: a soft kick on 1 and 3, a hat on the off-beats.
    s::Noise hatNoise(77);
    for (int b = 0; b < bars * 4; ++b) {
        double bt = b * beat;
        if (b % 2 == 0) {
            std::vector<float> k(std::size_t(s::frames(0.25)));
            double ph = 0;
            for (std::size_t i = 0; i < k.size(); ++i) {
                double u = double(i) / kRate;
                ph += (50.0 + 90.0 * std::exp(-u * 30.0)) / kRate;
                k[i] = s::sine(ph) * float(std::exp(-u * 14.0));
            }
            s::mixInto(out, k, s::frames(bt), 0.35f);
        }
        std::vector<float> h(std::size_t(s::frames(0.06)));
        float prev = 0;
        for (std::size_t i = 0; i < h.size(); ++i) {
            double u = double(i) / kRate;
            float x = hatNoise.next();
            h[i] = (x - prev) * float(std::exp(-u * 70.0));  // high-passed
            prev = x;
        }
        s::mixInto(out, h, s::frames(bt + beat / 2), 0.05f);
    }
    // The tails that ran past the end wrap to the start: a seamless loop.
    auto len = std::size_t(s::frames(length));
    // The tail is added to what is already at the start, because the opening notes sound there
    // too. It must come before the resize, which drops the tail.
    for (std::size_t i = len; i < out.size(); ++i) out[i - len] += out[i];
    out.resize(len);
    s::normalize(out, 0.7f);
    return out;
}

// A bell-like note: a sine with a quieter octave, struck and ringing out.
void chime(std::vector<float>& out, double start, double ring, double hz, float gain) {
    std::vector<float> v(std::size_t(s::frames(ring)));
    double ph = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = double(i) / kRate;
        ph += hz / kRate;
        // The 4 ms ramp takes the click off the start. The decay leaves about 3% after 0.9 s, so a
        // much shorter ring would end audibly.
        float env = float(std::exp(-t * 4.0)) * float(std::min(1.0, t / 0.004));
        v[i] = (s::sine(ph) * 0.75f + s::sine(ph * 2.0) * 0.2f + s::triangle(ph * 3.0) * 0.05f) * env;
    }
    s::mixInto(out, v, s::frames(start), gain);
}

// Every objective done: a bright rising arpeggio that lands on a chord.
std::vector<float> levelCleared() {
    std::vector<float> out(std::size_t(s::frames(1.6)), 0.0f);
    const std::array<int, 4> up{72, 76, 79, 84};
    for (std::size_t i = 0; i < up.size(); ++i) chime(out, 0.11 * double(i), 0.9, midiHz(up[i]), 0.5f);
    // The chord enters at 0.5 s, 0.17 s after the last arpeggio note, and rings 1.1 s, which fills
    // the 1.6 s buffer exactly.
    for (int n : {72, 76, 79, 84}) chime(out, 0.5, 1.1, midiHz(n), 0.3f);
    s::fadeEdges(out, 0.01);
    s::normalize(out, 0.45f);
    return out;
}

// The countdown ran out: two soft falling tones.
std::vector<float> timeUp() {
    std::vector<float> out(std::size_t(s::frames(1.3)), 0.0f);
    const std::array<std::pair<double, int>, 2> tones{{{0.0, 67}, {0.32, 60}}};
    for (auto [at, n] : tones) {
        std::vector<float> v(std::size_t(s::frames(0.9)));
        double ph = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            double t = double(i) / kRate;
            ph += midiHz(n) / kRate;
            // The start time tells the tones apart: the one at exactly 0.0 is held briefly, the
            // other about twice as long. Moving the first tone off zero would lengthen it as well.
            float env = s::adsr(t, at == 0.0 ? 0.26 : 0.55, 0.01, 0.1, 0.7f, 0.25);
            v[i] = (s::square(ph, 0.5f) * 0.25f + s::sine(ph) * 0.6f + s::sine(ph * 0.5) * 0.2f) * env;
        }
        s::mixInto(out, v, s::frames(at), 0.6f);
    }
    s::fadeEdges(out, 0.01);
    s::normalize(out, 0.45f);
    return out;
}

// A padlock rattled on its hasp: three quick metal knocks, the last one
// dull, over a low buzz of "no".
std::vector<float> locked() {
    std::vector<float> out(std::size_t(s::frames(0.42)), 0.0f);
    s::Noise n(41);
    const std::array<std::pair<double, double>, 3> knocks{{{0.0, 1900.0}, {0.085, 1600.0}, {0.17, 1150.0}}};
    for (auto [at, hz] : knocks) {
        std::vector<float> k(std::size_t(s::frames(0.08)));
        // The filter follows the knock's pitch, so the noise gets duller from knock to knock along
        // with the tone.
        s::LowPass lp(float(hz) * 2.0f);
        for (std::size_t i = 0; i < k.size(); ++i) {
            double t = double(i) / kRate;
            float env = float(std::exp(-t * 60.0));
            // The second tone is 2.7 times the first. Not being a whole multiple, it sounds like
            // struck metal and not like a musical note.
            k[i] = (s::sine(t * hz) * 0.6f + s::sine(t * hz * 2.7) * 0.25f + lp(n.next()) * 0.35f) * env;
        }
        // Only the third knock, at 0.17 s, starts after 0.1 s and gets the lower gain.
        s::mixInto(out, k, s::frames(at), at > 0.1 ? 0.8f : 1.0f);
    }
    double ph = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        ph += 140.0 / kRate;
        // Added on top of the knocks already in the buffer, and it goes on after they end at 0.25
        // s.
        out[i] += s::square(ph, 0.5f) * 0.12f * s::adsr(t, 0.3, 0.01, 0.05, 0.8f, 0.1);
    }
    s::fadeEdges(out, 0.004);
    s::normalize(out, 0.6f);
    return out;
}

}  // namespace

// A new sound needs its line here as well as its generator. The lambdas capture nothing, so they
// can be kept and called at any later time.
void defineAll(eng::SoundClips& clips) {
    clips.define(Click, [] { return s::clip(click()); });
    clips.define(EngineStart, [] { return s::clip(engineStart()); });
    clips.define(EngineLoop, [] { return s::clip(engineLoop()); });
    clips.define(IndicatorTick, [] { return s::clip(indicatorTick()); });
    clips.define(Door, [] { return s::clip(door()); });
    clips.define(Bump, [] { return s::clip(bump()); });
    clips.define(Footsteps, [] { return s::clip(footsteps()); });
    clips.define(Refuel, [] { return s::clip(refuel()); });
    clips.define(MenuMusic, [] { return s::clip(menuMusic()); });
    clips.define(LevelCleared, [] { return s::clip(levelCleared()); });
    clips.define(TimeUp, [] { return s::clip(timeUp()); });
    clips.define(Locked, [] { return s::clip(locked()); });
}

}  // namespace game::sounds
