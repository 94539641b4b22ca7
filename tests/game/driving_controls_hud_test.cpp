// The driving controls on the HUD and the test ground they are built into.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Widgets.h"
#include "game/driving/DriverIntent.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/SteerButtons.h"
#include "game/driving/SteeringFace.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/DrivingControls.h"
#include "game/scenes/TestGround.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;
namespace dc = game::drivingcontrol;

namespace {

// Runs the real test ground scene for one selected bus and keeps the two objects the tests
// inspect: the bus controls and the HUD canvas.
struct Ground {
    explicit Ground(int selected = 4) {
        // The game constants are static and outlive a test, so they are reset before the scene can
        // read them and again in the destructor.
        game::GameConstantLocal::resetToDefaults();
        // The selection must be stored before the scene loads and runs its first frames, because
        // set-up picks the bus from it.
        f.store.setInt("BusSelected", selected);
        f.engine.provide<Assets>(&assets);
        f.engine.loadSceneNow(game::testGroundScene());
        f.frames(2);
        controls = f.engine.findObjectOfType<game::VehicleManagerLocal>();
        canvas = f.engine.find("HUD");
    }
    ~Ground() { game::GameConstantLocal::resetToDefaults(); }
    // True if one trigger entry matches event, target and operation together. Further entries on
    // the same child do not matter, and a child without an EventTrigger counts as unbound.
    bool bound(std::size_t child, ui::EventTrigger::EventType type, const char* op) {
        auto* t = canvas->child(child)->getComponent<ui::EventTrigger>();
        if (!t) return false;
        for (auto& e : t->triggers)
            if (e.eventID == type && e.binding.target == controls && e.binding.op == op) return true;
        return false;
    }
    // Stricter than bound(): the operation's name comes back only when the button has exactly one
    // click binding and it targets the bus controls, so a doubled binding fails the comparison as
    // well.
    std::string clickOp(std::size_t child) {
        auto* b = canvas->child(child)->getComponent<ui::Button>();
        return b && b->onClick.size() == 1 && b->onClick[0].target == controls ? b->onClick[0].op : "";
    }

    EngineFixture f;
    Assets assets{TD_SOURCE_DATA_DIR};
    game::VehicleManagerLocal* controls = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST(DrivingControls, NineControlsInOrderBoundToTheBusControls) {
    Ground g;
    // Asserted rather than expected, since the lines below dereference both pointers and index the
    // canvas children by the dc constants.
    ASSERT_TRUE(g.controls && g.canvas);
    ASSERT_EQ(g.canvas->childCount(), dc::Count);
    using ET = ui::EventTrigger::EventType;
    // The pedals are held, so each needs a press and a release operation; the remaining controls
    // act on a single click.
    EXPECT_TRUE(g.bound(dc::RacePedal, ET::PointerDown, "onRaceDown"));
    EXPECT_TRUE(g.bound(dc::RacePedal, ET::PointerUp, "onRaceUp"));
    EXPECT_TRUE(g.bound(dc::BrakePedal, ET::PointerDown, "onBrakeDown"));
    EXPECT_TRUE(g.bound(dc::BrakePedal, ET::PointerUp, "onBrakeUp"));
    EXPECT_EQ(g.clickOp(dc::GearLever), "Motion");
    EXPECT_EQ(g.clickOp(dc::EngineButton), "onClickEngineStartStop");
    EXPECT_EQ(g.clickOp(dc::HeadLights), "onClickHeadLights");
    EXPECT_EQ(g.clickOp(dc::LeftIndicator), "onClickTurnLeftIndicator");
    EXPECT_EQ(g.clickOp(dc::RightIndicator), "onClickTurnRightIndicator");

    // The scene fields of the bus controls and of the dial.
    GameObject* lever = g.canvas->child(dc::GearLever);
    EXPECT_EQ(g.controls->gear, lever);
    // Child 0 shown and child 1 hidden is the forward position, the same pair that Motion() swaps.
    EXPECT_TRUE(lever->child(0)->activeSelf());
    EXPECT_FALSE(lever->child(1)->activeSelf());
    EXPECT_EQ(g.controls->EngineImage, g.canvas->child(dc::EngineButton)->child(0));
    EXPECT_EQ(g.controls->startEngineAnim, g.canvas->child(dc::EngineButton)->child(1));
    ASSERT_TRUE(g.controls->engineStartSound && g.controls->indicator);
    EXPECT_NE(&g.controls->engineStartSound->gameObject(), &g.controls->indicator->gameObject());
    auto* dial = g.canvas->child(dc::Dial)->getComponent<game::SpeedoMeter>();
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->busses, &g.controls->gameObject());
    EXPECT_EQ(dial->m_CarAudio, g.controls->busAudio());

