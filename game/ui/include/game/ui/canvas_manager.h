#pragma once
// The screen manager: creates each screen from its template the first time it is opened, keeps it
// for the rest of the run, places it on its drawing layer and re-initialises it on every opening.
//
// Under its own object it builds "UI" with the three layer roots "Menu", "Popup" and "Top"
// (stretched, in that draw order). Screens are never destroyed; they hide themselves with Close().

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/ui/base_ui_menu.h"

namespace aha::game {

class CanvasManager final : public Component {
    AHA_COMPONENT(CanvasManager)
public:
    // This World's screen manager, or nullptr when there is none.
    static CanvasManager* Ins();

    bool dontDestroyOnLoad = false;  // editor setting: survive scene loads, refuse a second one

    // Stores the screen folder ("UI/") and opens the first screen on top of its layer. Once, after
    // Awake; leaves what OpenUI leaves.
    void Init(const std::string& firstOpenUI, const UIParams& initParams,
              const std::string& uiDataPath);
    // Opens a screen by name (creating it on first use), runs its Init with `initParams` and adds
    // it to its layer's opened list; 99 puts it on top of its layer, another index at that sibling
    // place. After Awake. Returns the screen, or nullptr (logged, nothing kept) when its template
    // is missing or broken.
    BaseUIMenu* OpenUI(const std::string& name, const UIParams& initParams,
                       int overrideChildIndex = 99);
    // Closes an opened screen (its Close) and takes it off its layer's opened list; one that is not
    // open is logged and left alone. The screen object stays for the next OpenUI.
    void CloseUI(BaseUIMenu& ui);
    void CloseUI(const std::string& name);

    // For screens, tools and tests. The screen created under `name`, or nullptr before its first
    // opening.
    BaseUIMenu* Loaded(const std::string& name) const;
    // The screens opened on a layer and not closed since, in opening order. After Awake.
    const std::vector<Handle<BaseUIMenu>>& Opened(game::UILayer layer) const;
    // The root object's transform of a layer ("Menu", "Popup", "Top"). After Awake.
    Transform* LayerParent(game::UILayer layer) const;
    // The screen the player sees on top: the last shown screen of the highest layer, or nullptr.
    BaseUIMenu* TopOpenUI() const;

    void Visit(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    // Hands each back press of the frame to the top screen's OnBackClick.
    void Update() override;

private:
    void Place(BaseUIMenu& ui, int overrideChildIndex, bool firstOpening);

    std::map<std::string, Handle<BaseUIMenu>> LoadedUI;
    std::vector<std::vector<Handle<BaseUIMenu>>> OpenedUI;
    std::vector<Handle<Transform>> UILayerParents;
    std::string UIPath = "UI/";
};

}  // namespace aha::game
