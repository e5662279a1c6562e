/*
 * Closes a menu by deactivating its object, so it can be activated again.
 */
#include "game/ui/base_ui_menu.h"

#include "engine/core/game_object.h"

namespace aha::game {

void BaseUIMenu::Close() {
    GetGameObject().SetActive(false);
}

void BaseUIMenu::Visit(FieldVisitor& v) {
    v("UILayer", UILayer);
}

}  // namespace aha::game
