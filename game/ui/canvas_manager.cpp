/*
 * Builds three stacked layers under one UI root and opens, closes and finds screens in them.
 * OpenUI loads a screen by name the first time and keeps it in LoadedUI, so a later opening
 * reactivates the same instance. OpenedUI tracks the open screens per layer, and CloseUI
 * deactivates a screen and drops its entry without unloading it. Awake must run before the other
 * methods, as it fills the layer lists they index. Update sends back presses to the topmost
 * screen.
 */
#include "game/ui/canvas_manager.h"

#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/back_button.h"
#include "game/flow/single_instance.h"

namespace aha::game {

namespace {

void Stretch(Transform& t) {
    t.MakeRect();
    t.SetLocalScale({1, 1, 1});
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({1, 1});
    t.SetPivot({0.5f, 0.5f});
    t.SetAnchoredPosition({0, 0});
    t.SetSizeDelta({0, 0});  // offsets min and max at 0: the rect covers its parent exactly
}

// The order matters twice: the position is the index that a UILayer value is cast to, and later
// layers are later siblings, which TopOpenUI treats as being in front.
const char* const kLayerNames[] = {"Menu", "Popup", "Top"};

}  // namespace

CanvasManager* CanvasManager::Ins() {
    return SingleInstance<CanvasManager>::Ins();
}

void CanvasManager::Visit(FieldVisitor& v) {
    v("dontDestroyOnLoad", dontDestroyOnLoad);
}

void CanvasManager::Awake() {
    World& world = GetWorld();
    GameObject& ui = world.CreateObject("UI", &GetGameObject());
    ui.Layer = GetGameObject().Layer;
    Stretch(ui.GetTransform());
    for (const char* name : kLayerNames) {
        GameObject& layer = world.CreateObject(name, &ui);
        layer.Layer = ui.Layer;
        Stretch(layer.GetTransform());
        // Grows in step with OpenedUI, so one layer index serves both lists.
        UILayerParents.emplace_back(&layer.GetTransform());
        OpenedUI.emplace_back();
    }
    // With dontDestroyOnLoad an earlier live manager keeps the slot and this object's root is
    // destroyed; without it the newest manager takes over.
    if (dontDestroyOnLoad) {
        SingleInstance<CanvasManager>::RegisterFirst(this);
    } else {
        SingleInstance<CanvasManager>::Register(this);
    }
}

void CanvasManager::OnDestroy() {
    // Clears the slot only if this manager holds it, so a rejected duplicate does not unregister
    // the first one.
    SingleInstance<CanvasManager>::Unregister(this);
}

void CanvasManager::Init(const std::string& firstOpenUI, const UIParams& initParams,
                         const std::string& uiDataPath) {
    // Set before OpenUI, which joins it to the name with nothing in between: "Screens/" and "Home"
    // give "Screens/Home", so the path needs its own trailing separator.
    UIPath = uiDataPath;
    OpenUI(firstOpenUI, initParams, 99);
}

void CanvasManager::Place(BaseUIMenu& ui, int overrideChildIndex, bool firstOpening) {
    Transform& t = ui.GetTransform();
    // 99 is a marker for "in front of its siblings", not an index; other values are passed on as
    // the sibling position.
    if (overrideChildIndex == 99) {
        t.SetAsLastSibling();
        return;
    }
    log::Info(firstOpening ? "OverrideIndex " + std::to_string(overrideChildIndex)
                           : std::string("OverrideIndex"));
    t.SetSiblingIndex(overrideChildIndex);
}

BaseUIMenu* CanvasManager::OpenUI(const std::string& name, const UIParams& initParams,
                                  int overrideChildIndex) {
    BaseUIMenu* ui = nullptr;
    auto found = LoadedUI.find(name);
    // A screen destroyed since its last opening leaves an empty handle here, so it is loaded
    // afresh and its entry overwritten.
    if (found != LoadedUI.end() && found->second) {
        ui = found->second.Get();
        ui->GetGameObject().SetActive(true);
        Place(*ui, overrideChildIndex, false);
        ui->Init(initParams);
    } else {
        // The template says its layer; read it from a trial instance's screen component, then
        // move the instance under that layer's root.
        GameObject* root =
            Instantiate(GetWorld(), UIPath + name, &UILayerParents[0]->GetGameObject());
        BaseUIMenu* screen = root ? root->GetComponent<BaseUIMenu>() : nullptr;
        if (!screen) {
            // A screen that cannot be shown must not strand the player on a blank canvas silently.
            log::Error("screen " + UIPath + name + " could not be opened" +
                       (root ? ": its root has no screen component" : " (see the lines above)"));
            // An instance without a screen component is removed at once, so it does not linger
            // under the Menu layer.
            if (root) GetWorld().DestroyImmediate(*root);
            return nullptr;
        }
        int layer = static_cast<int>(screen->UILayer);
        if (layer < 0 || layer > 2) {
            log::Error("screen " + name + ": UILayer " + std::to_string(layer) +
                       " is not a layer; using Menu");
            layer = 0;
            // Written back because OpenedUI is indexed by the screen's own UILayer, here and in
            // CloseUI. A value of 3, for example, becomes 0.
            screen->UILayer = game::UILayer::Menu;
        }
        if (layer != 0) {
            root->GetTransform().SetParent(UILayerParents[static_cast<size_t>(layer)].Get(), false);
        }
        LoadedUI[name] = Handle<BaseUIMenu>(screen);
        ui = screen;
        Place(*ui, overrideChildIndex, true);
        ui->Init(initParams);
        // Set after Init, so the first Init cannot rely on it; closing by name matches against it.
        ui->UIID = name;
    }
    OpenedUI[static_cast<size_t>(ui->UILayer)].emplace_back(ui);
    return ui;
}

void CanvasManager::CloseUI(BaseUIMenu& ui) {
    auto& list = OpenedUI[static_cast<size_t>(ui.UILayer)];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Get() == &ui) {
            ui.Close();
            list.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on.
            return;
        }
    }
    log::Error("No Opened UI Name " + ui.UIID);
}

