/*
 * Judges a drawn stroke by two things: whether it stayed inside the pass area and whether its
 * length fits the zone's limits. CheckUserInput follows the pointer: a press starts the stroke,
 * held frames lengthen it and keep testing IsClear, and the release lets CheckPassZone report on
 * both before they are reset.
 */
#include "game/zones/draw_zone_controller.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {

void DrawZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("MinLineLength", MinLineLength);
    v("MaxLineLength", MaxLineLength);
    v("CheckZone", CheckZone);
}

void DrawZoneController::SetRaycastMask() {
    log::Info("raycasDraw");
    raycastMask = physics::GetMask({"PassBox"});
    GameplayController* gc = GameplayController::Ins();
    drawLine = gc ? gc->DrawLine : Handle<render::LineRenderer>();
}

bool DrawZoneController::InPassArea(Vec3 p) {
    return !physics::PhysicsWorld::Of(GetWorld())
                .RaycastAll(p.xy(), {0, 0}, 10, raycastMask)
                .empty();
}

void DrawZoneController::CheckUserInput() {
    const ZonePointer& pointer = Pointer();
    render::LineRenderer* line = drawLine.Get();
    if (pointer.Phase == PointerPhase::Press) {
        if (pointer.OverUserInterface) return;
        IsTouched = true;
        Vec3 p = pointer.WorldPoint;
        stroke.Begin(line, p);
        IsClear = InPassArea(p);
    } else if (pointer.Phase == PointerPhase::Held) {
        if (!IsTouched) return;
        Vec3 p = pointer.WorldPoint;
        std::optional<float> added = stroke.Extend(line, p);
        if (!added) return;
        lineLong += *added;
        // Once the stroke has left the pass area, IsClear stays false until the next press, so
        // coming back inside cannot rescue it.
        if (IsClear) IsClear = InPassArea(p);
    } else {
        if (!IsTouched) return;
        if (line) line->SetPositionCount(0);
        CheckPassZone();
        lineLong = 0;
        IsClear = false;
        IsTouched = false;
    }
}

void DrawZoneController::CheckPassZone() {
    std::ostringstream text;
    text << "Line Long " << lineLong;
    log::Info(text.str());
    if (OnZoneEndCheck) {
        // Both limits are exclusive, and the lower one is eased by a fifth: with limits 5 and 20,
        // a stroke of 4.5 passes and one of 20 fails.
        bool cleared = IsClear && lineLong > MinLineLength * 0.8f && lineLong < MaxLineLength;
        OnZoneEndCheck(cleared, ZoneId);
    }
}

}  // namespace aha::game
