// The level in a real window with its traffic: cars drawn and moving in
// the view of the bus standing at its start, people on the pavements, the
// signal heads lit, all in a handful of draws.
#include <algorithm>

#include "engine/backend/WorldRenderer.h"
#include "engine/render/Camera.h"
#include "game/level/GamePlay.h"
#include "game/scenes/BuildList.h"
#include "game/state/GameConstantLocal.h"
#include "game/traffic/Traffic.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

using namespace eng;

class WindowTraffic : public WindowFixture {};

TEST_F(WindowTraffic, CarsMoveInTheViewOfTheLevel) {
    open(1280, 720);
    game::GameConstantLocal::resetToDefaults();
    game::GameConstantLocal::LevelId = 15;
    engine().setBuildList(game::buildList());
    engine().loadSceneNow(4);
    frames(3);
    auto* gp = engine().findObjectOfType<game::GamePlay>();
    auto* traffic = engine().findObjectOfType<game::Traffic>();
    ASSERT_TRUE(gp && traffic);
    gp->onClickObjectiveok();
    frames(120);  // the streets fill, the cars get going

    // Moving cars ahead of the camera, within a street's view.
    const Transform& cam = Camera::main(engine())->gameObject().transform();
    int moving = 0;
    for (const auto& c : traffic->carTraffic()->cars()) {
        const vec3 d = c.position - cam.position();
        if (c.alive && c.v > 2.0f && glm::length(d) < 150.0f && glm::dot(glm::normalize(d), cam.forward()) > 0.7f) ++moving;
    }
    EXPECT_GE(moving, 2) << "no traffic in view to test with";

    const Pixels before = grab();
    const auto& st = window->world().stats();
    EXPECT_GE(st.instancesDrawn, 20) << "cars, their lamps, the signals, people";
    EXPECT_LT(st.drawCalls, 400);
    frames(30);  // half a second; the bus stands with its engine off
    const Pixels after = grab();
    keep("traffic-level-15");
    // Something moved: nothing else does while the bus stands.
    int changed = 0;
    for (int y = 0; y < after.h; y += 2)
        for (int x = 0; x < after.w; x += 2) {
            const auto* a = before.at(x, y);
            const auto* b = after.at(x, y);
            if (std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) > 60)
                ++changed;
        }
    EXPECT_GT(changed, 20) << "the picture stood still";
    game::GameConstantLocal::resetToDefaults();
}

}  // namespace
}  // namespace window_test
