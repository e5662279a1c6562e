#include "game/zones/draw_zone_controller.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"
#include "zone_input.h"

namespace aha::game {

void DrawZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("MinLineLength", MinLineLength);
    v("MaxLineLength", MaxLineLength);
    v("CheckZone", CheckZone);
}

void DrawZoneController::TurnOnZone(bool IsHintOn) {
    ZoneController::TurnOnZone(IsHintOn);
    if (CheckZone) CheckZone->SetEnabled(true);
    if (IsHintOn) {
        TurnOnHint();
    } else {
        TurnOffHint();
    }
    SetInZoneCheckEnabled(true);
}

void DrawZoneController::TurnOffZone() {
    ZoneController::TurnOffZone();
    if (CheckZone) CheckZone->SetEnabled(false);
    TurnOffHint();
    SetInZoneCheckEnabled(false);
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
    ZonePointer pointer = ReadZonePointer(GetWorld());
    render::LineRenderer* line = drawLine.Get();
    if (pointer.Pressed) {
        if (pointer.OverUserInterface) return;
        IsTouched = true;
        Vec3 p = pointer.WorldPoint;
        if (line) line->SetPositions(std::vector<Vec3>{p, p});
        lastPoint = p;
        IsClear = InPassArea(p);
    } else if (pointer.Held) {
        if (!IsTouched) return;
        Vec3 p = pointer.WorldPoint;
        Vec3 last = line && line->PositionCount() > 0 ? line->GetPosition(line->PositionCount() - 1)
                                                      : lastPoint;
        float dx = p.x - last.x, dy = p.y - last.y;
        if (dx * dx + dy * dy < 1e-10f) return;
        lineLong += std::sqrt(dx * dx + dy * dy);
        if (line) line->AddPosition(p);
        lastPoint = p;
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
        bool cleared = IsClear && lineLong > MinLineLength * 0.8f && lineLong < MaxLineLength;
        OnZoneEndCheck(cleared, ZoneId);
    }
}

}  // namespace aha::game
