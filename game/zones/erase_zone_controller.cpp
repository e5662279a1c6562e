#include "game/zones/erase_zone_controller.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/texture_id.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "game/flow/gameplay_controller.h"

namespace aha::game {

namespace {

// Every test of a stroke looks this far around the finger (world units).
constexpr float kTestRadius = 0.2f;

void Show(ui::Graphic* graphic, bool on) {
    if (graphic) graphic->GetGameObject().SetActive(on);
}

}  // namespace

void EraseZoneController::Visit(FieldVisitor& v) {
    ZoneController::Visit(v);
    v("Point", Point);
    v("Base", Base);
    v("HideBase", HideBase);
    v("CheckZone", CheckZone);
    v("MaskImage", MaskImage);
}

void EraseZoneController::TurnOnZone(bool IsHintOn) {
    ZoneController::TurnOnZone(IsHintOn);
    SetPointsEnabled(true);
    Show(Base.Get(), true);
    Show(HideBase.Get(), true);
    CheckPointList();
}

void EraseZoneController::TurnOffZone() {
    ZoneController::TurnOffZone();
    // A stroke still under the finger belongs to a zone that is no longer playable: it ends here,
    // without a report, so that its release cannot bring the erase points back on.
    if (IsTouched) AbandonStroke();
    SetPointsEnabled(false);
    Show(Base.Get(), false);
    Show(HideBase.Get(), false);
}

void EraseZoneController::SetRaycastMask() {
    raycastMask = physics::GetMask({"PassBox", "PassPoint"});
    GameplayController* gc = GameplayController::Ins();
    eraseLine = gc ? gc->EraseLine : Handle<render::LineRenderer>();
    ui::RawImage* mask = MaskImage.Get();
    if (!mask) {
        log::Error("erase zone '" + GetGameObject().Name +
                   "': MaskImage is not set, so strokes will not show on the picture");
        return;
    }
    if (gc) {
        mask->Texture = render::TextureId::FromInt(gc->eraseTexture);
        // Until the controller has made its texture (it does so when it starts), the mask follows
        // the erase camera's target, which is the same texture once it exists.
        if (!mask->SourceCamera) mask->SourceCamera = gc->EraseCam;
    }
    if (mask->IsRaycastable()) {
        // A full-screen mask that takes the pointer would swallow every press on the level.
        log::Warning("erase zone '" + GetGameObject().Name +
                     "': MaskImage took pointer events; its RaycastTarget is switched off");
        mask->RaycastTarget = false;
    }
}

void EraseZoneController::CheckPointList() {
    requiredPoints = 0;
    for (size_t i = 0; i < Point.size(); ++i) {
        const physics::Collider2D* point = Point[i].Get();
        std::string where = "erase zone '" + GetGameObject().Name + "': Point " + std::to_string(i);
        if (!point) {
            log::Error(where + " is missing; the zone is solved without it");
            continue;
        }
        bool repeated = std::any_of(Point.begin(), Point.begin() + static_cast<std::ptrdiff_t>(i),
                                    [point](const auto& p) { return p.Get() == point; });
        if (repeated) {
            log::Error(where + " repeats an earlier entry; it counts once");
            continue;
        }
        if (point->GetGameObject().Layer != physics::kPassPointLayer) {
            log::Error(
                where + " ('" + point->GetGameObject().Name +
                "') is not on the PassPoint layer; no stroke can find it, so it is not required");
            continue;
        }
        if (!point->GetGameObject().ActiveInHierarchy()) {
            log::Error(where + " ('" + point->GetGameObject().Name +
                       "') is on an inactive object; no stroke can find it, so it is not required");
            continue;
        }
        ++requiredPoints;
    }
}

bool EraseZoneController::IsOwnPoint(const physics::Collider2D* collider) const {
    return std::any_of(Point.begin(), Point.end(),
                       [collider](const auto& p) { return p.Get() == collider; });
}

void EraseZoneController::SetPointsEnabled(bool on) {
    for (auto& point : Point) {
        if (point) point->SetEnabled(on);
    }
}

void EraseZoneController::CircleTest(Vec3 p) {
    auto hits = physics::PhysicsWorld::Of(GetWorld())
                    .CircleCastAll(p.xy(), kTestRadius, {0, 0}, 10, raycastMask);
    IsClear = false;
    for (const physics::Hit2D& hit : hits) {
        int layer = hit.Object->Layer;
        if (layer == physics::kPassBoxLayer) {
            IsClear = true;
        } else if (layer == physics::kPassPointLayer && IsOwnPoint(hit.Collider)) {
            // Another zone's points are its own business: counting them here could clear this
            // zone for the wrong stroke, and disabling them would leave that zone unsolvable.
            ++numPointPass;
            hit.Collider->SetEnabled(false);
        }
    }
}

void EraseZoneController::CheckUserInput() {
    const ZonePointer& pointer = Pointer();
    render::LineRenderer* line = eraseLine.Get();
    if (pointer.Phase == PointerPhase::Press) {
        if (pointer.OverUserInterface || !IsOn()) return;
        if (IsTouched) {
            // The last stroke's release never came (play was paused over it): that stroke is
            // dropped, so that its points neither stay used up nor count for this one.
            SetPointsEnabled(true);
            numPointPass = 0;
        }
        IsTouched = true;
        Vec3 p = pointer.WorldPoint;
        stroke.Begin(line, p);
        CircleTest(p);
    } else if (pointer.Phase == PointerPhase::Held && IsTouched) {
        Vec3 p = pointer.WorldPoint;
        if (!stroke.Extend(line, p)) return;
        if (IsClear) CircleTest(p);
    } else if (IsTouched) {
        if (line) line->SetPositionCount(0);
        CheckPassZone();
        numPointPass = 0;
        IsClear = false;
        IsTouched = false;
    } else if (line && line->PositionCount() > 0) {
        // No stroke of ours is in progress (the finger is up, or held after a press that started
        // none), but the shared line may still hold a scratch: the erase tutorial draws on it too.
        line->SetPositionCount(0);
    }
}

void EraseZoneController::CheckPassZone() {
    SetPointsEnabled(true);
    if (OnZoneEndCheck) {
        bool cleared = IsClear && numPointPass >= requiredPoints;
        OnZoneEndCheck(cleared, ZoneId);
    }
}

void EraseZoneController::AbandonStroke() {
    if (render::LineRenderer* line = eraseLine.Get()) line->SetPositionCount(0);
    numPointPass = 0;
    IsClear = false;
    IsTouched = false;
}

void EraseZoneController::OnDestroy() {
    // The line belongs to the scene and outlives the level: a scratch left on it would show on
    // the next erase picture.
    if (IsTouched) AbandonStroke();
}

}  // namespace aha::game
