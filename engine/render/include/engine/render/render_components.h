#pragma once
// Registers the components of the render module with the template loader: Camera (the core
// type, which draws through this module), LineRenderer and SortingOverride.

namespace aha {
class ComponentRegistry;
}

namespace aha::render {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace aha::render
