// Sound through SDL2_mixer on SDL's silent driver: sources start, pause and
// stop voices, the global volume (and mute) reaches every channel, and a
// missing sound card falls back to silence with one log line.
#include <SDL2/SDL_mixer.h>

#include "engine/backend/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "game/content/Sounds.h"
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
    click->stop();
    loop->play();
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 1) << "a sound started again sounds again";
    engine().loadSceneNow(0);
    frames(1);
    EXPECT_EQ(audio->voicesPlaying(), 0);
}

// The menu music's way through a level: it outlives the scene loads, is
// paused during play and started again on the results screen.
TEST_F(WindowAudio, APausedSourceThatOutlivesASceneLoadPlaysAgain) {
    open(320, 240);
    load();
    GameObject& music = engine().persistentScene().createObject("MenuSound");
    AudioSource& src = music.addComponent<AudioSource>();
    src.clip = game::sounds::MenuMusic;
    src.loop = true;
    src.play();
    frames(1);
    EXPECT_EQ(window->audio()->voicesPlaying(), 1);
    engine().loadSceneNow(0);
    frames(1);
    src.pause();
    frames(1);
    EXPECT_EQ(window->audio()->voicesPlaying(), 0);
    engine().loadSceneNow(0);
    frames(1);
    src.play();
    frames(2);
    EXPECT_EQ(window->audio()->voicesPlaying(), 1);
    EXPECT_EQ(playingVolumes(), std::vector<int>{MIX_MAX_VOLUME});
}

// The pause menu stops game time: the engine's drone holds with it, the
// menus' sounds play on, and both carry on after.
TEST_F(WindowAudio, WorldSoundsHoldWhileGameTimeStandsStillMenuSoundsPlayOn) {
    open(320, 240);
    load();
    AudioSource& music = engine().persistentScene().createObject("Music").addComponent<AudioSource>();
    music.clip = game::sounds::MenuMusic;
    music.loop = true;
    music.playsWhilePaused = true;
    loop->play();
    music.play();
    frames(1);
    AudioDevice& audio = *window->audio();
    EXPECT_EQ(audio.voicesPlaying(), 2);
    engine().setTimeScale(0);
    frames(1);
    EXPECT_EQ(audio.voicesPlaying(), 1);
    EXPECT_TRUE(loop->isPlaying()) << "held, not stopped: the script still sees it playing";
    loop->stop();
    loop->play();  // started again while time stands still: it waits too
    frames(1);
    EXPECT_EQ(audio.voicesPlaying(), 1);
    engine().setTimeScale(1);
    frames(1);
    EXPECT_EQ(audio.voicesPlaying(), 2);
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

// A mono 16-bit WAV of n frames at rate.
void writeWav(const std::string& path, int rate, int n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    auto u32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + std::uint32_t(n) * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16), u16(1), u16(1), u32(std::uint32_t(rate)), u32(std::uint32_t(rate) * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f);
    u32(std::uint32_t(n) * 2);
    for (int i = 0; i < n; ++i) u16(std::uint16_t(i % 50 < 25 ? 8000 : -8000));
    std::fclose(f);
}

// A sound file made for the game replaces the recipe of its name, at every
// play; a name without a file keeps its recipe, also every time.
TEST_F(WindowAudio, ASoundFileWinsOverTheRecipeAtEveryPlay) {
    char tmpl[] = "/tmp/td-sounds-XXXXXX";
    assetsDir = mkdtemp(tmpl);  // game data of sounds alone: the rest falls back
    std::filesystem::create_directories(assetsDir + "/sounds");
    writeWav(assetsDir + "/sounds/" + game::sounds::Click + ".wav", 44100, 4410);
    open(320, 240);
    AudioDevice& audio = *window->audio();
    const SoundClip* made = engine().system<SoundClips>().get(game::sounds::Door);
    ASSERT_TRUE(made);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const SoundClip* file = audio.sound(game::sounds::Click);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->samples.size(), 4410u);
        EXPECT_EQ(audio.sound(game::sounds::Door), made) << "no file: the recipe's sound";
    }
    EXPECT_EQ(audio.sound("no-such-sound"), nullptr);
    std::filesystem::remove_all(assetsDir);
}

}  // namespace
}  // namespace window_test
