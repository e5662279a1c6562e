/*
 * Samples the pointer service, main camera and event system into one ZonePointer per call;
 * whichever of them is absent leaves its fields at their defaults.
 */
#include "zone_input.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/ui/event_system.h"

namespace aha::game {

ZonePointer ReadZonePointer(World& world) {
    ZonePointer out;
    PointerInput* pointer = world.GetService<PointerInput>();
    if (!pointer) return out;
    out.Pressed = pointer->PressedThisFrame();
    out.Held = pointer->Held();
    if (Camera* camera = Camera::Main(world)) {
        // Only x and y are kept, so the point has z = 0 whatever depth the camera returns.
        Vec3 p = camera->ScreenToWorldPoint(Vec3(pointer->Position()));
        out.WorldPoint = {p.x, p.y, 0};
    }
    if (ui::EventSystem* events = ui::EventSystem::Get(world)) {
        out.OverUserInterface = events->IsPointerOverGameObject();
    }
    return out;
}

}  // namespace aha::game
