/*
 * Plays the sources listed in AudioRegistry on SDL2_mixer channels, which loop a silent chunk
 * whose output an effect replaces with the resampled clip. Once per frame update() compares each
 * source with the voice kept for it, then starts, holds or stops its channel and passes on pitch,
 * loop and volume. The main thread talks to the mixing thread only through the atomics of Channel;
 * playback position belongs to the mixing thread. The summed voices go through a soft limiter
 * last. If no device opens, not even the dummy one, update() does nothing.
 */
#include "engine/backend/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClips.h"

namespace eng {

// What the mixing thread reads for one channel. The main thread sets the
// clip and flags, then bumps the generation; the mixing thread restarts at
// the clip's beginning when it sees a new generation.
struct AudioDevice::Channel {
    // Borrowed, not owned: the clip lives in files_ or in SoundClips and must outlast the
    // playback.
    std::atomic<const SoundClip*> clip{nullptr};
    std::atomic<float> pitch{1.0f};
    std::atomic<bool> loop{false};
    std::atomic<unsigned> generation{0};
    // Set by the mixing thread when a clip that does not loop runs out; update() then frees the
    // channel, and startVoice() clears the flag.
    std::atomic<bool> finished{false};
    // Mixing thread only.
    unsigned seenGeneration = 0;
    // Counted in the clip's own samples, with a fraction, not in device frames.
    double position = 0.0;
    int deviceRate = 44100;
};

namespace {

// Replaces the channel's output (a looping silent chunk) with the clip,
// resampled by the pitch: stereo signed 16-bit at the device rate.
void renderChannel(int, void* stream, int len, void* udata) {
    auto* ch = static_cast<AudioDevice::Channel*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    // A frame is two 16-bit samples, 4 bytes, so a 4096-byte buffer holds 1024 frames.
    const int frames = len / 4;
    const SoundClip* clip = ch->clip.load();
    unsigned gen = ch->generation.load();
    if (gen != ch->seenGeneration) {
        ch->seenGeneration = gen;
        ch->position = 0.0;
    }
    // A clip that has ended keeps giving silence until update() sees the flag and halts the
    // channel.
    if (!clip || clip->samples.empty() || ch->finished.load()) {
        std::fill(out, out + frames * 2, Sint16(0));
        return;
    }
    const auto n = double(clip->samples.size());
    // Clip samples per output frame: a 22050 Hz clip at pitch 1.5 on a 44100 Hz device steps by
    // 0.75. The floor of 0.01 keeps a zero or negative pitch moving forward, so the position never
    // goes below 0.
    const double step = std::max(0.01f, ch->pitch.load()) * double(clip->sampleRate) / double(ch->deviceRate);
    const bool loop = ch->loop.load();
    const float* s = clip->samples.data();
    for (int i = 0; i < frames; ++i) {
        if (ch->position >= n) {
            if (!loop) {
                std::fill(out + i * 2, out + frames * 2, Sint16(0));
                ch->finished.store(true);
                return;
            }
            // The remainder keeps the fraction, so the loop holds its pitch: with 1000 samples,
            // 1000.4 becomes 0.4. It also copes with a step longer than the whole clip.
            ch->position = std::fmod(ch->position, n);
        }
        auto i0 = std::size_t(ch->position);
        double frac = ch->position - double(i0);
        // After the last sample comes the first one in a loop, or the last one again otherwise, so
        // the read stays inside the clip.
        std::size_t i1 = i0 + 1 < clip->samples.size() ? i0 + 1 : (loop ? 0 : i0);
        // Linear interpolation: position 10.25 takes 0.75 of sample 10 and 0.25 of sample 11.
        float v = float(double(s[i0]) * (1.0 - frac) + double(s[i1]) * frac);
        auto pcm = Sint16(std::lround(std::clamp(v, -1.0f, 1.0f) * AudioDevice::kVoiceScale));
        out[i * 2] = pcm;
        out[i * 2 + 1] = pcm;
        ch->position += step;
    }
}

// After every voice is mixed: back to full scale, with the peaks that
// several loud voices make together rounded off instead of clipped.
void limitMix(void*, Uint8* stream, int len) {
    // The length comes in bytes, while limit() counts single samples, left and right alike.
    AudioDevice::limit(reinterpret_cast<Sint16*>(stream), len / int(sizeof(Sint16)));
}

// Asks for stereo 16-bit, the layout renderChannel() writes. The final 0 permits no changes, so
// SDL converts for a device that wants something else. The rate is written only on success.
bool openMixer(int& rate, const std::string& device) {
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, device.empty() ? nullptr : device.c_str(), 0) != 0)
        return false;
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &chans);
    rate = freq > 0 ? freq : 44100;
    return true;
}

}  // namespace

