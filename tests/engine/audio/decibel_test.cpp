/*
 * Checks the two conversions between decibels and linear gain against tables of known values, then
 * against each other. Both clamp to the range from -80 to +20 dB, and the lower end stands for a
 * gain of exactly zero.
 */
#include "engine/audio/decibel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aha::audio {
namespace {

TEST(Decibel, GainFollowsTenToTheDbOverTwentyAndMinusEightyIsExactSilence) {
    struct Case {
        float Db;
        float Gain;
        float Tolerance;
    };
    const Case cases[] = {
        {-80.0f, 0.0f, 0.0f},   // silence, exactly
        {-120.0f, 0.0f, 0.0f},  // below the range clamps to silence
        {-79.9f, 1.0116e-4f, 1e-7f}, {-60.0f, 0.001f, 1e-6f},
        {-20.0f, 0.1f, 1e-6f},       {-10.0f, 0.31623f, 1e-5f},
        {-6.0f, 0.50119f, 1e-5f},    {0.0f, 1.0f, 0.0f},
        {6.0f, 1.99526f, 1e-5f},     {20.0f, 10.0f, 1e-4f},
        {40.0f, 10.0f, 1e-4f},  // above the range clamps to +20
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DbToGain(c.Db), c.Gain, c.Tolerance) << c.Db << " dB";
    }
    EXPECT_EQ(DbToGain(-80.0f), 0.0f);
    // NaN compares false with everything and can slip through a clamp, so it is required to give
    // silence.
    EXPECT_EQ(DbToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Decibel, SliderValuesMapToDecibelsWithZeroAsSilence) {
    struct Case {
        float Value;
        float Db;
    };
    // The rule is 20 * log10(value): 0.001 gives 20 * -3 = -60. 0.00005 would give about -86 and
    // is raised to -80; 100 would give 40 and is lowered to 20.
    const Case cases[] = {
        {0.0f, -80.0f}, {0.00005f, -80.0f}, {0.0001f, -80.0f}, {0.001f, -60.0f}, {0.5f, -6.0206f},
        {1.0f, 0.0f},   {2.0f, 6.0206f},    {100.0f, 20.0f},   {-1.0f, -80.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GainToDb(c.Value), c.Db, 1e-3f) << c.Value;
    }
}

TEST(Decibel, ConversionRoundTripsInsideTheRange) {
    // Steps of 0.5 are exact in a float, so the loop really reaches 20.
    for (float db = -79.0f; db <= 20.0f; db += 0.5f) {
        EXPECT_NEAR(GainToDb(DbToGain(db)), db, 1e-3f) << db;
    }
}

}  // namespace
}  // namespace aha::audio
