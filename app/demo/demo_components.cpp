/*
 * Hands DemoController to the caller's component registry, which the function does not keep.
 */
#include "app/demo/demo_components.h"

#include "app/demo/demo_controller.h"
#include "engine/assets/component_registry.h"

namespace aha::app {

void RegisterDemoComponents(ComponentRegistry& registry) {
    registry.Register<DemoController>();
}

}  // namespace aha::app
