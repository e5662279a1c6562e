/*
 * Logs and counts a vibration request, then either rumbles or runs the NoMotorFeedback callback if
 * one is set. The SDL provider opens its device on first need: HasMotor and Rumble both go through
 * Open, which tries once and remembers the outcome.
 */
#include "engine/platform/vibrator.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <string>

namespace aha {

void Vibrator::Vibrate() {
    log::Info("vibrate");
    ++count;
    if (HasMotor()) {
        Rumble();
    } else if (NoMotorFeedback) {
        NoMotorFeedback();
    }
}

namespace {

class SdlVibrator final : public Vibrator {
public:
    SdlVibrator() = default;
    // The device must be closed before its subsystem quits. If Open never ran, both steps are
    // skipped.
    ~SdlVibrator() override {
        if (haptic) SDL_HapticClose(haptic);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }

    // A copy would close the same device a second time.
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    bool HasMotor() const override { return Open() != nullptr; }

private:
    // SDL's haptic subsystem loads the device manager and scans every input device: the first
    // vibration pays for that, not every start of the game.
    SDL_Haptic* Open() const {
        if (opened) return haptic;
        // Set before the attempt, so a failure is remembered and later calls return null at once.
        opened = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            log::Info(std::string("vibrate: no haptic support here (") + SDL_GetError() + ")");
            return nullptr;
        }
        // Noted even if no device turns up, so the destructor still balances the init.
        subsystem = true;
        if (SDL_NumHaptics() <= 0) return nullptr;
        haptic = SDL_HapticOpen(0);
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE &&
            SDL_HapticRumbleInit(haptic) == 0) {
            return haptic;
        }
        log::Info(std::string("vibrate: the haptic device cannot rumble (") + SDL_GetError() + ")");
        if (haptic) SDL_HapticClose(haptic);
        // Keeps later calls and the destructor away from the closed device.
        haptic = nullptr;
        return nullptr;
    }

    void Rumble() override {
        if (SDL_Haptic* device = Open();
            device && SDL_HapticRumblePlay(device, 1.0f, kVibrateMilliseconds) != 0) {
            log::Warning(std::string("vibrate: rumble failed (") + SDL_GetError() + ")");
        }
    }

    // Opened by the first question or vibration (see Open).
    mutable SDL_Haptic* haptic = nullptr;
    mutable bool subsystem = false;
    mutable bool opened = false;
};

}  // namespace

std::unique_ptr<Vibrator> CreateSdlVibrator() {
    return std::make_unique<SdlVibrator>();
}

}  // namespace aha
