// The embedded test ad network's drawn layer: a root canvas above every screen holding the banner
// strip, the full-screen ad and the debugging view, and the taps on them.

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/services/test_ad_network.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace aha::services {

namespace {

constexpr int kLayerSortingOrder = 32000;  // above every screen and popup
constexpr float kBannerHeight = 150;

// Creates a child of `parent` with a rect layout. The child copies the parent's Layer at creation,
// so a parent's Layer has to be set before its children are made.
GameObject& Make(World& world, const char* name, GameObject& parent, const RectLayout& b) {
    GameObject& o = world.CreateObject(name, &parent);
    o.Layer = parent.Layer;
    Transform& t = o.GetTransform();
    t.MakeRect();
    t.SetLayout(b);
    return o;
}

// Fills the parent: anchored to its opposite corners, with no offset and no extra size.
const RectLayout kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

RectLayout Centered(Vec2 position, Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

ui::Image& AddImage(GameObject& o, Color c, ui::ImageShape shape = ui::ImageShape::Rectangle,
                    float radius = 0) {
    ui::Image& image = o.AddComponent<ui::Image>();
    image.Color = c;
    image.Shape = shape;
    image.CornerRadius = radius;
    return image;
}

// Adds a child object holding a text whose Value is still empty; the caller sets it through the
// returned reference or keeps a handle for UpdateLayer. Texts are not raycast targets, so a label
// does not get in the way of the image it sits on.
ui::Text& AddText(World& world, GameObject& parent, const char* name, const RectLayout& b,
                  float size, Color c, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                  bool bold = false) {
    GameObject& o = Make(world, name, parent, b);
    ui::Text& text = o.AddComponent<ui::Text>();
    text.FontSize = size;
    text.Color = c;
    text.Alignment = align;
    text.Bold = bold;
    text.RaycastTarget = false;
    return text;
}

// Picks a colour from the name alone, so an ad keeps its colour although UpdateLayer asks again on
// every call. With six entries, a hash of 14 gives index 2. The hash may differ between standard
// libraries, so nothing should depend on which name gets which colour.
Color BodyColor(const std::string& advertiser) {
    static const Color kPalette[] = {{0.96f, 0.55f, 0.36f, 1}, {0.36f, 0.66f, 0.92f, 1},
                                     {0.50f, 0.80f, 0.52f, 1}, {0.85f, 0.55f, 0.85f, 1},
                                     {0.98f, 0.80f, 0.35f, 1}, {0.45f, 0.78f, 0.78f, 1}};
    size_t h = std::hash<std::string>{}(advertiser);
    return kPalette[h % std::size(kPalette)];
}

}  // namespace

// Handles to the parts of the tree that change or are tapped after BuildLayer. The World creates
// the objects, so a handle can go empty while this struct still exists; UpdateLayer and
// HandlePointer test for that.
struct TestAdNetwork::Layer {
    Handle<GameObject> Root;
    Handle<ui::Canvas> Canvas;
    Handle<GameObject> Banner, FullScreen, Debugger, Close, Continue, Reward;
    Handle<ui::Image> BannerImage, BodyImage, CloseImage, ContinueImage, DebuggerImage;
    Handle<ui::Text> BannerText, Kind, Advertiser, Countdown, DebuggerText;
    std::vector<std::pair<std::string, Handle<ui::Image>>> DebugButtons;
    // The banner's advertiser; the full-screen ad carries its own in Shown.
    std::string ShownAdvertiser;
};

// Defined here because Layer is an incomplete type in the header, where a default deleter could
// not delete it.
void TestAdNetwork::LayerDeleter::operator()(Layer* l) const {
    delete l;
}

// Builds the whole tree in one go, with the banner, the full-screen ad and the debugging view as
// children of the root. All three start inactive; UpdateLayer switches them on from the network's
// state and fills in the texts that vary.
void TestAdNetwork::BuildLayer() {
    layer.reset(new Layer());
    World& w = world;
    GameObject& root = w.CreateObject("TestAds");
    w.DontDestroyOnLoad(root);
    // Set before any child is made, since Make hands this value down the tree.
    root.Layer = 5;  // "UI"
    root.GetTransform().MakeRect();
    ui::Canvas& canvas = root.AddComponent<ui::Canvas>();
    canvas.SortingOrder = kLayerSortingOrder;
    layer->Root = Handle<GameObject>(&root);
    layer->Canvas = Handle<ui::Canvas>(&canvas);

    // Banner: a strip at the bottom centre, clearly marked as a test ad.
    GameObject& banner =
        Make(w, "Banner", root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, kBannerHeight}});
    layer->BannerImage = Handle<ui::Image>(&AddImage(banner, {0.97f, 0.95f, 0.88f, 1}));
    GameObject& badge =
        Make(w, "Badge", banner, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {190, 80}});
    AddImage(badge, {1.0f, 0.80f, 0.20f, 1}, ui::ImageShape::RoundedRectangle, 16).RaycastTarget =
        false;
    AddText(w, badge, "Label", kStretch, 34, {0.15f, 0.12f, 0.05f, 1}, ui::TextAnchor::MiddleCenter,
            true);
    badge.GetTransform().Find("Label")->GetGameObject().GetComponent<ui::Text>()->Value = "Test ad";
    // The size is relative to the stretched parent: 1080 - 280 leaves 800 units, centred 120 right
    // of the middle, so the text runs from 260 to 1060 and clears the badge, which ends at 24 +
    // 190 = 214.
    layer->BannerText = Handle<ui::Text>(
        &AddText(w, banner, "Advertiser", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {120, 0}, {-280, 0}}, 40,
                 {0.2f, 0.2f, 0.25f, 1}, ui::TextAnchor::MiddleLeft));
    layer->Banner = Handle<GameObject>(&banner);

    // Full-screen ad: a dark cover that takes every tap, the ad's body, its countdown and buttons.
    GameObject& full = Make(w, "FullScreen", root, kStretch);
    AddImage(full, {0.06f, 0.07f, 0.10f, 0.97f});
    layer->Kind =
        Handle<ui::Text>(&AddText(w, full, "Kind", {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {700, 90}},
                                  44, {1, 0.8f, 0.2f, 1}, ui::TextAnchor::MiddleLeft, true));
    GameObject& body = Make(w, "Body", full, Centered({0, 20}, {900, 1180}));
    layer->BodyImage =
        Handle<ui::Image>(&AddImage(body, {1, 1, 1, 1}, ui::ImageShape::RoundedRectangle, 48));
    // The advertiser takes the upper half of the body and the tap hint the lower half, each inset
    // by 80 units in all: 900 - 80 = 820 wide and 1180 / 2 - 80 = 510 high.
    layer->Advertiser = Handle<ui::Text>(
        &AddText(w, body, "Advertiser", {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}}, 84,
                 {0.1f, 0.1f, 0.12f, 1}, ui::TextAnchor::MiddleCenter, true));
    AddText(w, body, "Tap", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-80, -80}}, 44,
            {0.1f, 0.1f, 0.12f, 0.8f})
        .Value = "A made-up advertiser. Tap to visit.";
    layer->Countdown = Handle<ui::Text>(&AddText(w, full, "Countdown",
                                                 {{1, 1}, {1, 1}, {1, 1}, {-200, -40}, {420, 90}},
                                                 44, {1, 1, 1, 0.9f}, ui::TextAnchor::MiddleRight));
    GameObject& close = Make(w, "Close", full, {{1, 1}, {1, 1}, {1, 1}, {-40, -30}, {120, 120}});
    layer->CloseImage =
        Handle<ui::Image>(&AddImage(close, {1, 1, 1, 0.92f}, ui::ImageShape::Ellipse));
    AddText(w, close, "X", kStretch, 60, {0.1f, 0.1f, 0.12f, 1}, ui::TextAnchor::MiddleCenter, true)
        .Value = "X";
    layer->Close = Handle<GameObject>(&close);
    GameObject& cont =
        Make(w, "Continue", full, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {720, 140}});
    layer->ContinueImage = Handle<ui::Image>(
        &AddImage(cont, {1, 0.8f, 0.2f, 1}, ui::ImageShape::RoundedRectangle, 70));
    AddText(w, cont, "Label", kStretch, 50, {0.12f, 0.1f, 0.05f, 1}, ui::TextAnchor::MiddleCenter,
            true)
        .Value = "Continue to app >";
    layer->Continue = Handle<GameObject>(&cont);
    // Shares the bottom of the screen with Continue. The two never show together, because
    // UpdateLayer shows Continue for app-open ads and Reward for rewarded ones.
    GameObject& reward =
        Make(w, "Reward", full, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {900, 100}});
    AddText(w, reward, "Label", kStretch, 46, {0.6f, 1, 0.6f, 1}, ui::TextAnchor::MiddleCenter,
            true)
        .Value = "Reward earned! Close the ad to collect it.";
    layer->Reward = Handle<GameObject>(&reward);
    layer->FullScreen = Handle<GameObject>(&full);

    // Debugging view: a sheet of lines with the test controls below them.
    GameObject& debug = Make(w, "Debugger", root, kStretch);
    layer->DebuggerImage = Handle<ui::Image>(&AddImage(debug, {0.98f, 0.98f, 0.97f, 1}));
    layer->DebuggerText = Handle<ui::Text>(
        &AddText(w, debug, "Lines", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -120}}, 34,
                 {0.1f, 0.1f, 0.12f, 1}, ui::TextAnchor::UpperLeft));
    // Each string is the object's name, its label and the name HandlePointer passes to
    // TapDebugButton, so a change here must be made there too.
    const char* const kButtons[] = {"Load inter", "Show inter", "Load rewarded", "Show rewarded",
                                    "Close"};
    // Two rows of two with Close centred below. Index 2, "Load rewarded", lands at x -250, y 250;
    // at 460 wide, the buttons at -250 and 250 leave a gap of 40.
    for (int i = 0; i < 5; ++i) {
        float x = i == 4 ? 0 : (i % 2 == 0 ? -250.0f : 250.0f);
        float y = i == 4 ? 80 : (i < 2 ? 420.0f : 250.0f);
        GameObject& b =
            Make(w, kButtons[i], debug, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, y}, {460, 130}});
        ui::Image& image =
            AddImage(b, i == 4 ? Color{0.2f, 0.2f, 0.25f, 1} : Color{0.26f, 0.52f, 0.96f, 1},
                     ui::ImageShape::RoundedRectangle, 24);
        AddText(w, b, "Label", kStretch, 44, {1, 1, 1, 1}, ui::TextAnchor::MiddleCenter, true)
            .Value = kButtons[i];
        layer->DebugButtons.emplace_back(kButtons[i], Handle<ui::Image>(&image));
    }
    layer->Debugger = Handle<GameObject>(&debug);

    // Hidden only once the children are complete; UpdateLayer compares ActiveSelf with the state
    // it wants and switches on what is needed.
    banner.SetActive(false);
    full.SetActive(false);
    debug.SetActive(false);
}

