// The output stage of the sound: voices mixed with headroom, then a soft
// limiter. A door's thump over the engine, or a click over the music, once
// clipped into a crackle where their peaks met.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/backend/AudioDevice.h"

using eng::AudioDevice;

TEST(AudioMix, TheLimiterPassesQuietSoundAndRoundsOffPeaksShortOfTheRail) {
    for (float x : {0.0f, 0.25f, 0.5f, AudioDevice::kKnee})
        EXPECT_FLOAT_EQ(AudioDevice::softLimit(x), x) << "unchanged below the knee";
    float last = AudioDevice::kKnee;
    for (float x = AudioDevice::kKnee + 0.01f; x <= 2.05f; x += 0.01f) {
        const float y = AudioDevice::softLimit(x);
        EXPECT_GT(y, last) << x << ": louder in stays louder out";
        EXPECT_LT(y, 1.0f) << x;
        EXPECT_FLOAT_EQ(AudioDevice::softLimit(-x), -y);
        last = y;
    }
}

TEST(AudioMix, TwoVoicesAtTheirLoudestLeaveTheOutputUnclipped) {
    // One voice's peak, two peaks together, and the most the mixer can hold.
    const auto one = std::int16_t(AudioDevice::kVoiceScale);
    std::vector<std::int16_t> mixed{one, std::int16_t(-one), std::int16_t(2 * one), 32767, -32768, 1000};
    std::vector<std::int16_t> out = mixed;
    AudioDevice::limit(out.data(), int(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_LE(std::abs(int(out[i])), int(AudioDevice::kFullScale)) << i << ": short of the rail";
    EXPECT_GT(out[0], int(AudioDevice::kFullScale * 0.9f)) << "one voice's peak back near full scale";
    EXPECT_EQ(out[1], -out[0]);
    EXPECT_GT(out[2], out[0]) << "two peaks louder than one, though not twice";
    EXPECT_EQ(out[5], 2000) << "a quiet sample keeps the level it had before the headroom";
}
