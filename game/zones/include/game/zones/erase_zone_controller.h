#pragma once
// The erase zone: the player scratches part of the picture away with one continuous stroke. The
// zone is cleared when that single stroke stays inside the pass area and passes over every one of
// the zone's erase points. Every finished stroke is reported once.
//
// The stroke runs on the gameplay controller's shared EraseLine, which the erase camera renders
// into eraseTexture; MaskImage shows that texture and Base is cut away wherever it has alpha
// (Base's CutOutBy names MaskImage in the level template), so the scratch reveals the level art
// drawn beneath Base while the finger moves.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/flow/zone_controller.h"
#include "game/zones/zone_stroke.h"

namespace aha::physics {
class Collider2D;
}
namespace aha::render {
class LineRenderer;
}
namespace aha::ui {
class Image;
class RawImage;
}  // namespace aha::ui

namespace aha::game {

class EraseZoneController final : public ZoneController {
    AHA_COMPONENT(EraseZoneController)
public:
    // The erase points ("PassPoint" colliders inside the pass area). One stroke must pass over
    // all of them; a point the stroke found stays disabled until that stroke ends. Their order
    // is also the path the erase tutorial traces.
    std::vector<Handle<physics::Collider2D>> Point;
    Handle<ui::Image> Base;          // the picture scratched away; shown while the zone is on
    Handle<ui::Image> HideBase;      // optional second picture, shown while the zone is on
    Handle<ui::RawImage> MaskImage;  // shows eraseTexture; a full-screen rect
    // The touch area is the base's CheckZone ("Zone" layer), on while the zone is on.

    // Switches CheckZone and the pass boxes with the zone; the hint follows the zone.
    EraseZoneController()
        : ZoneController(TouchArea::CheckZoneAndPassBoxes, HintRule::FollowsZone) {}

    // Also enables the erase points, shows Base and HideBase and counts RequiredPoints, logging
    // the entries of Point no stroke can find.
    void TurnOnZone(bool IsHintOn) override;
    // Also drops a stroke in progress without a report, disables the erase points and hides
    // Base and HideBase.
    void TurnOffZone() override;
    // Press (while on) starts a stroke on the shared EraseLine, held frames extend it and find
    // erase points, the release reports it once and restores the points. Called by the
    // dispatcher, on or off; with no stroke of its own it empties a line left with points.
    void CheckUserInput() override;

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // Erase points found by the stroke in progress; 0 between strokes.
    int NumPointPass() const { return numPointPass; }
    // Whether the stroke in progress is still in the pass area; false between strokes.
    bool StrokeClear() const { return IsClear; }
    // How many erase points a stroke must pass over: the usable entries of Point (set, distinct,
    // on the "PassPoint" layer, on an active object), counted when the zone is turned on.
    int RequiredPoints() const { return requiredPoints; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;
    void OnDestroy() override;

private:
    // The circle test around `p` (radius 0.2): sets IsClear to whether a pass box is within
    // reach, counts and disables this zone's erase points found there.
    void CircleTest(Vec3 p);
    bool IsOwnPoint(const physics::Collider2D* collider) const;
    void SetPointsEnabled(bool on);
    // Logs the entries of Point that no stroke can ever find and counts the others.
    void CheckPointList();
    // Ends a stroke without a report (the zone went off or away while the finger was down).
    void AbandonStroke();

    Handle<render::LineRenderer> eraseLine;
    int numPointPass = 0;
    int requiredPoints = 0;
    ZoneStroke stroke;  // the finger's stroke on the shared line
};

}  // namespace aha::game
