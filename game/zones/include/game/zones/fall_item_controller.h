#pragma once
// One falling item of a fall zone. It falls from a start point to a target through two bends,
// then starts again at once, for as long as its object lives: the zone chooses the start and the
// target when it is turned on, and every fall draws its bends afresh from the waypoint matrix.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_handle.h"

namespace aha::game {

class FallItemController final : public Component {
    AHA_COMPONENT(FallItemController)
public:
    int orderItem = 0;    // catch order, 0 for the first item to be caught
    float timeMove = 2;   // seconds of one fall
    float timeDelay = 0;  // seconds before the first fall only; 0 once that fall has ended

    // Starts one fall from `start` to `target` through matrix[a] (a drawn from 0..3) and
    // matrix[b] (b drawn from 4..7), and repeats it without end with new bends each time. A fall
    // in progress is replaced. The transforms are kept as weak handles: one destroyed meanwhile
    // (or missing from the start) is left out of the path with an error line, and a missing
    // start or target is replaced by where the item stands, so bad level data never stops play.
    // Called by the zone when it is turned on; any time while the object lives.
    void SetupItem(Handle<Transform> start, Handle<Transform> target,
                   const std::vector<Handle<Transform>>& matrix);

    // Names the template's fields (orderItem, timeMove, timeDelay). Called by the template loader.
    void Visit(FieldVisitor& v) override;

    // Read-outs, any time. The fall in progress (inactive before the first SetupItem and after the
    // object is gone).
    const tween::TweenHandle& ItemTween() const { return itemTween; }
    // Falls begun since the object was created, the first one included.
    int FallsStarted() const { return fallsStarted; }
    // What the current falls were set up with.
    const Handle<Transform>& FallStart() const { return fallStart; }
    const Handle<Transform>& FallTarget() const { return fallTarget; }

protected:
    void OnDestroy() override;

private:
    // One fall with the stored start, target and matrix.
    void StartFall();
    void ReportOnce(const std::string& what);

    tween::TweenHandle itemTween;
    Handle<Transform> fallStart;
    Handle<Transform> fallTarget;
    std::vector<Handle<Transform>> fallMatrix;
    int fallsStarted = 0;
    bool reportedBadPath = false;
};

}  // namespace aha::game
