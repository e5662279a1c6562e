#pragma once
// The draw zone: one continuous stroke that must stay inside the zone's pass area and whose
// length lies within the zone's bounds. Every finished stroke is reported once.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/flow/zone_controller.h"

namespace aha::physics {
class Collider2D;
}
namespace aha::render {
class LineRenderer;
}

namespace aha::game {

class DrawZoneController final : public ZoneController {
    AHA_COMPONENT(DrawZoneController)
public:
    float MinLineLength = 0.5f;  // world units; a stroke must be longer than 0.8 × this
    float MaxLineLength = 15;    // world units; a stroke must be shorter than this
    Handle<physics::Collider2D> CheckZone;

    void TurnOnZone(bool IsHintOn) override;
    void TurnOffZone() override;
    void CheckUserInput() override;

    void Visit(FieldVisitor& v) override;

    float LineLong() const { return lineLong; }
    bool Touched() const { return IsTouched; }

protected:
    void SetRaycastMask() override;
    void CheckPassZone() override;

private:
    bool InPassArea(Vec3 p);

    Handle<render::LineRenderer> drawLine;
    float lineLong = 0;
    Vec3 lastPoint;  // the stroke's last point, also when the scene has no shared line
};

}  // namespace aha::game