// The curve leaves the knee with slope 1, so there is no audible corner, and it approaches 1
// without passing it: 0.5 stays 0.5, 1.0 becomes about 0.952 and 2.0 almost 1. The sign is put
// back at the end.
float AudioDevice::softLimit(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0.0f ? -y : y;
}

// A sample of 8000 is 0.5 of a full voice and leaves as 16000; one of 16000 is 1.0 and leaves as
// about 30474, because the limiter has begun to round it off.
void AudioDevice::limit(std::int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = float(samples[i]) / kVoiceScale;
        samples[i] = std::int16_t(std::lround(softLimit(x) * kFullScale));
    }
}

AudioDevice::AudioDevice(Engine& engine, std::string soundsDir, const std::string& driver, const std::string& device)
    : engine_(engine), soundsDir_(std::move(soundsDir)) {
    Log& log = engine_.log();
    // SDL reads the variable while the audio subsystem starts, so it has to be set first.
    if (!driver.empty()) SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer(deviceRate_, device);
    // A second try makes sense only if the subsystem started and the named device was the trouble.
    if (!up && !device.empty() && SDL_WasInit(SDL_INIT_AUDIO)) {
        log.engine("audio", "the sound device \"" + device + "\" does not open (" + SDL_GetError() + "); trying the default one");
        up = openMixer(deviceRate_, {});
    }
    if (!up) {
        // Copied before the cleanup and the next attempt, which may replace SDL's error text.
        std::string why = SDL_GetError();
        // No sound card (a server, a container, a virtual display): play
        // into SDL's silent driver so the game runs the same.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer(deviceRate_, {});
        log.engine("audio", "no sound device (" + why + "); playing silently on the dummy driver");
        if (!up) {
            log.engine("audio", std::string("the dummy audio driver does not open either (") + SDL_GetError() +
                                    "); no sound");
            // open_ is still false here, which keeps update() and most of the destructor from
            // touching the mixer.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_SetPostMix(limitMix, nullptr);
    channels_ = std::make_unique<Channel[]>(kChannels);
    for (int i = 0; i < kChannels; ++i) channels_[i].deviceRate = deviceRate_;
    // The chunk made from this buffer points into it without copying, so silence_ must keep its
    // size and outlive the chunk.
    silence_.assign(4096 * 4, 0);
    silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), Uint32(silence_.size()));
    engine_.system<AudioRegistry>().trackGone(true);
}

AudioDevice::~AudioDevice() {
    if (auto* reg = engine_.findSystem<AudioRegistry>()) reg->trackGone(false);
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();  // the mixing thread stops here; channels may go after
    if (silentChunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(silentChunk_));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Gives mono float samples at 44100 Hz, which is the default sampleRate of SoundClip and so is not
// set here. A missing file returns nullptr quietly; one that cannot be read or converted is logged
// too.
std::unique_ptr<SoundClip> AudioDevice::loadFile(const std::string& name) {
    std::string path = soundsDir_ + "/" + name + ".wav";
    if (!std::filesystem::exists(path)) return nullptr;
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, 44100) >= 0) {
            // SDL converts in place and may need len_mult times the input size on the way, so the
            // buffer is made that large beforehand.
            std::vector<Uint8> work(std::size_t(len) * std::size_t(std::max(cvt.len_mult, 1)));
            std::copy(buf, buf + len, work.begin());
            cvt.buf = work.data();
            cvt.len = int(len);
            if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
                auto c = std::make_unique<SoundClip>();
                const int bytes = cvt.needed ? cvt.len_cvt : int(len);
                c->samples.resize(std::size_t(bytes) / sizeof(float));
                std::memcpy(c->samples.data(), work.data(), c->samples.size() * sizeof(float));
                SDL_FreeWAV(buf);
                return c;
            }
        }
        SDL_FreeWAV(buf);
    }
    engine_.log().engine("audio", "sound file " + path + " cannot be read: " + SDL_GetError());
    return nullptr;
}

const SoundClip* AudioDevice::sound(const std::string& name) {
    if (name.empty()) return nullptr;
    // A file made for the game wins over the synthesised sound. The answer
    // is kept, a missing file too, so the disk is asked once per name.
    auto it = files_.find(name);
    // A null entry records that there is no usable file. The clips sit behind unique_ptr, so their
    // addresses hold when the map grows, and the channels can keep raw pointers.
    if (it == files_.end()) it = files_.emplace(name, loadFile(name)).first;
    if (it->second) return it->second.get();
    const SoundClip* made = engine_.system<SoundClips>().get(name);
    if (!made && !reported_[name]) {
        reported_[name] = true;
        engine_.log().engine("audio", "no sound named \"" + name + "\"; the source stays silent");
    }
    return made;
}