    // Every bus's wheel component knows the one wheel image; only the
    // driven one registered on it.
    ASSERT_EQ(g.controls->gameObject().childCount(), 6u);
    GameObject* steering = g.canvas->child(dc::Steering);
    auto* image = steering->child(dc::WheelImage)->getComponent<ui::Image>();
    for (std::size_t b = 0; b < 6; ++b)
        EXPECT_EQ(g.controls->gameObject().child(b)->getComponent<game::SteeringWheel>()->UI_Element, image);
    // Three entries are one wheel's share. Had all six wheels registered, there would be 18.
    EXPECT_EQ(image->gameObject().getComponent<ui::EventTrigger>()->triggers.size(), 3u);

    // One intent on the bus list: the keys, the steer buttons and tilt
    // ask it; every bus's wheel takes it.
    auto* intent = g.controls->gameObject().getComponent<game::DriverIntent>();
    ASSERT_TRUE(intent);
    auto* keys = g.canvas->getComponent<game::DrivingKeys>();
    ASSERT_TRUE(keys);
    // These checks compare addresses: a control holding an intent of its own would look complete
    // but never reach the wheel of the driven bus.
    EXPECT_EQ(keys->intent, intent);
    auto* buttons = steering->child(dc::SteerButtonsGroup)->getComponent<game::SteerButtons>();
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->intent, intent);
    auto* face = steering->getComponent<game::SteeringFace>();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->intent, intent);
    EXPECT_EQ(g.controls->bus()->getComponent<game::SteeringWheel>()->intent, intent);
}

TEST(DrivingControls, TestGroundDrivesTheSelectedBusAndTheCameraFollowsIt) {
    Ground g(4);
    GameObject* bus = g.controls->bus();
    ASSERT_TRUE(bus);
    EXPECT_TRUE(bus->activeSelf());
    // The bus index is streamed into the message so that a failure names the bus that was wrongly
    // left active.
    for (std::size_t b = 0; b < 6; ++b)
        if (b != 4) {
            EXPECT_FALSE(g.controls->gameObject().child(b)->activeSelf()) << b;
        }
    auto* cam = g.f.engine.find("Main Camera")->getComponent<ChaseCamera>();
    EXPECT_EQ(cam->target, &bus->transform());
    // The camera eases towards its place, so it gets two seconds to settle before its offset is
    // measured.
    g.f.seconds(2);
    // The offset runs from bus to camera in world axes. For a bus facing -Z, behind means +Z, so
    // the settled camera should read about (0, height, distance).
    const vec3 rel = cam->gameObject().transform().position() - bus->transform().position();
    EXPECT_NEAR(rel.y, cam->height, 0.2f) << "above";
    EXPECT_NEAR(rel.z, cam->distance, 0.2f) << "behind a bus facing -Z";
    EXPECT_NEAR(rel.x, 0.0f, 0.2f);
}

TEST(ChaseCamera, SwingsBehindATurningTargetSmoothly) {
    EngineFixture f;
    GameObject* target = nullptr;
    ChaseCamera* cam = nullptr;
    // The builder fills both pointers, so they may be read only after the scene is loaded below.
    f.addScene("S", [&](Scene& s) {
        target = &s.createObject("Target");
        cam = &s.createObject("Camera").addComponent<ChaseCamera>();
        cam->target = &target->transform();
    });
    f.engine.loadSceneNow(0);
    f.frames(1);
    EXPECT_NEAR(cam->heading(), 0.0f, 1e-3f);
    // The target turns 90° right at once: the camera follows over time, never jumping.
    target->transform().setEulerAngles({0, -90, 0});
    float last = cam->heading();
    // Sixty frames are one second. A camera that snapped round would change by 90° in the first
    // pass and break the 5° limit. Plain subtraction is enough, as headings between 0 and -90
    // never wrap.
    for (int i = 0; i < 60; ++i) {
        f.frames(1);
        EXPECT_LT(std::abs(cam->heading() - last), 5.0f);
        last = cam->heading();
    }
    // After one second the heading must lie between -100 and -80, so the camera may not lag too
    // far either: it has to average at least 80/60, or about 1.3°, a frame.
    EXPECT_NEAR(cam->heading(), -90.0f, 10.0f);
    f.seconds(4);
    EXPECT_NEAR(cam->heading(), -90.0f, 0.5f);
    // It looks at the target from behind: the target lies ahead of it.
    const vec3 toTarget = target->transform().position() - cam->gameObject().transform().position();
    // A dot product of 0.9 allows about 26° between the view direction and the line to the target,
    // which leaves room for a camera that sits higher than its target.
    EXPECT_GT(glm::dot(glm::normalize(toTarget), cam->gameObject().transform().forward()), 0.9f);
    // A yaw of -90° turns a target facing -Z towards +X. It stands at the origin, so behind it is
    // x = -distance, where heading 0 would have given x = 0.
    EXPECT_NEAR(cam->gameObject().transform().position().x, -cam->distance, 0.5f) << "behind a target facing +X";
}
