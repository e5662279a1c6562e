#pragma once
// What a failed attempt looks and sounds like where the device cannot vibrate (a desktop, a
// browser): the level gives a short sideways shake that dies away, and a soft low buzz plays in
// the sound effects. It is the vibration service's no-motor feedback, so it follows the
// vibration switch exactly as a vibration would; a device with a motor just vibrates.
//
// Serialised fields: "Amplitude" (canvas units), "Seconds", "Shakes" (full swings),
// "BuzzSFX" (the sound manager's effect index). One in the game scene; it installs itself
// into the World's Vibrator when it starts and takes itself out when destroyed.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_handle.h"

namespace aha::game {

class VibrationFallback final : public Component {
    AHA_COMPONENT(VibrationFallback)
public:
    float Amplitude = 14;  // a few canvas units: seen, not jarring
    float Seconds = 0.25f;
    int Shakes = 3;
    int BuzzSFX = 2;

    // Plays the buzz and shakes the running level (no level: the buzz alone); the level ends back
    // at its rest position. The Vibrator's no-motor feedback once Start has run, or called
    // directly. A shake during a shake starts over from the level's rest position, so repeated
    // failures never walk the level off its place.
    void Play();
    // The level's sideways offset (canvas units) `t` seconds into a shake. Pure; any time.
    float OffsetAt(float t) const;

    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Settle();

    tween::TweenHandle shake;
    Handle<Transform> shaking;
    Vec2 rest;
};

}  // namespace aha::game