// A paused voice still owns its channel. Returns -1 when all are taken.
int AudioDevice::freeChannel() {
    for (int i = 0; i < kChannels; ++i) {
        bool used = false;
        for (auto& [s, v] : voices_)
            if (v.channel == i) used = true;
        if (!used) return i;
    }
    return -1;
}

void AudioDevice::startVoice(AudioSource& src, Voice& v) {
    if (v.channel < 0) v.channel = freeChannel();
    if (v.channel < 0) return;  // every channel busy: this sound is dropped
    // Halting also drops the effect of the previous play, so a restart on the same channel does
    // not register renderChannel() twice.
    Mix_HaltChannel(v.channel);
    Channel& ch = channels_[v.channel];
    ch.clip.store(sound(src.clip));
    ch.loop.store(src.loop);
    ch.pitch.store(src.pitch);
    ch.finished.store(false);
    // Raised after the clip and flags are stored; the new number sends the mixing thread back to
    // the clip's start.
    ch.generation.fetch_add(1);
    // Silent until update() sets the real volume further on in the same pass.
    Mix_Volume(v.channel, 0);
    // The silent chunk loops for ever, so the channel's life does not depend on its length; the
    // end of the clip is reported through finished.
    if (Mix_PlayChannel(v.channel, static_cast<Mix_Chunk*>(silentChunk_), -1) < 0) {
        v.channel = -1;
        return;
    }
    Mix_RegisterEffect(v.channel, renderChannel, nullptr, &ch);
    v.paused = false;
}

// Frees the channel but leaves the entry in voices_; erasing it is up to update().
void AudioDevice::stopVoice(Voice& v) {
    if (v.channel < 0) return;
    Mix_HaltChannel(v.channel);
    channels_[v.channel].clip.store(nullptr);
    v.channel = -1;
}

void AudioDevice::update() {
    if (!open_) return;
    AudioRegistry& reg = engine_.system<AudioRegistry>();
    // Done before the walk over active sources: a new source may have the address of a destroyed
    // one and must not inherit its voice. The pointers serve only as map keys.
    for (AudioSource* gone : reg.takeGone()) {
        auto it = voices_.find(gone);
        if (it == voices_.end()) continue;
        stopVoice(it->second);
        voices_.erase(it);
    }
    const float global = engine_.system<AudioGlobal>().volume();
    const bool timeStopped = engine_.timeScale() == 0.0;
    for (AudioSource* src : reg.active()) {
        auto it = voices_.find(src);
        bool known = it != voices_.end();
        if (!known && !src->isPlaying()) continue;
        Voice& v = known ? it->second : voices_[src];
        // Starts one behind so that the comparison below sees a new play: a playing source with
        // count 3 gets 2 here.
        if (!known) v.playCount = src->playCount() - (src->isPlaying() ? 1 : 0);
        if (src->playCount() != v.playCount) {
            v.playCount = src->playCount();
            if (src->isPlaying() || src->isPaused()) startVoice(*src, v);
        }
        // No channel means none was free or the sound has ended. The play count is already noted,
        // so the source is not tried again until that count changes.
        if (v.channel < 0) continue;
        Channel& ch = channels_[v.channel];
        bool stopped = !src->isPlaying() && !src->isPaused();
        if (stopped || ch.finished.load()) {
            stopVoice(v);
            continue;
        }
        // The mixer does not run effects on a paused channel, so the position stands still and the
        // sound resumes where it was held.
        const bool hold = src->isPaused() || (timeStopped && !src->playsWhilePaused);
        if (hold != v.paused) {
            v.paused = hold;
            if (v.paused) Mix_Pause(v.channel);
            else Mix_Resume(v.channel);
        }
        ch.pitch.store(src->pitch);
        ch.loop.store(src->loop);
        float vol = std::clamp(src->volume, 0.0f, 1.0f) * global;
        // Source volume 0.5 under a global 0.8 gives 0.4, which is 51 of the mixer's 128 steps.
        Mix_Volume(v.channel, int(std::lround(vol * MIX_MAX_VOLUME)));
    }
    // Forget voices that have fallen silent and whose source is idle.
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A finished sound whose source still says it is playing keeps its entry; without the
        // remembered play count the next update() would start it again.
        if (it->second.channel < 0 && !it->first->isPlaying() && !it->first->isPaused()) it = voices_.erase(it);
        else ++it;
    }
}

// A voice whose clip name was not found holds a channel with a null clip and is not counted.
int AudioDevice::voicesPlaying() const {
    int n = 0;
    for (auto& [s, v] : voices_)
        if (v.channel >= 0 && !v.paused && channels_[v.channel].clip.load() && !channels_[v.channel].finished.load())
            ++n;
    return n;
}

}  // namespace eng
