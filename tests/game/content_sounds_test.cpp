// Every sound the scenes ask for is one the game makes: a misspelt clip name
// is only a silent source and a log line otherwise. Only the menus' sounds
// play on while game time stands still.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClips.h"
#include "engine/physics/EngineAudio.h"
#include "engine/platform/Assets.h"
#include "game/navigation/SceneFlow.h"
#include "game/content/Sounds.h"
#include "tests/game/frontend_support.h"

using frontend_test::Game;

namespace {
// The scenes with the game's data and its sound recipes.
struct SoundedGame {
    Game g;
    eng::Assets assets;
    eng::SoundClips& clips = g.engine.system<eng::SoundClips>();
    SoundedGame() {
        assets.root = TD_SOURCE_DATA_DIR;
        g.engine.provide<eng::Assets>(&assets);
        game::sounds::defineAll(clips);
    }
};
}  // namespace

TEST(SceneSounds, EveryClipTheScenesNameHasARecipe) {
    SoundedGame sg;
    Game& g = sg.g;
    eng::SoundClips& clips = sg.clips;
    std::set<std::string> named;
    for (int i = 0; i < int(g.scenes.size()); ++i) {
        ASSERT_TRUE(g.engine.loadSceneNow(i)) << i;
        g.frames(2);
        std::vector<eng::AudioSource*> sources;
        for (const eng::Scene* s : {&g.engine.activeScene(), &g.engine.persistentScene()})
            for (eng::AudioSource* a : s->findObjectsOfType<eng::AudioSource>(true)) sources.push_back(a);
        for (eng::AudioSource* a : sources) {
            if (a->clip.empty()) continue;
            named.insert(a->clip);
            EXPECT_TRUE(clips.known(a->clip)) << "\"" << a->clip << "\" on " << a->gameObject().name() << " in "
                                              << g.engine.activeScene().name();
            // The pause menu stops game time: its clicks must still sound.
            const bool menus = a->clip == game::sounds::Click || a->clip == game::sounds::MenuMusic ||
                               a->clip == game::sounds::LevelCleared || a->clip == game::sounds::TimeUp ||
                               a->clip == game::sounds::Locked;
            EXPECT_EQ(a->playsWhilePaused, menus) << a->gameObject().name() << " in " << g.engine.activeScene().name();
        }
    }
    // The level and the menus between them use every sound the game makes.
    for (const std::string& n : clips.names()) EXPECT_TRUE(named.contains(n)) << n << " is made but never played";
}

// The starter and the engine loop start together; at full volume each they
// clipped into a crackle for the half second they overlap. Mixed here at the
// loudest the loop gets, from several points of the loop.
TEST(SceneSounds, TheStarterOverTheLoudestEngineLoopStaysUnderFullScale) {
    SoundedGame sg;
    Game& g = sg.g;
    eng::SoundClips& clips = sg.clips;
    int level = -1;
    for (int i = 0; i < int(g.scenes.size()); ++i)
        if (g.scenes[std::size_t(i)].name == game::scenes::LevelListName) level = i;
    ASSERT_GE(level, 0);
    ASSERT_TRUE(g.engine.loadSceneNow(level));
    g.frames(2);
    eng::AudioSource* starter = nullptr;
    for (eng::AudioSource* a : g.engine.activeScene().findObjectsOfType<eng::AudioSource>(true))
        if (a->clip == game::sounds::EngineStart) starter = a;
    ASSERT_TRUE(starter);
    auto engines = g.engine.activeScene().findObjectsOfType<eng::EngineAudio>(true);
    ASSERT_EQ(engines.size(), 6u) << "one per bus";
    const std::vector<float>& start = clips.get(game::sounds::EngineStart)->samples;
    for (eng::EngineAudio* e : engines) {
        ASSERT_TRUE(e->engineSound);
        const std::vector<float>& loop = clips.get(e->engineSound->clip)->samples;
        ASSERT_FALSE(loop.empty());
        float loudest = 0.0f;
        for (std::size_t from = 0; from < loop.size(); from += loop.size() / 16 + 1)
            for (std::size_t i = 0; i < start.size(); ++i)
                loudest = std::max(loudest, std::abs(start[i] * starter->volume +
                                                     loop[(from + i) % loop.size()] * e->maxVolume));
        EXPECT_LT(loudest, 1.0f) << e->gameObject().name();
    }
}