// Brings the drawn layer in line with the network's state, building it on first use. It changes no
// ad state of its own beyond picking the banner's advertiser, so taps and timers only need to
// alter the state and the next call shows it.
void TestAdNetwork::UpdateLayer() {
    if (!layer) BuildLayer();
    if (!layer->Root) return;  // the World is being torn down
    // A full-screen ad hides the banner; it returns by itself once `shown` is empty, if it is
    // still wanted and loaded.
    bool bannerOn = BannerVisible() && !shown;
    if (layer->Banner->ActiveSelf() != bannerOn) layer->Banner->SetActive(bannerOn);
    if (bannerOn && layer->BannerText) {
        // Picked when the banner first appears and kept with the layer, so the name does not
        // change from one update to the next.
        if (layer->ShownAdvertiser.empty()) layer->ShownAdvertiser = PickAdvertiser();
        layer->BannerText->Value = layer->ShownAdvertiser + " - tap to learn more";
    }
    bool fullOn = shown.has_value();
    if (layer->FullScreen->ActiveSelf() != fullOn) layer->FullScreen->SetActive(fullOn);
    if (fullOn) {
        const Shown& s = *shown;
        // Indexed by AdFormat, so the order must follow the enum. Banner is 0 and never shown full
        // screen, hence the blank first entry.
        static const char* const kKinds[] = {"", "Test ad - interstitial", "Test ad - rewarded",
                                             "Test ad - app open"};
        layer->Kind->Value = kKinds[static_cast<int>(s.Format)];
        layer->Advertiser->Value = s.Advertiser;
        layer->BodyImage->Color = BodyColor(s.Advertiser);
        bool appOpen = s.Format == AdFormat::AppOpen;
        bool closeUp = CloseAvailable();
        // Both buttons wait for CloseAvailable; the format decides which one appears, so at most
        // one of them is up.
        layer->Close->SetActive(!appOpen && closeUp);
        layer->Continue->SetActive(appOpen && closeUp);
        layer->Reward->SetActive(s.Format == AdFormat::Rewarded && s.Rewarded);
        float left = SecondsLeft();
        std::string count;
        if (left > 0) {
            // Rounded up so the count does not reach 0 while time remains: 2.1 seconds left reads
            // "3 s". At zero the text is empty.
            int secs = static_cast<int>(std::ceil(left));
            count = s.Format == AdFormat::Rewarded ? "Reward in " + std::to_string(secs) + " s"
                                                   : "Close in " + std::to_string(secs) + " s";
        }
        layer->Countdown->Value = count;
    }
    if (layer->Debugger->ActiveSelf() != debuggerShown) layer->Debugger->SetActive(debuggerShown);
    if (debuggerShown) {
        std::string text = "Mediation debugger\n\n";
        for (const std::string& line : DebugLines()) text += line + "\n";
        layer->DebuggerText->Value = text;
    }
}

