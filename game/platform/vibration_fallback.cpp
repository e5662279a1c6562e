/*
 * Stands in for vibration with a buzz and a decaying sideways shake of the current level. Start
 * installs Play as the Vibrator's feedback; Play records the level's rest position and starts a
 * tween over time, whose steps get their offset from OffsetAt. Settle ends a shake and restores
 * the rest position, whether on completion, restart or destruction.
 */
#include "vibration_fallback.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/vibrator.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_manager.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"

namespace aha::game {

void VibrationFallback::Visit(FieldVisitor& v) {
    v("Amplitude", Amplitude);
    v("Seconds", Seconds);
    v("Shakes", Shakes);
    v("BuzzSFX", BuzzSFX);
}

void VibrationFallback::Start() {
    Vibrator* vibrator = GetWorld().GetService<Vibrator>();
    if (!vibrator) return;  // nothing vibrates, so nothing falls back
    Handle<VibrationFallback> self(this);
    vibrator->NoMotorFeedback = WhileAlive(self, &VibrationFallback::Play);
}

void VibrationFallback::OnDestroy() {
    Settle();
    if (Vibrator* vibrator = GetWorld().GetService<Vibrator>()) vibrator->NoMotorFeedback = nullptr;
}

float VibrationFallback::OffsetAt(float t) const {
    if (Seconds <= 0 || t <= 0 || t >= Seconds) return 0;
    float u = t / Seconds;
    constexpr float kTwoPi = 6.2831853f;
    // The sine swings and (1 - u) fades it out. With the defaults 14, 0.25 and 3, at one twelfth
    // of the duration the sine is 1 and the offset is 14 * 11/12, about 12.8.
    return Amplitude * (1 - u) * std::sin(kTwoPi * static_cast<float>(Shakes) * u);
}

void VibrationFallback::Settle() {
    if (shake) shake.Kill(false);
    shake.Reset();
    if (Transform* t = shaking.Get()) t->SetAnchoredPosition(rest);
    shaking.Reset();
}

void VibrationFallback::Play() {
    if (SoundManager* sound = SoundManager::Ins()) sound->PlaySFX(BuzzSFX, false);
    // Must come before `rest` is read, or a restart would take a mid-shake position as the level's
    // rest position.
    Settle();
    GameplayController* gc = GameplayController::Ins();
    LevelController* level = gc ? gc->CurLevel.Get() : nullptr;
    if (!level) return;
    Transform& t = level->GetTransform();
    shaking = Handle<Transform>(&t);
    rest = t.AnchoredPosition();
    Handle<VibrationFallback> self(this);
    // The tweened value is the time into the shake; the offset follows from it.
    shake = tween::To<float>(
                t.GetGameObject(), [] { return 0.0f; },
                [self](float now) {
                    if (!self || !self->shaking) return;
                    Vec2 p = self->rest;
                    self->shaking->SetAnchoredPosition({p.x + self->OffsetAt(now), p.y});
                },
                Seconds, Seconds, "FailShake")
                .SetEase(tween::Ease::Linear)
                .OnComplete(WhileAlive(self, &VibrationFallback::Settle));
}

}  // namespace aha::game
