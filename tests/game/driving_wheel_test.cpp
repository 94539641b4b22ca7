// The on-screen steering wheel: its set-up, drag geometry and return.

#include <gtest/gtest.h>

#include <cmath>

#include "game/driving/SteeringWheel.h"
#include "tests/engine/ui_support.h"

using namespace eng;
using namespace eng::ui;
using game::SteeringWheel;
using ET = EventTrigger::EventType;

namespace {

// A 400-pixel wheel centred at (300, 300) of a 1920 x 1080 screen.
struct WheelFixture : ui_test::UiFixture {
    // The wheel sits on a separate object and reaches the image through UI_Element, which must be
    // assigned before the first frame because set-up reads it there. With existingEntry the image
    // already carries a click entry that set-up has to keep.
    explicit WheelFixture(bool existingEntry = false) {
        load([this, existingEntry](GameObject& canvas) {
            image = &ui_test::element(canvas, "Wheel", {0, 0}, {300, 300}, {400, 400});
            if (existingEntry) image->addComponent<EventTrigger>().add(ET::PointerClick, {}, [](const PointerEventData&) {});
            wheel = &canvas.scene().createObject("Bus").addComponent<SteeringWheel>();
            wheel->UI_Element = image->getComponent<Image>();
        });
        frames(1);  // set-up
    }
    // Offsets are in pixels with y pointing up, so (0, 100) is straight above the centre, where
    // the pointer angle is 0.
    vec2 at(float dx, float dy) const { return vec2(300, 300) + vec2(dx, dy); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Engine::kFixedStep);
    }
    GameObject* image = nullptr;
    SteeringWheel* wheel = nullptr;
};

}  // namespace

TEST(SteeringWheel, SetUpFindsTheCentreAndAppendsThreeEntries) {
    for (bool existing : {false, true}) {
        WheelFixture f(existing);
        EXPECT_EQ(f.wheel->rectT, f.image->getComponent<RectTransform>());
        EXPECT_FLOAT_EQ(f.wheel->centerPoint.x, 300.0f);
        EXPECT_FLOAT_EQ(f.wheel->centerPoint.y, 300.0f);
        const auto& entries = f.image->getComponent<EventTrigger>()->triggers;
        // An assert, because the lines below index into the list. The wheel's three entries must
        // follow any entry already there, so with an existing one they start at index 1.
        ASSERT_EQ(entries.size(), existing ? 4u : 3u);
        const std::size_t first = existing ? 1 : 0;
        EXPECT_EQ(entries[first].eventID, ET::PointerDown);
        EXPECT_EQ(entries[first + 1].eventID, ET::Drag);
        EXPECT_EQ(entries[first + 2].eventID, ET::PointerUp);
        EXPECT_EQ(entries[first].binding.op, "PressEvent");
    }
}

// The pointer angle is measured from straight up and has no sign: 90 on the right and 90 on the
// left. A drag adds the change of that angle on the right side and subtracts it on the left. From
// (-100, 0) to (-100, 100) it goes from 90 to 45, a change of -45, so a wheel at 90 turns on to
// 135.
TEST(SteeringWheel, DragGeometry) {
    // Pointer positions relative to the centre; wheel angle and previous
    // pointer angle after each, starting with a press.
    struct Move { float dx, dy, angle, prev; };
    struct Case { const char* what; std::vector<Move> moves; };
    // The point lies sqrt(125), about 11.2 pixels, from the centre. The wheel stays still there
    // but the previous angle is updated, so the next move to 90° adds only 26.57° instead of the
    // full 90.
    const float deadZoneAngle = glm::degrees(std::acos(5.0f / std::sqrt(125.0f)));  // (10, 5): 63.43°
    const Case cases[] = {
        {"clockwise on the right turns right", {{0, 100, 0, 0}, {100, 0, 90, 90}, {100, -100, 135, 135}}},
        {"anticlockwise on the left turns left", {{0, 100, 0, 0}, {-100, 0, -90, 90}, {-100, -100, -135, 135}}},
        {"crossing the line takes the sign of the new side", {{0, 100, 0, 0}, {100, 0, 90, 90}, {-100, 0, 90, 90}, {-100, 100, 135, 45}}},
        {"the dead zone moves nothing but the previous angle",
         {{0, 100, 0, 0}, {10, 5, 0, deadZoneAngle}, {100, 0, 90 - deadZoneAngle, 90}}},
        {"held at +200 beyond the lock", {{0, 100, 0, 0}, {100, 0, 90, 90}, {1, -100, 179.43f, 179.43f}, {-100, -100, 200, 135}, {-100, 0, 200, 90}}},
        {"held at -200 beyond the lock", {{0, 100, 0, 0}, {-100, 0, -90, 90}, {-1, -100, -179.43f, 179.43f}, {100, -100, -200, 135}}},
    };
    // A new fixture for each case, so the wheel starts at 0. The first move is the press; its two
    // expected values are not compared, as the checks start with move 1.
    for (const Case& c : cases) {
        WheelFixture f;
        SCOPED_TRACE(c.what);
        f.press(f.at(c.moves[0].dx, c.moves[0].dy));
        EXPECT_TRUE(f.wheel->wheelBeingHeld);
        for (std::size_t i = 1; i < c.moves.size(); ++i) {
            f.drag(f.at(c.moves[i].dx, c.moves[i].dy));
            EXPECT_NEAR(f.wheel->wheelAngle, c.moves[i].angle, 0.02f) << "move " << i;
            EXPECT_NEAR(f.wheel->wheelPrevAngle, c.moves[i].prev, 0.02f) << "move " << i;
        }
    }
    WheelFixture f;
    // Set directly, since dragging stops at 200. The value is the angle over 200, held to -1..1:
    // 250 / 200 = 1.25 becomes 1, and -100 / 200 is -0.5.
    f.wheel->wheelAngle = 250;
    EXPECT_FLOAT_EQ(f.wheel->GetClampedValue(), 1.0f);
    f.wheel->wheelAngle = -100;
    EXPECT_FLOAT_EQ(f.wheel->GetClampedValue(), -0.5f);
}

