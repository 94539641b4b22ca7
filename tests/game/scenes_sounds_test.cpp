// Every sound the scenes ask for is one the game makes: a misspelt clip name
// is only a silent source and a log line otherwise.
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClips.h"
#include "engine/platform/Assets.h"
#include "game/scenes/Sounds.h"
#include "tests/game/frontend_support.h"

using frontend_test::Game;

TEST(SceneSounds, EveryClipTheScenesNameHasARecipe) {
    Game g;
    eng::Assets assets;
    assets.root = TD_SOURCE_DATA_DIR;
    g.engine.provide<eng::Assets>(&assets);
    eng::SoundClips& clips = g.engine.system<eng::SoundClips>();
    game::sounds::defineAll(clips);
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
        }
    }
    // The level and the menus between them use every sound the game makes.
    for (const std::string& n : clips.names()) EXPECT_TRUE(named.contains(n)) << n << " is made but never played";
}
