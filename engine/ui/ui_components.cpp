/*
 * Registers the UI component types with a ComponentRegistry in one call; a new UI component needs
 * its own line here to be registered along with the others.
 */
#include "engine/ui/ui_components.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace aha::ui {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<Image>();
    registry.Register<RawImage>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<InputField>();
    registry.Register<ParticleBurst>();
}

}  // namespace aha::ui
