#pragma once
// The popups' components: the shared pop animation, the win, settings and rate popups.

namespace aha {
class ComponentRegistry;
}

namespace aha::game {

void RegisterPopupScreenComponents(ComponentRegistry& registry);

}  // namespace aha::game