TEST(SteeringWheel, ReleaseDragsOnceMoreThenReturnsExactlyToTheCentre) {
    WheelFixture f;
    f.press(f.at(0, 100));
    f.drag(f.at(100, 0));
    ASSERT_NEAR(f.wheel->wheelAngle, 90.0f, 1e-3f);
    // The release may run physics steps of its own, and the wheel already returns during them.
    // Counting them lets the check below take off 4° for each.
    const auto steps0 = f.engine.physicsSteps();
    f.release(f.at(100, -57.735f));  // 120°: the release moves it too, then it returns
    EXPECT_FALSE(f.wheel->wheelBeingHeld);
    EXPECT_NEAR(f.wheel->wheelPrevAngle, 120.0f, 0.01f);
    EXPECT_NEAR(f.wheel->wheelAngle, 120.0f - 4.0f * float(f.engine.physicsSteps() - steps0), 0.01f);

    // From 100° at 200°/s: 4° a step, at 0 after 25 steps (0.5 s), never past it.
    f.wheel->wheelAngle = 100;
    // Five steps more than the return needs, to show that the wheel stays at 0 once there.
    for (int i = 1; i <= 30; ++i) {
        f.steps(1);
        const float expected = i <= 25 ? 100.0f - 4.0f * float(i) : 0.0f;
        ASSERT_EQ(f.wheel->wheelAngle, expected) << "step " << i;
    }
    // From the full 200° in 1 s; from 2.5° (less than a step) straight to 0.
    f.wheel->wheelAngle = -200;
    // 49 steps of 4° bring -200 to -4; the 50th reaches 0. A negative angle returns upwards at the
    // same rate.
    f.steps(49);
    EXPECT_EQ(f.wheel->wheelAngle, -4.0f);
    f.steps(1);
    EXPECT_EQ(f.wheel->wheelAngle, 0.0f);
    f.wheel->wheelAngle = 2.5f;
    f.steps(1);
    EXPECT_EQ(f.wheel->wheelAngle, 0.0f);
}

TEST(SteeringWheel, ImageShowsTheAngleClockwise) {
    WheelFixture f;
    f.press(f.at(0, 100));
    f.drag(f.at(100, 0));  // 90° right, held
    f.steps(1);
    const quat expected = quatFromEulerDegrees({0, 0, -90});
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows about half a degree of error.
    EXPECT_GT(std::abs(glm::dot(f.image->transform().localRotation(), expected)), 0.99999f);
    // Drawn turned clockwise: the image's top-left corner went to the top-right.
    vec2 c[4];
    f.image->getComponent<RectTransform>()->screenCorners(f.screen(), c);
    // Unturned, the image spans 100 to 500 on both axes and this corner is at (100, 500). A
    // quarter turn clockwise takes it to (500, 500).
    EXPECT_NEAR(c[1].x, 500.0f, 0.5f);
    EXPECT_NEAR(c[1].y, 500.0f, 0.5f);
    // Held still it stays so, and an image turned by anything else is put back.
    f.steps(3);
    EXPECT_GT(std::abs(glm::dot(f.image->transform().localRotation(), expected)), 0.99999f);
    // The wheel's own angle has not changed, so the image is put right only if the step compares
    // or writes the rotation even when nothing moved.
    f.image->transform().setLocalEulerAngles({0, 0, 10});
    f.steps(1);
    EXPECT_GT(std::abs(glm::dot(f.image->transform().localRotation(), expected)), 0.99999f);
}

TEST(SteeringWheel, AResizedWindowMovesTheCentreAtTheNextGrip) {
    WheelFixture f;
    f.engine.input().setScreenSize({960, 540});  // the canvas halves
    EXPECT_FLOAT_EQ(f.wheel->centerPoint.x, 300.0f) << "not while nobody holds it";
    PointerEventData e;
    e.position = {150, 300};  // straight above the new centre (150, 150)
    // The handler is called directly and no frame runs, so the press itself has to measure the
    // centre again. Against the old centre (300, 300) this pointer would be straight to the left,
    // at 90° instead of 0.
    f.wheel->PressEvent(e);
    EXPECT_FLOAT_EQ(f.wheel->centerPoint.x, 150.0f);
    EXPECT_FLOAT_EQ(f.wheel->centerPoint.y, 150.0f);
    EXPECT_NEAR(f.wheel->wheelPrevAngle, 0.0f, 1e-3f);
    e.position = {300, 150};
    f.wheel->DragEvent(e);
    EXPECT_NEAR(f.wheel->wheelAngle, 90.0f, 1e-3f);
}
