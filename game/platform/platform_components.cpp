/*
 * Hands three platform component types to the registry, including VibrationFallback, whose header
 * lies beside the sources instead of the include folder.
 */
#include "game/platform/platform_components.h"

#include "engine/assets/component_registry.h"
#include "game/platform/draw_hint.h"
#include "game/platform/moving_object.h"
#include "vibration_fallback.h"

namespace aha::game {

void RegisterPlatformComponents(ComponentRegistry& registry) {
    registry.Register<MovingObject>();
    registry.Register<DrawHint>();
    registry.Register<VibrationFallback>();
}

}  // namespace aha::game
