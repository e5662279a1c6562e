#pragma once
// The popups' components: the shared pop animation, the win, settings and rate popups.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

// The pop animation and the win, settings and rate popups. Before any template naming them is
// loaded; registering again is harmless.
void RegisterPopupScreenComponents(ComponentRegistry& registry);

}  // namespace aha::game
