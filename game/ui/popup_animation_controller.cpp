#include "game/ui/popup_animation_controller.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "game/audio/sound_manager.h"

namespace aha::game {

void PopupAnimationController::Open(std::function<void()> OnComplete, float delay) {
    if (Box) Box->SetLocalScale({0, 0, 0});
    Pop(1, true, std::move(OnComplete), delay);
}

void PopupAnimationController::Close(std::function<void()> OnComplete, float delay) {
    Pop(0, false, std::move(OnComplete), delay);
}

void PopupAnimationController::Pop(float to, bool growing, std::function<void()> onComplete,
                                   float delay) {
    if (!Box) {
        log::Error(GetGameObject().Name + ": PopupAnimationController has no Box; the popup " +
                   (growing ? "opens" : "closes") + " without its animation");
        if (onComplete) onComplete();
        return;
    }
    // Any tween still on the box is left alone: the popups' flag keeps a close from starting
    // while the open runs, and a reopening restarts from scale zero.
    tween::Scale(*Box, to, kDuration)
        .SetEase(growing ? tween::Ease::OutBack : tween::Ease::InBack, tween::kDefaultOvershoot)
        .SetDelay(delay)
        .OnComplete([self = Handle<PopupAnimationController>(this), done = std::move(onComplete)] {
            // The callbacks touch the popup that owns this animation (on the same object); once
            // it is gone there is nothing left to finish.
            if (self && done) done();
        });
}

void PopupAnimationController::Visit(FieldVisitor& v) {
    v("Box", Box);
}

void PlayPopupClick() {
    if (SoundManager* sound = SoundManager::Ins()) sound->PlayButtonSFX();
}

void OpenPopup(PopupAnimationController* anim, bool& isAnimRuning, const char* popup) {
    if (!anim) {
        log::Error(std::string(popup) + ": no Anim; the popup opens without its animation");
        isAnimRuning = false;
        return;
    }
    isAnimRuning = true;
    anim->Open([&isAnimRuning] { isAnimRuning = false; }, 0);
}

void ClosePopupThen(PopupAnimationController* anim, bool& isAnimRuning, const char* popup,
                    std::function<void()> work) {
    if (isAnimRuning) return;
    isAnimRuning = true;
    PlayPopupClick();
    auto finish = [&isAnimRuning, work = std::move(work)] {
        isAnimRuning = false;
        if (work) work();
    };
    if (!anim) {
        log::Error(std::string(popup) + ": no Anim; the popup closes without its animation");
        finish();
        return;
    }
    anim->Close(std::move(finish), 0);
}

}  // namespace aha::game
