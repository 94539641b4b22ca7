// The boarding shot as a player sees it, in a window at a desktop and at a
// phone's shape: the bus's door and the passengers walking to it are in the
// picture (hiding either changes a good part of the screen).
#include <fstream>
#include <sstream>

#include "app/scenario/FrameDriver.h"
#include "app/scenario/Runner.h"
#include "engine/core/Engine.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

// A scenario's frames in the fixture's window.
class InWindow : public app::scenario::FrameDriver {
public:
    explicit InWindow(app::GameWindow& w) : window_(w) {}
    void frame() override { window_.frame(1.0 / 60.0); }
    bool screenshot(const std::string&) override { return false; }

private:
    app::GameWindow& window_;
};

int changed(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i + std::size_t(c)]) - int(b.rgb[i + std::size_t(c)]));
        n += d > 30;
    }
    return n;
}

class WindowCutScene : public WindowFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WindowCutScene, TheBoardingShotShowsTheDoorAndThePassengers) {
    const auto [w, h] = GetParam();
    open(w, h);
    const std::string file = dataDir + "/board.scn";
    std::ofstream(file) << "set GameConstantLocal.LevelId 1\n"
                           "load #4\n"
                           "until shown GamePlay.missionScreen within 1\n"
                           "tap GamePlay.onClickObjectiveok\n"
                           "teleport objective\n"
                           "until BusColliderController.busPassengersViewCam.enabled == true within 10\n"
                           "wait 2\n";  // the fade has cleared
    InWindow driver(*window);
    std::ostringstream out;
    ASSERT_EQ(app::scenario::runScenario(*session, file, driver, out), 0) << out.str();
    keep("boarding-" + std::to_string(w) + "x" + std::to_string(h));

    auto* gp = engine().findObjectOfType<game::GamePlay>();
    auto* objectives = engine().findObjectOfType<game::TargetObjectives>();
    ASSERT_TRUE(gp && objectives);
    eng::GameObject* bus = gp->vehicleManager->child(0);
    eng::GameObject* door = bus->child(2);
    eng::GameObject* group = objectives->Objective()->gameObject().child(0);
    // Held still, the picture changes only with what is hidden.
    engine().setTimeScale(0);
    frames(2);
    const Pixels shot = grab();
    group->setActive(false);
    frames(2);
    const int people = changed(shot, grab());
    group->setActive(true);
    for (std::size_t leaf : {0u, 1u}) door->child(leaf)->setActive(false);
    frames(2);
    const int leaves = changed(shot, grab());
    const int screen = w * h;
    EXPECT_GT(people, screen / 400) << "the passengers walking to the door fill a part of the picture";
    EXPECT_GT(leaves, screen / 300) << "the open door's leaves are in the picture";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowCutScene,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1600, 720}));

}  // namespace
}  // namespace window_test
