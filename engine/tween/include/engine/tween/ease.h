#pragma once
// Easing curves: map the linear progress t of one loop (0..1) to the eased progress.
//
// Every curve passes through f(0) = 0 and f(1) = 1. Back and Elastic leave [0, 1] on the way
// (that is their point); callers that cannot go outside, such as path positions, clamp.

namespace aha::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve a tween uses unless told otherwise; sequences default to Linear.
constexpr Ease kDefaultEase = Ease::OutQuad;
// How far Back curves overshoot: 1.70158 gives a 10% overshoot for OutBack.
constexpr float kDefaultOvershoot = 1.70158f;

struct EaseParams {
    float Overshoot = kDefaultOvershoot;  // Back curves only
    float Amplitude = 1;                  // Elastic only; values below 1 behave as 1
    float Period = 0;  // Elastic only, in units of t; 0 picks 0.3 (0.45 for InOut)
};

// Eased progress for linear progress t; t outside [0, 1] is clamped.
float EvaluateEase(Ease ease, float t, const EaseParams& params = {});

// "OutQuad", for log lines and tests.
const char* EaseName(Ease ease);

}  // namespace aha::tween
