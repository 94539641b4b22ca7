// Sound through SDL2_mixer on SDL's silent driver: sources start, pause and
// stop voices, the global volume (and mute) reaches every channel, and a
// missing sound card falls back to silence with one log line.
#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "game/scenes/Sounds.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

using namespace eng;

class WindowAudio : public WindowFixture {
protected:
    // A scene with an engine loop and a click.
    void load() {
        engine().setBuildList({{"Sound test", [this](Scene& s) {
                                    GameObject& g = s.createObject("Bus");
                                    loop = &g.addComponent<AudioSource>();
                                    loop->clip = game::sounds::EngineLoop;
                                    loop->loop = true;
                                    click = &s.createObject("Button").addComponent<AudioSource>();
                                    click->clip = game::sounds::Click;
                                }}});
        engine().loadSceneNow(0);
        frames(1);
    }
    // The volumes of the mixer channels that are playing now.
    static std::vector<int> playingVolumes() {
        std::vector<int> v;
        for (int c = 0; c < AudioDevice::kChannels; ++c)
            if (Mix_Playing(c) && !Mix_Paused(c)) v.push_back(Mix_Volume(c, -1));
        return v;
    }
    AudioSource* loop = nullptr;
    AudioSource* click = nullptr;
};

TEST_F(WindowAudio, SourcesDriveVoicesUnderTheGlobalVolume) {
    open(320, 240);
    AudioDevice* audio = window->audio();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->ok());
    load();
    EXPECT_EQ(audio->voicesPlaying(), 0);

    loop->play();
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 1);
    EXPECT_EQ(playingVolumes(), std::vector<int>{MIX_MAX_VOLUME});

    loop->volume = 0.5f;
    engine().system<AudioGlobal>().setVolume(0.5f);
    frames(1);
    EXPECT_EQ(playingVolumes(), std::vector<int>{MIX_MAX_VOLUME / 4});
    engine().system<AudioGlobal>().setVolume(0.0f);  // mute
    frames(1);
    EXPECT_EQ(playingVolumes(), std::vector<int>{0});
    engine().system<AudioGlobal>().setVolume(1.0f);

    loop->pause();
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 0);
    loop->unPause();
    click->play();
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 2);
    loop->stop();
    frames(1);
    EXPECT_LE(audio->voicesPlaying(), 1);
    EXPECT_FALSE(loop->isPlaying());

    // A scene change silences what the old scene played.
    loop->play();
    frames(1);
    engine().loadSceneNow(0);
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 0);
}

TEST_F(WindowAudio, NoSoundCardFallsBackToSilenceWithOneLogLine) {
    audioDriver = "no-such-audio-driver";
    open(320, 240);
    ASSERT_NE(window->audio(), nullptr);
    EXPECT_TRUE(window->audio()->ok());
    EXPECT_EQ(window->audio()->driverName(), "dummy");
    EXPECT_EQ(logged("playing silently"), 1);
    load();
    loop->play();
    frames(2);
    EXPECT_EQ(window->audio()->voicesPlaying(), 1);
}

}  // namespace
}  // namespace window_test
