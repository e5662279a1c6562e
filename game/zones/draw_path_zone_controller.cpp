#include "game/zones/draw_path_zone_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {

namespace {

// Why no stroke could meet an entry of CheckPoints, given the last entry before it that counts.
enum class CheckPointFault { None, Missing, WrongLayer, Unreachable, Repeat };

CheckPointFault FaultOf(const physics::Collider2D* point, const physics::Collider2D* previous) {
    if (!point) return CheckPointFault::Missing;
    if (point->GetGameObject().Layer != physics::kPassPointLayer)
        return CheckPointFault::WrongLayer;
    if (!point->IsRegistered()) return CheckPointFault::Unreachable;
    // A stroke never meets the same checkpoint twice in a row (it stays met while touched).
    if (point == previous) return CheckPointFault::Repeat;
    return CheckPointFault::None;
}

// "Canvas/LevelParent/Level6/Zone0": where in the scene a broken zone sits.
std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name;
    for (const GameObject* up = object.Parent(); up; up = up->Parent())
        path.insert(0, up->Name + "/");
    return path;
}

}  // namespace

void DrawPathZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("CheckPoints", CheckPoints);
    v("CheckZone", CheckZone);
}

void DrawPathZoneController::TurnOnZone(bool IsHintOn) {
    ZoneController::TurnOnZone(IsHintOn);
    for (auto& point : CheckPoints) {
        if (point) point->SetEnabled(true);
    }
    ReportBadCheckPoints();
}

void DrawPathZoneController::TurnOffZone() {
    ZoneController::TurnOffZone();
    // A zone that is off must not report: a late release would otherwise step its level on as if
    // the zone that is on now had been solved.
    if (IsTouched) AbandonStroke();
    for (auto& point : CheckPoints) {
        if (point) point->SetEnabled(false);
    }
}

void DrawPathZoneController::SetRaycastMask() {
    raycastMask = physics::GetMask({"PassBox", "PassPoint"});
    GameplayController* gc = GameplayController::Ins();
    drawLine = gc ? gc->DrawLine : Handle<render::LineRenderer>();
    if (!drawLine && !reportedNoLine) {
        reportedNoLine = true;
        log::Error("DrawPathZoneController on '" + ObjectPath(GetGameObject()) +
                   "': the gameplay controller has no DrawLine; strokes count but are not drawn");
    }
}

void DrawPathZoneController::CircleTest(Vec3 p, float radius, bool logCount) {
    auto hits = physics::PhysicsWorld::Of(GetWorld())
                    .CircleCastAll(p.xy(), radius, {0, 0}, 10, raycastMask);
    if (logCount) log::Info(std::to_string(hits.size()));
    IsClear = false;
    std::vector<Handle<physics::Collider2D>> found;
    for (const auto& hit : hits) {
        if (!hit.Collider || !hit.Object) continue;
        if (hit.Object->Layer == physics::kPassBoxLayer) {
            IsClear = true;
        } else if (hit.Object->Layer == physics::kPassPointLayer) {
            Handle<physics::Collider2D> point(hit.Collider);
            found.push_back(point);
            // A finger resting on a checkpoint meets it once, not once per frame. Resting where
            // two checkpoints touch must not meet them again and again in turn either, so one
            // the previous test already found does not count as met anew.
            bool again = !listPointPass.empty() && listPointPass.back() == point;
            bool stillTouching =
                std::find(foundLastTest.begin(), foundLastTest.end(), point) != foundLastTest.end();
            if (!again && !stillTouching) listPointPass.push_back(point);
        }
    }
    foundLastTest = std::move(found);
}

void DrawPathZoneController::CheckUserInput() {
    const ZonePointer& pointer = Pointer();
    render::LineRenderer* line = drawLine.Get();
    if (pointer.Phase == PointerPhase::Press) {
        if (pointer.OverUserInterface) return;
        IsTouched = true;
        // A stroke begins with nothing met, even if an earlier one never saw its release.
        listPointPass.clear();
        foundLastTest.clear();
        Vec3 p = pointer.WorldPoint;
        stroke.Begin(line, p);
        CircleTest(p, kPressRadius, false);
    } else if (pointer.Phase == PointerPhase::Held) {
        if (!IsTouched) return;
        Vec3 p = pointer.WorldPoint;
        if (!stroke.Extend(line, p)) return;
        // Once the stroke has left the pass area it has failed; nothing more is tested or met.
        if (IsClear) CircleTest(p, kHoldRadius, true);
    } else {
        if (!IsTouched) return;
        if (line) line->SetPositionCount(0);
        // The report may end the level and, with it, this zone.
        Handle<DrawPathZoneController> self(this);
        CheckPassZone();
        if (!self) return;
        listPointPass.clear();
        foundLastTest.clear();
        IsClear = false;
        IsTouched = false;
    }
}

std::vector<physics::Collider2D*> DrawPathZoneController::RequiredCheckPoints() const {
    std::vector<physics::Collider2D*> required;
    required.reserve(CheckPoints.size());
    for (const auto& handle : CheckPoints) {
        physics::Collider2D* point = handle.Get();
        if (FaultOf(point, required.empty() ? nullptr : required.back()) == CheckPointFault::None) {
            required.push_back(point);
        }
    }
    return required;
}

void DrawPathZoneController::ReportBadCheckPoints() {
    if (reportedBadData) return;
    reportedBadData = true;
    std::string zone = "DrawPathZoneController on '";
    zone += ObjectPath(GetGameObject());
    zone += "': ";
    physics::Collider2D* previous = nullptr;
    for (size_t i = 0; i < CheckPoints.size(); ++i) {
        physics::Collider2D* point = CheckPoints[i].Get();
        CheckPointFault fault = FaultOf(point, previous);
        if (fault == CheckPointFault::None) {
            previous = point;
            continue;
        }
        std::string line = zone;
        line += "CheckPoints[" + std::to_string(i) + "] ";
        if (point) line += "'" + point->GetGameObject().Name + "' ";
        switch (fault) {
            case CheckPointFault::Missing:
                line += "is missing";
                break;
            case CheckPointFault::WrongLayer:
                line += "is on layer " + std::to_string(point->GetGameObject().Layer) +
                        ", not PassPoint (" + std::to_string(physics::kPassPointLayer) + ")";
                break;
            case CheckPointFault::Unreachable:
                line += "cannot be hit while the zone is on (inactive object)";
                break;
            case CheckPointFault::Repeat:
                line += "repeats the checkpoint before it";
                break;
            case CheckPointFault::None:
                break;
        }
        line += fault == CheckPointFault::Repeat ? "; a stroke meets it once"
                                                 : "; strokes do not have to meet it";
        log::Error(line);
    }
    if (RequiredCheckPoints().empty()) {
        log::Warning(zone + "no checkpoints; any stroke that stays in the pass area clears it");
    }
}

void DrawPathZoneController::AbandonStroke() {
    if (render::LineRenderer* line = drawLine.Get()) line->SetPositionCount(0);
    listPointPass.clear();
    foundLastTest.clear();
    IsClear = false;
    IsTouched = false;
}

void DrawPathZoneController::CheckPassZone() {
    std::vector<physics::Collider2D*> required = RequiredCheckPoints();
    bool cleared = IsClear && listPointPass.size() == required.size();
    for (size_t i = 0; cleared && i < required.size(); ++i) {
        cleared = listPointPass[i].Get() == required[i];
    }
    listPointPass.clear();
    if (OnZoneEndCheck) OnZoneEndCheck(cleared, ZoneId);
}

}  // namespace aha::game
