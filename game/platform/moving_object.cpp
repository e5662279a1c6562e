#include "game/platform/moving_object.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"

namespace aha::game {

void MovingObject::Visit(FieldVisitor& v) {
    v("trans", trans);
    v("time", time);
    v("pos1", pos1);
    v("pos2", pos2);
}

void MovingObject::OnEnable() {
    Transform* t = trans.Get();
    const std::string& self = GetGameObject().Name;
    if (!t) {
        log::Error("MovingObject '" + self + "': trans is not set; nothing moves");
        return;
    }
    if (!t->IsRect()) {
        log::Error("MovingObject '" + self + "': trans '" + t->GetGameObject().Name +
                   "' has no rect transform; nothing moves");
        return;
    }
    t->SetAnchoredPosition(pos1.xy());
    // Killing without completing leaves the element at pos1; an earlier enable's loop would
    // otherwise keep running beside the new one and the two would fight over the position.
    tween::KillTweensOf(*t, false);
    if (!(time > 0) || !std::isfinite(time)) {
        log::Error("MovingObject '" + self + "': time " + std::to_string(time) +
                   " is not a positive number of seconds; the element stays at pos1");
        return;
    }
    tween::LocalMove(*t, pos2, time)
        .SetEase(tween::Ease::Linear)
        .SetLoops(-1, tween::LoopType::Yoyo);
}

}  // namespace aha::game
