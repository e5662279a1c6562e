#pragma once
// Drives a level's skeletal scene: "quest" loops until the first step; each solved step plays its
// chain of animations, and the last one of a chain loops until the next step replaces it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace aha::skeleton {
class SkeletonGraphic;
}

namespace aha::game {

struct AnimationStepData {
    std::vector<std::string> Anim;  // animation names in play order; the last one loops
    void Visit(FieldVisitor& v) { v("Anim", Anim); }
};

class LevelAnimController final : public Component {
    AHA_COMPONENT(LevelAnimController)
public:
    // Plays step `animStep` from position `runIndex` of its list (clamped into it). OnComplete runs
    // when the last animation of the chain begins (at once for a one-animation step), before it is
    // set; a missing step, graphic or animation logs and still runs it, so a level never stalls.
    // Any time after Start; leaves the chain's last animation looping on track 0.
    void PlayAnimation(int runIndex, int animStep, std::function<void()> OnComplete);

    void Visit(FieldVisitor& v) override;

    // Editor settings, public for tools (the level validator) and tests.
    Handle<skeleton::SkeletonGraphic> Anim;
    std::vector<AnimationStepData> AnimData;

protected:
    void Start() override;
};

}  // namespace aha::game
