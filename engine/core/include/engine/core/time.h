#pragma once
// Game time as the frame loop pushes it: sampled once at the start of a frame and constant during
// it. Seconds. `Time` (scaled) is kept in double so long sessions do not drift under a fixed step.

namespace aha {

struct Time {
    double Now = 0;               // scaled seconds since the world started
    double UnscaledNow = 0;       // unscaled seconds since the world started
    float DeltaTime = 0;          // scaled interval of this frame (unscaled × TimeScale, capped)
    float UnscaledDeltaTime = 0;  // unscaled interval of this frame, capped
    float TimeScale = 1;  // 0 freezes game time: updates still run, timed waits never finish
    float MaximumDeltaTime = 1.0f / 3.0f;
    long FrameCount = 0;  // frames started so far; the first frame is 1

    // Advances to the next frame with the given unscaled interval.
    void BeginFrame(float unscaledDt) {
        float dt = unscaledDt < 0 ? 0 : unscaledDt;
        if (dt > MaximumDeltaTime) dt = MaximumDeltaTime;
        UnscaledDeltaTime = dt;
        DeltaTime = dt * TimeScale;
        UnscaledNow += dt;
        Now += static_cast<double>(DeltaTime);
        ++FrameCount;
    }
};

}  // namespace aha
