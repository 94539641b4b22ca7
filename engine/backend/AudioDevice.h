#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class AudioSource;
struct SoundClip;

// The sound card through SDL2_mixer: follows every active AudioSource (play,
// pause, stop, loop, volume, pitch) under the global volume. Pitch is
// resampling, so an engine loop can follow the rpm smoothly. Without a sound
// card it opens SDL's silent "dummy" driver instead (one log line) and the
// game runs the same. Headless runs make none of this.
class AudioDevice {
public:
    // driver: an SDL audio driver name to ask for first (empty: SDL's
    // default); device: an output device of it (empty: the default one).
    AudioDevice(Engine& engine, std::string soundsDir, const std::string& driver = {},
                const std::string& device = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool ok() const { return open_; }
    const std::string& driverName() const { return driver_; }

    // Once per frame, after the engine's frame.
    void update();

    // Sources sounding now, each with a sound to play (tests and the inspector).
    int voicesPlaying() const;
    // What a source with this clip name plays: SOUNDS_DIR/NAME.wav when the
    // game ships one, else the recipe's sound; nullptr for neither.
    const SoundClip* sound(const std::string& name);

    static constexpr int kChannels = 24;

    // Voices are mixed at half scale, so two at their loudest still add up
    // without clipping; the mix then goes back to full scale through a soft
    // limiter: unchanged up to the knee, then rounded off short of the rail.
    static constexpr float kFullScale = 32000.0f;
    static constexpr float kVoiceScale = kFullScale * 0.5f;
    static constexpr float kKnee = 0.8f;
    // x: the mix relative to one voice at full scale; result within -1..1.
    static float softLimit(float x);
    // Mixed samples (voices at kVoiceScale) to the output, in place.
    static void limit(std::int16_t* samples, int count);
    struct Channel;

private:
    struct Voice {
        int channel = -1;
        unsigned playCount = 0;
        bool paused = false;
    };
    std::unique_ptr<SoundClip> loadFile(const std::string& name);
    void startVoice(AudioSource& src, Voice& v);
    void stopVoice(Voice& v);
    int freeChannel();

    Engine& engine_;
    std::string soundsDir_;
    std::string driver_;
    bool open_ = false;
    int deviceRate_ = 44100;
    std::unique_ptr<Channel[]> channels_;
    std::vector<std::uint8_t> silence_;
    void* silentChunk_ = nullptr;
    std::unordered_map<AudioSource*, Voice> voices_;
    std::unordered_map<std::string, std::unique_ptr<SoundClip>> files_;
    std::unordered_map<std::string, bool> reported_;
};

}  // namespace eng
