// The driver bot plays level 1 and level 3 (the fuel station's canopy),
// their stops' cut-scenes included, in each chase view, and at every frame
// the camera that draws the picture is checked against the static scenery:
// never inside a building, a canopy, a tree or a shelter, not even by its
// near plane.

#include <gtest/gtest.h>

#include "app/scenario/FrameDriver.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "tests/app/scenario_support.h"

namespace {

// Headless frames, and after each the camera's place.
class CameraWatch : public app::scenario::FrameDriver {
public:
    explicit CameraWatch(app::GameSession& s) : session_(s), frames_(s) {}
    void frame() override {
        frames_.frame();
        eng::Engine& e = session_.engine();
        if (!e.hasActiveScene() || e.activeScene().name() != "Level") return;
        const eng::Camera* cam = eng::Camera::main(e);
        if (!cam) return;
        ++checked;
        if (!sawBuilding) sawBuilding = insideABuilding(e);
        const eng::vec3 at = cam->gameObject().transform().position();
        if (e.activeScene().system<eng::PhysicsWorld>().overlapsStatic(at, kNear)) {
            if (inside == 0) first = "frame " + std::to_string(checked) + ": " + cam->gameObject().name() + " at " +
                                     std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z);
            ++inside;
        }
        if (cam->gameObject().name() != "Main Camera") ++cutScene;
    }
    bool screenshot(const std::string&) override { return false; }

    static constexpr float kNear = 0.25f;  // m round the camera: its near plane and then some
    int checked = 0, inside = 0, cutScene = 0;
    bool sawBuilding = false;
    std::string first;

private:
    static bool insideABuilding(eng::Engine& e) {
        eng::GameObject* city = e.activeScene().find("City");
        if (!city) return false;
        eng::BoxCollider* box = nullptr;
        city->visit([&box](eng::GameObject& o) {
            if (!box && o.tag() == "Building") box = o.getComponent<eng::BoxCollider>();
        });
        return box && e.activeScene().system<eng::PhysicsWorld>().overlapsStatic(
                          box->gameObject().transform().transformPoint(box->center));
    }
    app::GameSession& session_;
    app::scenario::HeadlessDriver frames_;
};

class CameraClear : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CameraClear, TheBotDrivesTheLevelAndNoFrameHasTheCameraInTheScenery) {
    const auto [level, view] = GetParam();
    scenario_test::ScenarioFixture f;
    const std::string file = (f.dir / "bot.scn").string();
    std::ofstream(file) << "set pref.CameraView " << view << "\n"
                        << "set GameConstantLocal.LevelId " << level << "\n"
                        << "load #4\n"
                           "autopilot on\n"
                           "until scene == \"Game Over\" within 1200\n";
    CameraWatch watch(*f.session);
    std::ostringstream out;
    ASSERT_EQ(app::scenario::runScenario(*f.session, file, watch, out), 0) << out.str();
    EXPECT_GT(watch.checked, 60 * 60) << "a minute of driving at least";
    EXPECT_GT(watch.cutScene, 60 * 6) << "both stops' cut-scenes were watched";
    EXPECT_EQ(watch.inside, 0) << "first: " << watch.first;
    EXPECT_TRUE(watch.sawBuilding) << "the check finds a building's inside (it does look)";
}

// Level, camera view.
INSTANTIATE_TEST_SUITE_P(ChaseViews, CameraClear,
                         ::testing::Values(std::pair{1, 0}, std::pair{1, 1}, std::pair{3, 0}, std::pair{3, 1}));

}  // namespace
