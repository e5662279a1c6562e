#pragma once
// What the template loader needs from the physics module: the collider types by name, and the
// layer table in the loader's form, so that a template's "layer": "PassBox" means index 7.

#include <vector>

namespace aha {
class ComponentRegistry;
struct LayerName;
}  // namespace aha

namespace aha::physics {

// BoxCollider2D, CircleCollider2D and PolygonCollider2D.
void RegisterPhysicsComponents(ComponentRegistry& registry);

// Every named layer with its index, for TemplateOptions::Layers.
std::vector<aha::LayerName> TemplateLayerNames();

}  // namespace aha::physics
