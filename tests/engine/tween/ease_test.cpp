/*
 * Tests EvaluateEase from several sides: end points, symmetry within each family, exact values,
 * and the extremes of curves that leave the range 0 to 1. The family table feeds the checks that
 * hold for all classic curves, while Sample scans a curve for its highest or lowest point.
 * EaseParams is passed only where overshoot or amplitude is varied.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/ease.h"

namespace aha::tween {
namespace {

struct Family {
    Ease In, Out, InOut;
};

// Linear has no In, Out and InOut variants, so it is absent here and the end point test adds it
// separately.
const std::vector<Family> kFamilies = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

// Peak (or trough) of a curve over [0, 1], sampled finely.
struct Extreme {
    float T = 0, Value = 0;
};
// Scans 10001 evenly spaced points, so T is resolved to steps of 0.0001. The comparison is strict,
// which keeps the earliest point on a tie, and a curve that never passes its starting value
// returns T = 0.
Extreme Sample(Ease ease, bool max, EaseParams params = {}) {
    Extreme e{0, EvaluateEase(ease, 0, params)};
    for (int i = 1; i <= 10000; ++i) {
        float t = static_cast<float>(i) / 10000;
        float v = EvaluateEase(ease, t, params);
        if (max ? v > e.Value : v < e.Value) e = {t, v};
    }
    return e;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    std::vector<Ease> all = {Ease::Linear};
    for (const Family& f : kFamilies) all.insert(all.end(), {f.In, f.Out, f.InOut});
    for (Ease e : all) {
        EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-6) << EaseName(e);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6) << EaseName(e);
    }
}

TEST(Ease, OutMirrorsInAndInOutIsPointSymmetric) {
    // Out(t) = 1 − In(1 − t) and InOut(t) + InOut(1 − t) = 1 hold for every classic family; a
    // sign or offset slip in any one curve breaks them.
    for (const Family& f : kFamilies) {
        // Steps of 0.05 include both ends and the middle. At t = 0.5 InOut is paired with itself,
        // which forces its value there to be 0.5.
        for (int i = 0; i <= 20; ++i) {
            float t = static_cast<float>(i) / 20;
            EXPECT_NEAR(EvaluateEase(f.Out, t), 1 - EvaluateEase(f.In, 1 - t), 2e-5)
                << EaseName(f.Out) << " t=" << t;
            EXPECT_NEAR(EvaluateEase(f.InOut, t) + EvaluateEase(f.InOut, 1 - t), 1, 2e-5)
                << EaseName(f.InOut) << " t=" << t;
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease E;
        float T, Expected;
    };
    // The values can be worked out by hand: InCirc at 0.6 is 1 − sqrt(1 − 0.36) = 0.2, and InExpo
    // at 0.5 is 2^-5 = 0.03125. InBack at 0.5 reduces to (1 − s) / 8, and OutBack at 0.5 is 1
    // minus that.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        // Clamped outside [0, 1].
        {Ease::OutQuad, -1.0f, 0.0f},
        {Ease::OutQuad, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.E, c.T), c.Expected, 1e-5) << EaseName(c.E) << " t=" << c.T;
    }
}

// The extremes of the Back curves sit where the derivative of t²((s+1)t − s) vanishes:
// t = 2s / (3(s+1)) ≈ 0.419 for InBack and 1 − that ≈ 0.581 for OutBack (not 0.3 / 0.7, as a
// quick reading of a plot suggests: at 0.7 OutBack is already down to 1.080).
constexpr float kBackExtremeT = 2 * kDefaultOvershoot / (3 * (kDefaultOvershoot + 1));

TEST(Ease, BackOutPeaksNearOnePointOne) {
    Extreme peak = Sample(Ease::OutBack, true);
    EXPECT_NEAR(peak.Value, 1.100, 0.001);
    // The curve is nearly flat around its peak, so rounding can move the highest sample; the
    // tolerance allows ten sampling steps.
    EXPECT_NEAR(peak.T, 1 - kBackExtremeT, 0.001);
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.7f), 1.0802, 0.0001);
}

TEST(Ease, BackInDipsToMinusOneTenth) {
    Extreme dip = Sample(Ease::InBack, false);
    EXPECT_NEAR(dip.Value, -0.100, 0.001);
    EXPECT_NEAR(dip.T, kBackExtremeT, 0.001);
    // By the mirror rule this is 1 minus OutBack at 0.7, hence −0.0802 against 1.0802 above.
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.3f), -0.0802, 0.0001);
}

TEST(Ease, InOutBackOvershootsOnBothSides) {
    // Squeezing InBack into half the height with the same overshoot would dip only to −0.05, so
    // InOutBack needs a stronger overshoot to reach −0.1.
    EXPECT_NEAR(Sample(Ease::InOutBack, false).Value, -0.100, 0.002);
    EXPECT_NEAR(Sample(Ease::InOutBack, true).Value, 1.100, 0.002);
}

TEST(Ease, OvershootIsSettable) {
    EaseParams none;
    // With s = 0 the InBack formula t²((s+1)t − s) shrinks to t³, and its mirror is OutCubic.
    none.Overshoot = 0;
    // Without overshoot OutBack is OutCubic.
    for (float t : {0.2f, 0.5f, 0.9f}) {
        EXPECT_NEAR(EvaluateEase(Ease::OutBack, t, none), EvaluateEase(Ease::OutCubic, t), 1e-6);
    }
    EaseParams strong;
    strong.Overshoot = 3;
    // For s = 3 the extreme lies at 6 / 12 = 0.5, where InBack is 0.25 · (2 − 3) = −0.25, so
    // OutBack peaks at 1.25.
    EXPECT_GT(Sample(Ease::OutBack, true, strong).Value, 1.2f);
}

TEST(Ease, ElasticOvershootsAndSettles) {
    Extreme peak = Sample(Ease::OutElastic, true);
    EXPECT_GT(peak.Value, 1.3f);
    EXPECT_LT(peak.T, 0.2f);
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.9f), 1, 0.01);
    EaseParams wide;
    wide.Amplitude = 2;
    // Compared with the default peak rather than a fixed number, so only the direction of the
    // Amplitude effect is pinned down.
    EXPECT_GT(Sample(Ease::OutElastic, true, wide).Value, peak.Value);
}

TEST(Ease, BounceStaysWithinZeroAndOne) {
    for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        // The small margin on both limits absorbs float rounding where the curve touches 0 or 1.
        EXPECT_GE(Sample(e, false).Value, -1e-6) << EaseName(e);
        EXPECT_LE(Sample(e, true).Value, 1 + 1e-6) << EaseName(e);
    }
}

}  // namespace
}  // namespace aha::tween
