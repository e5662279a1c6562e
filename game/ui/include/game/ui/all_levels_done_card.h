#pragma once
// The card that tells a player who has finished every level of a mode that play starts over:
// "All levels done — back to level 1". It sits on the gameplay screen over the level, pops in
// when Next wraps past the mode's last level, and goes after a short while or at a tap.
//
// Serialised fields: "Panel" (the card's object, hidden until needed), "Seconds" (how long it
// stays). Its own object stays active so that it can register with the gameplay controller.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace aha::game {

class AllLevelsDoneCard final : public Component {
    AHA_COMPONENT(AllLevelsDoneCard)
public:
    Handle<Transform> Panel;
    float Seconds = 2.0f;

    // Pops the panel in and hides it again after `Seconds` (a second Show restarts the wait). The
    // controller's OnAllLevelsDone hook once Start has run; nothing without a Panel.
    void Show();
    // Hides the panel now and drops the pending hide. Also a tap on the panel's button.
    void Hide();
    // Whether the panel is showing.
    bool IsShown() const;

    void Visit(FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace aha::game
