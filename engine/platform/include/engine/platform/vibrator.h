#pragma once
// Device vibration. Every request is logged ("vibrate") and counted, whatever the device can do,
// so tests and desktop runs can see the feedback a phone would give. A device without a motor
// (a desktop, a browser, a phone whose haptics are off) runs NoMotorFeedback instead, which the
// game fills with something seen and heard. Main thread only.

#include <functional>
#include <memory>

namespace aha {

// How long one vibration lasts: a short buzz, felt but not alarming.
inline constexpr int kVibrateMilliseconds = 400;

class Vibrator {
public:
    virtual ~Vibrator() = default;

    // One vibration: writes "vibrate" to the log, counts it, and rumbles the device if it has a
    // motor, else runs NoMotorFeedback (when set).
    void Vibrate();
    // Vibrations requested since this object was made.
    int VibrateCount() const { return count; }
    // Whether a vibration is felt here. Each backend answers for its device; none: false.
    virtual bool HasMotor() const { return false; }

    // What a vibration does on a device without a motor; set by the game, empty: nothing.
    std::function<void()> NoMotorFeedback;

private:
    // The provider's part: make the device buzz, or nothing.
    virtual void Rumble() = 0;

    int count = 0;
};

// Logs and counts only (tests, headless runs). It claims a motor only when told to, so a test can
// take either side of the fallback.
class NullVibrator final : public Vibrator {
public:
    explicit NullVibrator(bool hasMotor = false) : motor(hasMotor) {}
    bool HasMotor() const override { return motor; }

private:
    void Rumble() override {}
    bool motor;
};

// Rumbles through SDL's haptic device 0 when there is one with rumble support (the phone's
// vibrator on Android); desktops usually have none, which is fine. Initialises SDL's haptic
// subsystem at the first vibration (or HasMotor), for the rest of its lifetime.
std::unique_ptr<Vibrator> CreateSdlVibrator();

}  // namespace aha
