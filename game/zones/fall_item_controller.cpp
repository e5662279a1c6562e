#include "game/zones/fall_item_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"

namespace aha::game {

namespace {

// Entries 0..3 of the matrix hold the first bend of a fall, entries 4..7 the second.
constexpr int kBendChoices = 4;

}  // namespace

void FallItemController::Visit(FieldVisitor& v) {
    v("orderItem", orderItem);
    v("timeMove", timeMove);
    v("timeDelay", timeDelay);
}

void FallItemController::SetupItem(Handle<Transform> start, Handle<Transform> target,
                                   const std::vector<Handle<Transform>>& matrix) {
    fallStart = std::move(start);
    fallTarget = std::move(target);
    fallMatrix = matrix;
    StartFall();
}

void FallItemController::ReportOnce(const std::string& what) {
    if (reportedBadPath) return;
    reportedBadPath = true;
    log::Error("FallItemController '" + GetGameObject().Name + "': " + what);
}

void FallItemController::StartFall() {
    // Only one fall may drive the item; a second one would fight it for the position.
    if (itemTween) itemTween.Kill();

    Transform& self = GetTransform();
    Vec3 here = self.Position();
    if (!fallStart) ReportOnce("its fall has no start point; it starts where it stands");
    if (!fallTarget) ReportOnce("its fall has no target; it falls back to where it started");
    Vec3 from = fallStart ? fallStart->Position() : here;
    Vec3 to = fallTarget ? fallTarget->Position() : from;

    self.SetPosition(from);
    std::vector<Vec3> path{from};
    Random& random = GetWorld().GetRandom();
    int count = static_cast<int>(fallMatrix.size());
    auto addBend = [&](int first, int choices) {
        int available = std::min(choices, count - first);
        if (available <= 0) {
            ReportOnce("its waypoint matrix has " + std::to_string(count) +
                       " entries (8 are needed); it falls with fewer bends");
            return;
        }
        const Handle<Transform>& bend =
            fallMatrix[static_cast<size_t>(random.Range(first, first + available))];
        if (bend) {
            path.push_back(bend->Position());
        } else {
            ReportOnce("an entry of its waypoint matrix is missing; that bend is left out");
        }
    };
    addBend(0, kBendChoices);
    addBend(kBendChoices, kBendChoices);
    path.push_back(to);

    if (timeMove < 0) ReportOnce("timeMove is negative; it falls in no time");
    float duration = std::max(0.0f, timeMove);
    ++fallsStarted;
    Handle<FallItemController> me(this);
    itemTween =
        tween::Path(
            self, std::move(path), duration,
            {.Type = tween::PathType::Linear, .Mode = tween::PathMode::Full3D, .Resolution = 10})
            .SetDelay(std::max(0.0f, timeDelay))
            .OnComplete([me] {
                if (!me) return;
                // The delay belongs to the first fall only; every later one follows at once.
                me->timeDelay = 0;
                me->StartFall();
            });
}

void FallItemController::OnDestroy() {
    // The tween dies with the transform anyway; killing it here also covers this component
    // going while its object stays.
    if (itemTween) itemTween.Kill();
}

}  // namespace aha::game
