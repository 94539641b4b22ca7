// A camera's view on screens of every shape: 16:9 and wider keep its
// vertical angle; narrower ones keep what 16:9 sees from side to side.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace eng;

class RenderCameraTest : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(RenderCameraTest, ANarrowScreenSeesTheSidesOfAWideOne) {
    Camera* cam = nullptr;
    // The builder hands the camera out through the captured pointer, which stays null if the
    // builder never runs; the assertion below stops the test before it is used.
    engine.loadSceneNow(addScene("Stand", [&](Scene& s) { cam = &s.createObject("Camera").addComponent<Camera>(); }));
    ASSERT_TRUE(cam);
    cam->fieldOfView = 60.0f;
    // Half the width seen at distance 1 on 16:9: tan(30°) * 16/9 = 0.577 * 1.778, about 1.026.
    const float wideHalfWidth = std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
    struct Case {
        const char* screen;
        float aspect;
        bool keepsVertical;
    };
    const Case cases[] = {
        {"16:9", 16.0f / 9.0f, true}, {"21:9", 21.0f / 9.0f, true}, {"4:3", 4.0f / 3.0f, false},
        {"upright 480x800", 0.6f, false}, {"a square", 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // For 4:3 the same half width needs tan(v/2) = 1.026 / 1.333 = 0.77, so v opens to about
        // 75 degrees.
        const float v = cam->verticalFov(c.aspect);
        if (c.keepsVertical) EXPECT_FLOAT_EQ(v, glm::radians(60.0f));
        else EXPECT_NEAR(std::tan(v * 0.5f) * c.aspect, wideHalfWidth, 1e-4f);
    }
    // Keeping the width here would take tan(v/2) = 20.5, about 174 degrees, so the cap has to
    // apply.
    EXPECT_LE(cam->verticalFov(0.05f), glm::radians(150.0f)) << "a sliver of a window stays a view";
    EXPECT_FLOAT_EQ(cam->verticalFov(0.0f), glm::radians(60.0f)) << "no size yet: the camera's own angle";
}

}  // namespace