// Turns a press and its release into one tap. The press records which element it landed on, and
// the release acts only if the pointer is still over that element, so sliding off cancels the tap.
// The pressOn fields carry this from the press frame to the release frame.
void TestAdNetwork::HandlePointer() {
    PointerInput* pointer = world.GetService<PointerInput>();
    if (!pointer || !layer || !layer->Canvas) return;
    // The uncovered readings are used because the pointer is covered for the game while a
    // full-screen ad is up, and the ad still has to see it.
    bool pressedNow = pointer->UncoveredPressedThisFrame();
    bool releasedNow = pointer->UncoveredReleasedThisFrame();
    if (!pressedNow && !releasedNow) return;
    // Hit tests need current rectangles, and this frame's updates may have moved or switched on
    // elements. It runs only on frames with a press or release.
    layer->Canvas->UpdateLayout();
    Vec2 at = pointer->Position();
    // Requires an active object, since a hidden button keeps its rectangle and would otherwise
    // still take taps, such as Close before its delay has passed.
    auto over = [at](const Handle<ui::Image>& image) {
        return image && image->GetGameObject().ActiveInHierarchy() &&
               image->ContainsScreenPoint(at);
    };
    // Name of the debugging button under the pointer, or empty when there is none or the view is
    // closed.
    auto debugButton = [&]() -> std::string {
        if (!debuggerShown) return {};
        for (const auto& [name, image] : layer->DebugButtons) {
            if (over(image)) return name;
        }
        return {};
    };
    if (pressedNow) {
        pressOnDebugButton = debugButton();
        pressOnClose = shown && (over(layer->CloseImage) || over(layer->ContinueImage));
        // The close button wins where it overlaps the body, so closing an ad does not also count
        // as a click on it.
        pressOnBody = shown && !pressOnClose && over(layer->BodyImage);
        pressOnBanner = !shown && !debuggerShown && over(layer->BannerImage);
        return;
    }
    // A press that began on a debugging button can only end there: pressing "Load inter" and
    // releasing over "Show inter" does nothing, and the ad behind gets no tap either.
    if (!pressOnDebugButton.empty()) {
        if (debugButton() == pressOnDebugButton) TapDebugButton(pressOnDebugButton);
    } else if (pressOnClose && (over(layer->CloseImage) || over(layer->ContinueImage))) {
        TapClose();
    } else if (pressOnBody && over(layer->BodyImage)) {
        TapBody();
    } else if (pressOnBanner && over(layer->BannerImage)) {
        TapBanner();
    }
    // Forgets the press whether or not it became a tap, so the next release needs a press of its
    // own.
    pressOnBody = pressOnClose = pressOnBanner = false;
    pressOnDebugButton.clear();
}

}  // namespace aha::services
