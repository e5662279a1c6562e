#pragma once
// The base of every screen and popup: its drawing layer, the name it was opened under, and the
// operations the screen manager and the screens use.

#include <any>
#include <string>
#include <vector>

#include "game/flow/game_types.h"

namespace aha::game {

// The parameters a screen is opened with: boxed values, as each screen's Init expects them (a
// level number as an int, a win text as a std::string).
using UIParams = std::vector<std::any>;

class BaseUIMenu : public BaseUIComp {
    AHA_ABSTRACT_COMPONENT(BaseUIMenu)
public:
    game::UILayer UILayer = game::UILayer::Menu;  // set in the screen template
    std::string UIID;                             // set by the manager after the first Init

    // Called on every opening with the caller's parameters. Does nothing by default.
    virtual void Init(const UIParams& /*initParams*/) {}
    // Hides the screen by deactivating its object; the manager's opened list is CloseUI's to
    // update. Screens close themselves with it.
    virtual void Close();
    // The system's back action (Escape, a phone's back button), sent by the screen manager to
    // the screen on top. Does nothing by default (the home and loading screens).
    virtual void OnBackClick() {}

    void Visit(FieldVisitor& v) override;
};

// The value at `index` as a T, or `fallback` (with a log error naming the screen) when it is
// missing or of another type: a caller's mistake must not take the screen down.
template <class T>
T UIParam(const UIParams& params, size_t index, T fallback, const char* screen);

}  // namespace aha::game

#include "game/ui/base_ui_menu_inl.h"
