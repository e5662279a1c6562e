#pragma once
// Registers the components of the user-interface module with the template loader: Canvas,
// Image, RawImage, Text, Button, InputField and ParticleBurst. Graphic, their abstract base, is
// not registered; a Graphic field accepts any of the graphics.

namespace aha {
class ComponentRegistry;
}

namespace aha::ui {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace aha::ui
