/*
 * Makes the camera, line renderer and sorting override component types known to the registry it is
 * handed, one Register call per type.
 */
#include "engine/render/render_components.h"

#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_override.h"

namespace aha::render {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>();
    registry.Register<LineRenderer>();
    registry.Register<SortingOverride>();
}

}  // namespace aha::render
