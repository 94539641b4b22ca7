/*
 * Works out by hand where anchored, stretched, scaled and rotated elements must land on screen and
 * compares that with the layout's own rectangles and corners. Each test builds its elements in the
 * callback of UiFixture::load and keeps pointers to them, then asks for screen rectangles in
 * pixels, with y growing upward. Hit tests at chosen points check that pointers see the same
 * rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/ui_support.h"

using namespace ui_test;

namespace {

// The trace names the rectangle, since a failure inside this shared helper would otherwise not
// tell which one was wrong.
void expectRect(const Rect& r, vec2 min, vec2 max, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.min.x, min.x, 1e-2f);
    EXPECT_NEAR(r.min.y, min.y, 1e-2f);
    EXPECT_NEAR(r.max.x, max.x, 1e-2f);
    EXPECT_NEAR(r.max.y, max.y, 1e-2f);
}

}  // namespace

// The reference fits the screen: its height fills a wider screen, which
// shows more canvas width, its width a narrower one, which shows more
// height; anchored elements keep their corners.
TEST(UiLayout, AnchoredAndStretchedElementsAtThreeScreenShapes) {
    for (vec2 screen : {vec2(1920, 1080), vec2(2400, 1080), vec2(1280, 1024)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // The smaller ratio wins: 2400x1080 gives min(1.25, 1) = 1 and a 2400x1080 canvas, while
        // 1280x1024 gives 2/3 and a 1920x1536 canvas.
        const float s = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
        const float W = screen.x, H = screen.y;
        UiFixture f;
        GameObject *corner = nullptr, *topLeft = nullptr, *centre = nullptr, *panel = nullptr, *inPanel = nullptr;
        f.load(
            [&](GameObject& c) {
                corner = &element(c, "corner", {1, 0}, {-20, 20}, {200, 100}, {1, 0});
                topLeft = &element(c, "topLeft", {0, 1}, {30, -40}, {100, 50}, {0, 1});
                centre = &element(c, "centre", {0.5f, 0.5f}, {100, 0}, {300, 50});
                panel = &c.addChild("panel");
                panel->addComponent<RectTransform>().stretch({10, 20, 30, 40});
                inPanel = &element(*panel, "inPanel", {0, 1}, {5, -5}, {50, 50}, {0, 1});
            },
            screen);

        auto* canvas = f.canvas->getComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(screen), s, 1e-6f);
        EXPECT_NEAR(canvas->canvasSize(screen).x, W / s, 1e-2f);
        EXPECT_GE(canvas->canvasSize(screen).x, 1920.0f - 1e-2f);
        EXPECT_GE(canvas->canvasSize(screen).y, 1080.0f - 1e-2f);

        expectRect(f.rectOf(*corner), {W - 220 * s, 20 * s}, {W - 20 * s, 120 * s}, "corner");
        expectRect(f.rectOf(*topLeft), {30 * s, H - 90 * s}, {130 * s, H - 40 * s}, "topLeft");
        // The default pivot is the middle, so the centre sits 100 units right of the screen's and
        // the 300 wide box runs from -50 to +250.
        expectRect(f.rectOf(*centre), {W / 2 - 50 * s, H / 2 - 25 * s}, {W / 2 + 250 * s, H / 2 + 25 * s}, "centre");
        // The stretch insets read left, bottom, right, top.
        expectRect(f.rectOf(*panel), {10 * s, 20 * s}, {W - 30 * s, H - 40 * s}, "panel");
        expectRect(f.rectOf(*inPanel), {15 * s, H - 95 * s}, {65 * s, H - 45 * s}, "inPanel");

        // Pointers find the corner element where the layout put it, and only there.
        EXPECT_EQ(f.ui().hitTest({W - 21 * s, 21 * s}), corner);
        EXPECT_EQ(f.ui().hitTest({W - 219 * s, 119 * s}), corner);
        EXPECT_EQ(f.ui().hitTest({W - 10 * s, 10 * s}), nullptr);
        // The panel covers this point too, but it has no image and so is no target.
        EXPECT_EQ(f.ui().hitTest({W - 230 * s, 60 * s}), nullptr);
    }
}

TEST(UiLayout, ParentScaleActsAboutItsPivotAndOwnRotationOnlyOnCorners) {
    UiFixture f;
    GameObject *parent = nullptr, *child = nullptr, *turned = nullptr;
    f.load([&](GameObject& c) {
        parent = &element(c, "parent", {0.5f, 0.5f}, {0, 0}, {200, 100});
        parent->transform().setLocalScale({2, 2, 1});
        child = &element(*parent, "child", {1, 1}, {0, 0}, {50, 50}, {1, 1});
        turned = &element(c, "turned", {0.25f, 0.5f}, {0, 0}, {200, 100});
        turned->transform().setLocalEulerAngles({0, 0, 90});
    });
    // The parent's own rectangle keeps its size; its content doubles about (960, 540).
    expectRect(f.rectOf(*parent), {860, 490}, {1060, 590}, "parent");
    // Unscaled, the child spans (1010, 540) to (1060, 590); doubling its offsets from (960, 540)
    // gives these corners.
    expectRect(f.rectOf(*child), {1060, 540}, {1160, 640}, "child");

    // Turned a quarter counter-clockwise about its centre (480, 540).
    vec2 corners[4];
    turned->getComponent<RectTransform>()->screenCorners(f.screen(), corners);
    // The order is bottom left, top left, top right, bottom right of the unturned rectangle:
    // offset (-100, -50) turns into (50, -100), hence (530, 440).
    const vec2 want[4] = {{530, 440}, {430, 440}, {430, 640}, {530, 640}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, want[i].x, 1e-2f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, want[i].y, 1e-2f) << "corner " << i;
    }
    // Hit testing keeps the unrotated rectangle.
    expectRect(f.rectOf(*turned), {380, 490}, {580, 590}, "turned");
    // This point lies only in the unrotated rectangle, the next one only in the turned image.
    EXPECT_EQ(f.ui().hitTest({570, 540}), turned);
    EXPECT_EQ(f.ui().hitTest({480, 620}), nullptr);
}
