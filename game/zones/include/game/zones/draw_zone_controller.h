#pragma once
// The draw zone: one continuous stroke that must stay inside the zone's pass area and whose
// length lies within the zone's bounds. Every finished stroke is reported once.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/flow/zone_controller.h"
#include "game/zones/zone_stroke.h"

namespace aha::render {
class LineRenderer;
}

namespace aha::game {

class DrawZoneController final : public ZoneController {
    AHA_COMPONENT(DrawZoneController)
public:
    float MinLineLength = 0.5f;  // world units; a stroke must be longer than 0.8 × this
    float MaxLineLength = 15;    // world units; a stroke must be shorter than this

    // Switches CheckZone and the pass boxes with the zone; the hint follows the zone.
    DrawZoneController()
        : ZoneController(TouchArea::CheckZoneAndPassBoxes, HintRule::FollowsZone) {}

    // Press starts a stroke on the shared DrawLine, held frames extend it, the release reports
    // it once and leaves the zone idle with an empty line. Called by the dispatcher, on or off.
    void CheckUserInput() override;

    // Names the template's fields, the base's first. Called by the template loader and tools.
    void Visit(FieldVisitor& v) override;

    // Length of the stroke in progress, world units; 0 between strokes.
    float LineLong() const { return lineLong; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;

private:
    bool InPassArea(Vec3 p);

    Handle<render::LineRenderer> drawLine;
    float lineLong = 0;
    ZoneStroke stroke;  // the finger's stroke on the shared line
};

}  // namespace aha::game
