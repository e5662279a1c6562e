/*
 * Maps progress t in 0..1 to an eased value for a chosen curve, and maps the same enum to
 * printable names. EvaluateEase clamps t once, then either computes the curve inline or passes it
 * to a helper in the unnamed namespace, so the helpers rely on t already being in range. The
 * elastic and back curves also read the caller's params; the others depend on t alone. No state is
 * kept between calls. Back and elastic results can leave 0..1 on the way.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace aha::tween {
namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Power curves share one shape: In = t^n, Out mirrors In, InOut joins both halves at t = 0.5.
float InPow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
// Flips both time and value: for n = 3 and t = 0.5 it gives 1 - 0.5^3 = 0.875.
float OutPow(float t, int n) {
    return 1 - InPow(1 - t, n);
}
// Each half runs the power curve at double speed and half height. With n = 2, t = 0.25 gives 0.5^2
// * 0.5 = 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, int n) {
    return t < 0.5f ? InPow(2 * t, n) * 0.5f : 1 - InPow(2 - 2 * t, n) * 0.5f;
}

// Four parabolas with the same curvature, each later one centred on its own low point. Since k =
// 2.75^2, they meet at 1: the first ends at k * (1 / 2.75)^2 = 1, and the second starts at 0.5^2 +
// 0.75 = 1. Changing k, a centre or an offset alone breaks these joins.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Elastic: a sine wave of the given period under an exponential envelope. The phase shift s
// makes the wave reach the end points exactly.
struct ElasticShape {
    float Amplitude, Period, Shift;
};
// A period of zero or less selects the caller's default. The shift is chosen so that sin(shift *
// 2pi / period) = 1 / amplitude, which cancels the amplitude at the end point.
ElasticShape MakeElastic(const EaseParams& p, float defaultPeriod) {
    float period = p.Period > 0 ? p.Period : defaultPeriod;
    float amplitude = p.Amplitude;
    float shift;
    // asin needs an argument of at most 1, so smaller amplitudes are raised to 1. There asin(1) is
    // a quarter turn, hence period / 4; amplitude 2 would give period / 12.
    if (amplitude < 1) {
        amplitude = 1;
        shift = period / 4;
    } else {
        shift = period / kTwoPi * std::asin(1 / amplitude);
    }
    return {amplitude, period, shift};
}
float InElastic(float t, const EaseParams& p) {
    // The envelope is still amplitude / 1024 at t = 0, so the ends are returned exactly instead of
    // computed.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    ElasticShape e = MakeElastic(p, 0.3f);
    float u = t - 1;
    return -(e.Amplitude * std::exp2(10 * u) * std::sin((u - e.Shift) * kTwoPi / e.Period));
}
float OutElastic(float t, const EaseParams& p) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    ElasticShape e = MakeElastic(p, 0.3f);
    return e.Amplitude * std::exp2(-10 * t) * std::sin((t - e.Shift) * kTwoPi / e.Period) + 1;
}
float InOutElastic(float t, const EaseParams& p) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    ElasticShape e = MakeElastic(p, 0.45f);
    // Remaps t to -1..1 so the envelope peaks in the middle. At u = 0 the wave equals -1 /
    // amplitude, so both branches give 0.5 and the halves join.
    float u = 2 * t - 1;
    float wave = std::sin((u - e.Shift) * kTwoPi / e.Period);
    if (u < 0) return -0.5f * e.Amplitude * std::exp2(10 * u) * wave;
    return 0.5f * e.Amplitude * std::exp2(-10 * u) * wave + 1;
}

// Negative while t < s / (s + 1), which is the pull back before the start; it still ends at 1.
// With s = 0 it is a plain cubic.
float InBack(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
// Equals 1 - InBack(1 - t, s), written in terms of u = t - 1, so it passes 1 before settling.
float OutBack(float t, float s) {
    float u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}
float InOutBack(float t, float s) {
    // The classic equations widen the overshoot by 1.525 so that each half overshoots by the
    // same 10% as a whole OutBack does.
    float s2 = s * 1.525f;
    float u = 2 * t;
    if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
    u -= 2;
    return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
}

}  // namespace

float EvaluateEase(Ease ease, float t, const EaseParams& params) {
    // The circular curves need this range, as their square roots would otherwise get negative
    // arguments.
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            // Same as 1 - (1 - t)^2, multiplied out.
            return t * (2 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        // Expo is pinned at the ends: 2^(10(t-1)) alone would give 0.001 at t = 0.
        case Ease::InExpo:
            return t <= 0 ? 0.0f : std::exp2(10 * (t - 1));
        case Ease::OutExpo:
            // Only t = 1 needs pinning, because the formula already gives 0 at t = 0.
            return t >= 1 ? 1.0f : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            // After the clamp t is exactly 0 or 1 here, so it is also the result.
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(10 - 20 * t);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            return 0.5f * (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1);
        case Ease::InElastic:
            return InElastic(t, params);
        case Ease::OutElastic:
            return OutElastic(t, params);
        case Ease::InOutElastic:
            return InOutElastic(t, params);
        case Ease::InBack:
            return InBack(t, params.Overshoot);
        case Ease::OutBack:
            return OutBack(t, params.Overshoot);
        case Ease::InOutBack:
            return InOutBack(t, params.Overshoot);
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Plays the mirrored bounce in the first half and the normal one in the second, each
            // at half height. For t = 0.25, OutBounce(0.5) = 0.765625, giving about 0.117.
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t))
                            : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // A value matching no case falls back to linear, using the clamped t.
    return t;
}

// Returns string literals, so callers must not free them. A new enumerator needs a case here and
// in EvaluateEase, or it yields "?" here and a linear curve there.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace aha::tween
