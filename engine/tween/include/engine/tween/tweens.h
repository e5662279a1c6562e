#pragma once
// Entry point for game and engine code: tweens on scene objects, sequences and kills by target.
//
// Each function finds the manager of the object's World (installing it on first use). A value
// tween is the building block of every shortcut; a component shortcut is a few lines:
//
//     TweenHandle Fade(Graphic& g, float alpha, float duration) {
//         return tween::To<float>(g, [&g] { return g.Color.a; },
//                                 [&g](float a) { g.Color.a = a; }, alpha, duration, "Fade");
//     }
//     TweenHandle FillAmount(Image& image, float fill, float duration) {
//         return tween::To<float>(image, [&image] { return image.FillAmount(); },
//                                 [&image](float f) { image.SetFillAmount(f); }, Clamp01(fill),
//                                 duration, "FillAmount");
//     }
//
// The references in the lambdas are safe: a tween calls its getter and setter only while its
// target is alive. Writing only the alpha keeps RGB changes made meanwhile.

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"

namespace aha::tween {

// A value tween on a component or object (see TweenManager::To).
template <TweenValue T>
TweenHandle To(Component& target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, std::type_identity_t<T> end,
               float duration, const char* label = "To") {
    return TweenManager::Of(target.GetWorld())
        .To<T>(TweenTarget(target), std::move(getter), std::move(setter), end, duration, label);
}
template <TweenValue T>
TweenHandle To(GameObject& target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, std::type_identity_t<T> end,
               float duration, const char* label = "To") {
    return TweenManager::Of(target.GetWorld())
        .To<T>(TweenTarget(target), std::move(getter), std::move(setter), end, duration, label);
}

// An empty sequence in `world`; fill it before the next frame.
SequenceHandle CreateSequence(World& world);

// Kills the tweens whose target or id is this object (see TweenManager::KillTweensOf).
int KillTweensOf(Component& target, bool complete = false);
int KillTweensOf(GameObject& target, bool complete = false);

}  // namespace aha::tween
