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
    SdlVibrator() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            log::Info(std::string("vibrate: no haptic support here (") + SDL_GetError() + ")");
            return;
        }
        subsystem = true;
        if (SDL_NumHaptics() <= 0) return;
        haptic = SDL_HapticOpen(0);
        if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE &&
            SDL_HapticRumbleInit(haptic) == 0) {
            return;
        }
        log::Info(std::string("vibrate: the haptic device cannot rumble (") + SDL_GetError() + ")");
        if (haptic) SDL_HapticClose(haptic);
        haptic = nullptr;
    }

    ~SdlVibrator() override {
        if (haptic) SDL_HapticClose(haptic);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }

    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    bool HasMotor() const override { return haptic != nullptr; }

private:
    void Rumble() override {
        if (haptic && SDL_HapticRumblePlay(haptic, 1.0f, kVibrateMilliseconds) != 0) {
            log::Warning(std::string("vibrate: rumble failed (") + SDL_GetError() + ")");
        }
    }

    SDL_Haptic* haptic = nullptr;
    bool subsystem = false;
};

}  // namespace

std::unique_ptr<Vibrator> CreateSdlVibrator() {
    return std::make_unique<SdlVibrator>();
}

}  // namespace aha
