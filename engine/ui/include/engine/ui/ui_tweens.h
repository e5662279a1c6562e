#pragma once
// Tween shortcuts for canvas graphics, on top of engine/tween's value tweens. The graphic is the
// tween's target: the tween dies with it, and tween::KillTweensOf(graphic) finds these.
//
// Anchored-position moves are the tween module's own (transform_tweens.h).

#include "engine/tween/tween_handle.h"

namespace aha::ui {

class Graphic;
class Image;

// Tweens the colour's alpha to `alpha` over `duration` seconds. RGB is re-read every update, so
// colour changes made meanwhile survive.
tween::TweenHandle Fade(Graphic& graphic, float alpha, float duration);
// Tweens an image's fill amount to `amount` (clamped to [0, 1]) over `duration` seconds.
tween::TweenHandle FillAmount(Image& image, float amount, float duration);

}  // namespace aha::ui
