// The driver's seat of each coach: the eye sits in its own cab, behind its
// own windscreen (a bonnet puts the glass well back from the bumper), and
// sees the road ahead through the glass, over the dashboard and the nose;
// the level's seat view puts the camera there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Assets.h"
#include "engine/render/Camera.h"
#include "game/content/CoachShape.h"
#include "game/content/Models.h"
#include "game/driving/CameraViews.h"
#include "game/level/GamePlay.h"
#include "game/scenes/BuildList.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedBuses.h"

using namespace eng;
namespace models = game::models;
namespace shape = game::models::shape;
using testing_support::shippedBuses;

namespace {

constexpr float kRoadAhead = 8.0f;     // m ahead of the bumper: the road a driver must see
constexpr float kHalfViewDown = 30.0f; // degrees: half the seat camera's 60 degree field

}  // namespace

TEST(DriverSeat, EachCoachsEyeIsInItsCabBehindItsScreenAndSeesTheRoadAhead) {
    for (const game::BusRecord& b : shippedBuses()) {
        SCOPED_TRACE(b.name);
        const models::CoachSpec& m = b.model;
        const shape::Shape sh = shape::shapeOf(m);
        const models::DriverSeat seat = models::driverSeat(m);
        const vec3 eye = seat.eye;
        const float front = -m.length * 0.5f;

        // Inside the cabin: on the driver's (left) side, between floor and
        // roof, behind the front face at the eye's height.
        EXPECT_LT(eye.x, 0.0f);
        EXPECT_GT(eye.x, -m.width * 0.5f + 0.3f);
        EXPECT_GT(eye.y, m.floor + 1.0f);
        EXPECT_LT(eye.y, m.height - 0.3f);
        EXPECT_LT(eye.z, m.length * 0.5f);
        const float glassAtEye = shape::frontZ(sh, eye.y);
        EXPECT_GT(eye.z - glassAtEye, 0.8f) << "room for the dashboard between eye and glass";
        // Behind the windscreen, looking through it, not over or under it.
        EXPECT_GT(eye.z, sh.screenBase.x);
        EXPECT_GT(eye.y, sh.screenBase.y);
        EXPECT_LT(eye.y, sh.screenTop.y);
        EXPECT_GE(glassAtEye, sh.screenBase.x - 0.01f);
        EXPECT_LE(glassAtEye, sh.screenTop.x + 0.01f);

        // The road ahead of the bumper: the line to it leaves the body
        // through the glass, stays clear of the nose, passes over the
        // cab's dashboard and lies inside the camera's view.
        const vec3 road(eye.x, 0.0f, front - kRoadAhead);
        const vec3 dir = road - eye;
        bool out = false;
        for (int i = 1; i <= 2000; ++i) {
            const vec3 p = eye + dir * (float(i) / 2000.0f);
            if (p.y <= m.floor) break;
            const bool ahead = p.z < shape::frontZ(sh, p.y);
            if (!out && ahead) {
                out = true;
                EXPECT_GE(p.y, sh.screenBase.y - 0.02f) << "leaves below the windscreen, through the nose";
                EXPECT_LE(p.y, sh.screenTop.y + 0.02f);
            } else if (out) {
                EXPECT_TRUE(ahead) << "meets the nose again at z " << p.z << " y " << p.y;
                if (!ahead) break;
            }
        }
        EXPECT_TRUE(out);
        const float slope = -dir.y / -dir.z;  // drop per metre forward
        EXPECT_GT(-seat.cab.screen * slope, seat.cab.dash + 0.05f) << "over the dashboard's edge";
        const float down = std::atan(slope) * 180.0f / 3.14159265f;
        EXPECT_LT(down, -seat.pitch + kHalfViewDown - 2.0f) << "inside the view";
        // The cab drawn round the eye stays inside the body's width.
        EXPECT_NEAR(seat.cab.right - seat.cab.left, m.width, 1e-4f);
    }
}

TEST(DriverSeat, TheLevelsSeatViewPutsTheCameraAtTheDrivenCoachsEye) {
    const auto& buses = shippedBuses();
    Assets assets;
    assets.root = TD_SOURCE_DATA_DIR;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        SCOPED_TRACE(buses[i].name);
        testing_support::EngineFixture f;
        game::GameConstantLocal::resetToDefaults();
        game::GameConstantLocal::spawnMovingCars = 0;
        game::GameConstantLocal::LevelId = 1;
        f.store.setInt("BusSelected", int(i));
        f.engine.provide<Assets>(&assets);
        f.engine.setBuildList(game::buildList());
        f.engine.loadSceneNow(4);  // the level
        f.frames(2);
        auto* gp = f.engine.findObjectOfType<game::GamePlay>();
        ASSERT_TRUE(gp && gp->cameraViews && gp->cameraViews->camera);
        gp->onClickObjectiveok();
        gp->cameraViews->show(game::CameraViews::DriversSeat);
        f.frames(3);
        const GameObject* bus = gp->vehicleManager->child(i);
        const vec3 want = bus->transform().transformPoint(models::driverSeat(buses[i].model).eye);
        const vec3 got = gp->cameraViews->camera->gameObject().transform().position();
        EXPECT_LT(glm::distance(got, want), 0.01f) << "camera at " << got.x << " " << got.y << " " << got.z;
    }
    game::GameConstantLocal::resetToDefaults();
}
