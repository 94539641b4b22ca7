// The world's pixels on screens of every density: a screen of one pixel a
// point draws what the level says; a phone's dense screen is capped per
// level, and a higher level never draws fewer pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/QualitySettings.h"

namespace {

using namespace eng;

TEST(RenderQuality, TheWorldsPixelsPerPointAreCappedByTheLevel) {
    struct Case {
        int level;
        float pixelRatio;
        float scale;
    };
    const Case cases[] = {
        // One pixel a point (or an unknown ratio): the level's own scale.
        {0, 1.0f, 0.5f}, {2, 1.0f, 1.0f}, {4, 1.0f, 1.0f},
        {2, 0.0f, 1.0f}, {2, std::numeric_limits<float>::quiet_NaN(), 1.0f}, {4, 0.5f, 1.0f},
        // A phone at 3 device pixels a point: 1, 1.25, 1.5, 2 and 3 world pixels a point.
        {0, 3.0f, 1.0f / 3.0f}, {1, 3.0f, 1.25f / 3.0f}, {2, 3.0f, 0.5f}, {3, 3.0f, 2.0f / 3.0f}, {4, 3.0f, 1.0f},
        // At 2: the lowest level's half scale is one pixel a point already.
        {0, 2.0f, 0.5f}, {2, 2.0f, 0.75f}, {4, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QualitySettings::profile(c.level).worldScale(c.pixelRatio), c.scale)
            << "level " << c.level << " at " << c.pixelRatio << " pixels a point";

    for (float ratio : {1.0f, 1.5f, 2.0f, 2.625f, 3.0f, 4.0f})
        for (int level = 1; level < QualitySettings::kLevels; ++level)
            EXPECT_GE(QualitySettings::profile(level).worldScale(ratio),
                      QualitySettings::profile(level - 1).worldScale(ratio))
                << "level " << level << " at " << ratio;
}

}  // namespace