void CanvasManager::CloseUI(const std::string& name) {
    for (auto& list : OpenedUI) {
        for (auto& h : list) {
            if (h && h->UIID == name) {
                // This call erases from the list being walked, so the return has to follow
                // directly.
                CloseUI(*h);
                return;
            }
        }
    }
    log::Error("No Opened UI Name " + name);
}

BaseUIMenu* CanvasManager::Loaded(const std::string& name) const {
    auto it = LoadedUI.find(name);
    // Null means either never loaded or destroyed since; a closed screen is still returned.
    return it == LoadedUI.end() ? nullptr : it->second.Get();
}

const std::vector<Handle<BaseUIMenu>>& CanvasManager::Opened(game::UILayer layer) const {
    return OpenedUI[static_cast<size_t>(layer)];
}

BaseUIMenu* CanvasManager::TopOpenUI() const {
    // Draw order, not opening order, says what is on top: a screen reopened with an explicit
    // child index may sit under one opened before it.
    for (auto layer = UILayerParents.rbegin(); layer != UILayerParents.rend(); ++layer) {
        const Transform* parent = layer->Get();
        if (!parent) continue;
        for (int i = parent->ChildCount() - 1; i >= 0; --i) {
            GameObject& child = parent->GetChild(i)->GetGameObject();
            // Closed screens stay in the layer as inactive children and must be passed over.
            if (!child.ActiveSelf()) continue;
            if (auto* screen = child.GetComponent<BaseUIMenu>()) return screen;
        }
    }
    return nullptr;
}

void CanvasManager::Update() {
    BackButton* back = GetWorld().GetService<BackButton>();
    if (!back) return;
    // The top screen is looked up again for each press, so with two presses the first may close a
    // popup and the second then reaches the screen below.
    for (int presses = back->TakePresses(); presses > 0; --presses) {
        // Each press goes to the screen on top at that moment; a popup that is still popping in
        // or out ignores it, so a press never reaches the screen under it.
        if (BaseUIMenu* top = TopOpenUI()) top->OnBackClick();
    }
}

Transform* CanvasManager::LayerParent(game::UILayer layer) const {
    // The index is not checked, so `layer` must be one of the three built in Awake.
    return UILayerParents[static_cast<size_t>(layer)].Get();
}

}  // namespace aha::game
