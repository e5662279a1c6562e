#pragma once
// The draw-path zone: one continuous stroke that must meet the zone's checkpoints in their listed
// order without leaving the zone's pass area. Every finished stroke is reported once.
//
// Points are tested with small circles, not single points, so a finger that grazes a checkpoint or
// runs along the edge of the pass area still counts. What a circle finds is sorted by layer index:
// kPassBoxLayer (7) is pass area, kPassPointLayer (6) a checkpoint.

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

namespace aha::game {

class DrawPathZoneController final : public ZoneController {
    AHA_COMPONENT(DrawPathZoneController)
public:
    // Radius of the test around the press point, world units: generous, so that a stroke may
    // start on the rim of the pass area.
    static constexpr float kPressRadius = 0.2f;
    // Radius of the test around every later point of the stroke, world units.
    static constexpr float kHoldRadius = 0.05f;

    // The checkpoints (layer "PassPoint", inside the pass area) in the order the stroke must meet
    // them. Enabled while the zone is on. Not owned.
    std::vector<Handle<physics::Collider2D>> CheckPoints;
    // The touch area is the base's CheckZone (layer "Zone", a direct child of this object).

    // Switches CheckZone and the pass boxes with the zone; the hint follows the zone.
    DrawPathZoneController()
        : ZoneController(TouchArea::CheckZoneAndPassBoxes, HintRule::FollowsZone) {}

    // Also enables CheckPoints and logs, the first time, the entries no stroke could meet.
    void TurnOnZone(bool IsHintOn) override;
    // Also disables CheckPoints and drops a stroke in progress without a report, so that its
    // release cannot step the level on.
    void TurnOffZone() override;
    // Press starts a stroke on the shared DrawLine, held frames extend it and meet checkpoints,
    // the release reports it once and leaves the zone idle. Called by the dispatcher, on or off.
    void CheckUserInput() override;

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // For tests and tools, any time: whether the stroke in progress is still in the pass area,
    // and the checkpoints it has met in order (both cleared between strokes).
    bool StrokeClear() const { return IsClear; }
    const std::vector<Handle<physics::Collider2D>>& PointsPassed() const { return listPointPass; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;

private:
    // Looks for pass area and checkpoints within `radius` of `p`: IsClear becomes whether pass
    // area was found, and checkpoints met anew are appended to listPointPass in the query's order.
    void CircleTest(Vec3 p, float radius, bool logCount);
    // The checkpoints a stroke has to meet, in order: CheckPoints without entries that no stroke
    // could ever record (missing, not on the checkpoint layer, a repeat of the entry before).
    std::vector<physics::Collider2D*> RequiredCheckPoints() const;
    // Writes one error line per entry of CheckPoints that RequiredCheckPoints leaves out, once.
    void ReportBadCheckPoints();
    // Ends a stroke without a report (the zone was turned off under it).
    void AbandonStroke();

    Handle<render::LineRenderer> drawLine;
    // The checkpoints met by the stroke in progress, in the order met; empty between strokes.
    std::vector<Handle<physics::Collider2D>> listPointPass;
    // The checkpoints the stroke's previous test found (the finger may still be on them).
    std::vector<Handle<physics::Collider2D>> foundLastTest;
    ZoneStroke stroke;  // the finger's stroke on the shared line
    bool reportedBadData = false;
    bool reportedNoLine = false;
};

}  // namespace aha::game
