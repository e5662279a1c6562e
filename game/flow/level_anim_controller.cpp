#include "game/flow/level_anim_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_graphic.h"

namespace aha::game {

void LevelAnimController::Visit(FieldVisitor& v) {
    v("Anim", Anim);
    v("AnimData", AnimData);
}

void LevelAnimController::Start() {
    if (!Anim) {
        log::Error("LevelAnimController on '" + GetGameObject().Name + "' has no skeleton graphic");
        return;
    }
    Anim->GetSkeleton().SetSlotsToSetupPose();
    Anim->GetAnimationState().SetAnimation(0, "quest", true);
}

void LevelAnimController::PlayAnimation(int runIndex, int animStep,
                                        std::function<void()> OnComplete) {
    // Bad level data must not strand the player: a missing step or animation still hands
    // control back (OnComplete) so the level goes on, and the log says what was missing.
    if (animStep < 0 || animStep >= static_cast<int>(AnimData.size()) ||
        AnimData[static_cast<size_t>(animStep)].Anim.empty()) {
        log::Error("LevelAnimController on '" + GetGameObject().Name +
                   "': no animations for step " + std::to_string(animStep));
        if (OnComplete) OnComplete();
        return;
    }
    const std::vector<std::string>& list = AnimData[static_cast<size_t>(animStep)].Anim;
    int n = static_cast<int>(list.size());
    runIndex = std::max(0, std::min(runIndex, n - 1));
    if (!Anim) {
        log::Error("LevelAnimController on '" + GetGameObject().Name + "' has no skeleton graphic");
        if (OnComplete) OnComplete();
        return;
    }
    skeleton::AnimationState& state = Anim->GetAnimationState();
    if (runIndex < n - 1) {
        skeleton::TrackEntry* entry =
            state.SetAnimation(0, list[static_cast<size_t>(runIndex)], false);
        if (!entry) {
            // An unknown name: skip to the next animation of the chain rather than hang.
            PlayAnimation(runIndex + 1, animStep, std::move(OnComplete));
            return;
        }
        Handle<LevelAnimController> self(this);
        entry->OnComplete = [self, runIndex, animStep,
                             done = std::move(OnComplete)](skeleton::TrackEntry&) {
            if (self) self->PlayAnimation(runIndex + 1, animStep, done);
        };
        return;
    }
    if (OnComplete) OnComplete();
    state.SetAnimation(0, list[static_cast<size_t>(runIndex)], true);
}

}  // namespace aha::game
