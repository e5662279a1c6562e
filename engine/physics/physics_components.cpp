/*
 * Hands the template loader the concrete collider types and the named layers.
 */
#include "engine/physics/physics_components.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_loader.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/polygon_collider_2d.h"

namespace aha::physics {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider2D>();
    registry.Register<CircleCollider2D>();
    registry.Register<PolygonCollider2D>();
}

std::vector<aha::LayerName> TemplateLayerNames() {
    std::vector<aha::LayerName> names;
    for (int i = 0; i < kLayerCount; ++i) {
        // The qualifier separates this function from the struct aha::LayerName.
        std::string_view name = physics::LayerName(i);
        // Storing i matters because skipped slots shift positions: Water is the fourth entry, at
        // position 3, yet its layer index is 4.
        if (!name.empty()) names.push_back({std::string(name), i});
    }
    return names;
}

}  // namespace aha::physics
