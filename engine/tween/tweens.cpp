/*
 * Forwards calls to the world's tween manager: CreateSequence installs one if needed, while both
 * KillTweensOf overloads only look it up and return 0 without one, since there is then nothing to
 * kill.
 */
#include "engine/tween/tweens.h"

#include "engine/core/world.h"

namespace aha::tween {

SequenceHandle CreateSequence(World& world) {
    return TweenManager::Of(world).CreateSequence();
}

int KillTweensOf(Component& target, bool complete) {
    TweenManager* manager = target.GetWorld().GetService<TweenManager>();
    return manager ? manager->KillTweensOf(TweenTarget(target), complete) : 0;
}

int KillTweensOf(GameObject& target, bool complete) {
    TweenManager* manager = target.GetWorld().GetService<TweenManager>();
    return manager ? manager->KillTweensOf(TweenTarget(target), complete) : 0;
}

}  // namespace aha::tween
