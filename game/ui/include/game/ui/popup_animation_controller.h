#pragma once
// The pop-in and pop-out shared by every popup (win, settings, rate): the popup's box grows from
// nothing with a small overshoot when it opens and swells slightly, then shrinks to nothing when
// it closes. Each popup owns one and drives it with its IsAnimRuning flag, so that no button
// works while the box is moving.
//
// Serialised field: "Box" (the popup's visible box; its local scale is animated). The component
// sits on the popup's own object, so the completion callbacks, which touch the popup, are
// dropped when that object is destroyed.

#include <functional>

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/flow/game_types.h"

namespace aha::game {

class PopupAnimationController final : public BaseUIComp {
    AHA_COMPONENT(PopupAnimationController)
public:
    // Seconds each pop takes.
    static constexpr float kDuration = 0.5f;

    Handle<Transform> Box;

    // Sets the box's scale to zero at once, then grows it to one over kDuration with back-out
    // easing, starting after `delay` seconds; OnComplete runs when it has grown. Without a box
    // this is logged and OnComplete runs at once, so that the popup never stays locked.
    void Open(std::function<void()> OnComplete, float delay);
    // Shrinks the box from its current scale to zero over kDuration with back-in easing,
    // starting after `delay` seconds; OnComplete runs when it is gone. Same rule without a box.
    void Close(std::function<void()> OnComplete, float delay);

    void Visit(FieldVisitor& v) override;

private:
    void Pop(float to, bool growing, std::function<void()> onComplete, float delay);
};

// The button click of the popups, played only when a sound manager exists. Any time.
void PlayPopupClick();

// The closing step every popup button shares: ignored while `isAnimRuning` is set; otherwise
// sets it, plays the click and pops the box out, then clears the flag and runs `work`. A popup
// without an animation is logged (naming `popup`) and does its work at once.
void ClosePopupThen(PopupAnimationController* anim, bool& isAnimRuning, const char* popup,
                    std::function<void()> work);
// The opening step every popup shares: sets `isAnimRuning` and pops the box in, clearing the
// flag when it has grown.
void OpenPopup(PopupAnimationController* anim, bool& isAnimRuning, const char* popup);

}  // namespace aha::game
