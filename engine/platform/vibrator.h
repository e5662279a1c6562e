#pragma once
// Device vibration. Every request is logged ("vibrate") and counted, whatever the device can do,
// so tests and desktop runs can see the feedback a phone would give. Main thread only.

#include <memory>

namespace aha {

// How long one vibration lasts: a short buzz, felt but not alarming.
inline constexpr int kVibrateMilliseconds = 400;

class Vibrator {
public:
    virtual ~Vibrator() = default;

    // One vibration: writes "vibrate" to the log, counts it, and rumbles the device if it can.
    void Vibrate();
    // Vibrations requested since this object was made.
    int VibrateCount() const { return count; }

private:
    // The provider's part: make the device buzz, or nothing.
    virtual void Rumble() = 0;

    int count = 0;
};

// Logs and counts only (tests, headless runs).
class NullVibrator final : public Vibrator {
private:
    void Rumble() override {}
};

// Rumbles through SDL's haptic device 0 when there is one with rumble support (the phone's
// vibrator on Android); desktops usually have none, which is fine. Initialises SDL's haptic
// subsystem for its own lifetime.
std::unique_ptr<Vibrator> CreateSdlVibrator();

}  // namespace aha
