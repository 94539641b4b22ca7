/*
 * Drives a session without a window in fixed steps of kHeadlessFrame, as fast as the loop can run,
 * and reports scenes on stdout. One entry point plays on from the scene already loaded; the other
 * loads the build list scene by scene. Both look for a quit signal between frames.
 */
#include "app/Headless.h"

#include <iostream>

#include "app/QuitSignal.h"
#include "app/StartupProbe.h"
#include "engine/ui/Widgets.h"

namespace app {

namespace {
// The largest text of the scene: its title, for a one-line report.
std::string titleOf(eng::Scene& scene) {
    // The first of equally large texts wins; a scene without text gives an empty title.
    std::string best;
    float bestSize = 0;
    for (eng::ui::Text* t : scene.findObjectsOfType<eng::ui::Text>())
        if (t->fontSize > bestSize && !t->text.empty()) {
            best = t->text;
            bestSize = t->fontSize;
        }
    return best;
}
}  // namespace

int runHeadless(GameSession& session, double seconds) {
    eng::Engine& engine = session.engine();
    int id = engine.addSceneLoadedListener(
        [](eng::Scene& s) { std::cout << "scene " << s.buildIndex() << ": " << s.name() << std::endl; });
    // The current scene was loaded before the listener existed, so it is printed by hand.
    std::cout << "scene " << engine.activeBuildIndex() << ": " << engine.activeScene().name() << std::endl;
    QuitSignal signals;
    // Adding 0.5 rounds to the nearest frame: 10 seconds give 600, even if the division falls just
    // short.
    const auto frames = static_cast<long long>(seconds / kHeadlessFrame + 0.5);
    for (long long i = 0; (seconds <= 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (QuitSignal::received()) {
            engine.log().engine("app", "asked to quit by a signal");
            engine.quit();
            break;
        }
        session.frame(kHeadlessFrame);
        probe::frameShown(engine, false);
    }
    engine.removeSceneLoadedListener(id);
    return 0;
}

int walkScenes(GameSession& session) {
    eng::Engine& engine = session.engine();
    int failures = 0;
    for (int i = 0; i < int(engine.buildList().size()); ++i) {
        if (!engine.loadSceneNow(i)) {
            // A scene that fails to load is skipped, but makes the exit code 1.
            ++failures;
            continue;
        }
        eng::Scene& s = engine.activeScene();
        std::cout << "scene " << i << ": " << s.name() << " - \"" << titleOf(s) << "\", " << s.objectCount()
                  << " objects";
        // 60 frames are one second. The scene may change meanwhile, so its name is fetched again
        // below.
        for (int f = 0; f < 60 && !QuitSignal::received(); ++f) session.frame(kHeadlessFrame);
        if (QuitSignal::received()) {
            engine.log().engine("app", "asked to quit by a signal");
            std::cout << std::endl;
            return failures == 0 ? 0 : 1;
        }
        std::cout << "; after 1 s: " << engine.activeScene().name() << std::endl;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace app
