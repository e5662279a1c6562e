/*
 * Fills one ComponentRegistry with the component types of the game. Some types are registered here
 * one by one, while whole areas such as home screen, sound and the zone families go through a
 * function of their own that receives the same registry. Nothing is kept here between calls, as
 * the registry passed in holds the result.
 */
#include "game/game_components.h"

#include "engine/assets/component_registry.h"
#include "game/ads/ad_manager.h"
#include "game/audio/sound_components.h"
#include "game/flow/dynamic_data_controller.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_anim_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/player_controller.h"
#include "game/flow/remote_config_manager.h"
#include "game/platform/platform_components.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/gameplay_screen_components.h"
#include "game/ui/home_screen_components.h"
#include "game/ui/popup_screen_components.h"
#include "game/zones/draw_path_zone_components.h"
#include "game/zones/draw_zone_controller.h"
#include "game/zones/erase_zone_components.h"
#include "game/zones/fall_zone_components.h"
#include "game/zones/move_zone_components.h"
#include "game/zones/scan_zone_components.h"
#include "game/zones/tutorial_control.h"

namespace aha::game {

void RegisterGameComponents(ComponentRegistry& registry) {
    registry.Register<DynamicDataController>();
    registry.Register<RemoteConfigManager>();
    registry.Register<AdManager>();
    registry.Register<CanvasManager>();
    RegisterHomeScreenComponents(registry);
    RegisterGameplayScreenComponents(registry);
    RegisterPopupScreenComponents(registry);
    RegisterSoundComponents(registry);
    registry.Register<GameplayController>();
    registry.Register<PlayerController>();
    // The two level controllers are separate types, so each needs its own entry.
    registry.Register<OrderLevelController>();
    registry.Register<NoOrderLevelController>();
    registry.Register<LevelAnimController>();
    registry.Register<DrawZoneController>();
    // A grouped area adds its types inside its own function, so this list needs no change when
    // such a function gains a type.
    RegisterDrawPathZoneComponents(registry);
    RegisterEraseZoneComponents(registry);
    RegisterMoveZoneComponents(registry);
    RegisterScanZoneComponents(registry);
    RegisterFallZoneComponents(registry);
    registry.Register<TutorialControl>();
    RegisterPlatformComponents(registry);
}

}  // namespace aha::game
