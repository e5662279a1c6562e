/*
 * Makes the shared pop animation known to the component registry along with the three popups that
 * hold a handle to it. It only registers types and creates no popup.
 */
#include "game/ui/popup_screen_components.h"

#include "engine/assets/component_registry.h"
#include "game/ui/popup_animation_controller.h"
#include "game/ui/rate_popup_controller.h"
#include "game/ui/setting_popup_controller.h"
#include "game/ui/win_popup_controller.h"

namespace aha::game {

void RegisterPopupScreenComponents(ComponentRegistry& registry) {
    registry.Register<PopupAnimationController>();
    registry.Register<WinPopupController>();
    registry.Register<SettingPopupController>();
    registry.Register<RatePopupController>();
}

}  // namespace aha::game
