/*
 * Draws a World for one frame, once through each active camera whose target is usable, or through
 * a plain screen view when no camera draws to the screen. DrawThrough has Collect walk the object
 * tree into the shared item list, sorts that list by order and draws it. The list is rebuilt for
 * each pass, since culling masks differ between cameras.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/draw_context.h"
#include "engine/render/drawable.h"
#include "engine/render/sorting_override.h"
#include "engine/render/view.h"

namespace aha::render {

namespace {

std::vector<Camera*> ActiveCameras(const World& world) {
    std::vector<Camera*> cameras;
    world.ForEachObject(
        [&](GameObject& o) {
            for (Camera* c : o.GetComponents<Camera>()) {
                if (c->IsActiveAndEnabled()) cameras.push_back(c);
            }
        },
        false);
    // Render textures before the screen, so that what shows them sees this frame's content.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        // Within one kind, lower Depth draws first and higher Depth lands on top; equal depths
        // keep the order the World was walked in.
        bool aTarget = a->TargetTexture != 0, bTarget = b->TargetTexture != 0;
        if (aTarget != bTarget) return aTarget;
        return a->Depth < b->Depth;
    });
    return cameras;
}

aha::Color ClearColor(const Camera& camera) {
    return camera.ClearToTransparent ? aha::Color::Clear() : camera.Background;
}

}  // namespace

void SceneRenderer::Render(World& world) {
    std::vector<Camera*> cameras = ActiveCameras(world);
    // The sort put texture cameras in front, so this splits the list in two; end() means there is
    // no screen camera.
    auto firstScreen = std::find_if(cameras.begin(), cameras.end(),
                                    [](const Camera* c) { return c->TargetTexture == 0; });
    // The screen is cleared once, with the first screen camera's colour. Later screen cameras draw
    // over the result.
    renderer.BeginFrame(firstScreen != cameras.end() ? ClearColor(**firstScreen)
                                                     : aha::Color::Black());

    for (auto it = cameras.begin(); it != firstScreen; ++it) {
        Camera& camera = **it;
        TextureId target = TextureId::FromInt(camera.TargetTexture);
        std::optional<PixelSize> size = renderer.TextureSize(target);
        if (!size || !renderer.IsRenderTarget(target)) {
            if (reportedTargets.insert(camera.TargetTexture).second) {
                log::Error("render: camera on '" + camera.GetGameObject().Name +
                           "' has a TargetTexture that is not a live render target; it is not "
                           "drawn");
            }
            continue;
        }
        renderer.SetRenderTarget(target);
        camera.SetTargetSize(size->Width, size->Height);
        // A texture camera starts from transparent; its Background is not used.
        renderer.Clear(aha::Color::Clear());
        DrawThrough(world, &camera);
    }

    renderer.SetRenderTarget({});
    if (firstScreen == cameras.end()) {
        DrawThrough(world, nullptr);
    }
    for (auto it = firstScreen; it != cameras.end(); ++it) DrawThrough(world, *it);
    // Whatever is drawn after the scene gets plain screen coordinates, not the last camera's view.
    renderer.SetView(ScreenView(renderer.ScreenSize()));
}

void SceneRenderer::DrawThrough(World& world, const Camera* camera) {
    PixelSize size = renderer.TargetSize();
    Affine2 view = camera ? OrthoView(camera->WorldViewRect(), size) : ScreenView(size);
    unsigned mask = camera ? static_cast<unsigned>(camera->CullingMask) : ~0u;

    items.clear();
    for (const auto& root : world.Roots()) Collect(*root, 0, mask);
    // Stable, so items of equal order keep the order Collect found them in: a parent before its
    // children.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.Order < b.Order; });

    DrawContext context(renderer, camera, view, size);
    for (const Item& item : items) {
        // Set again for each item, because the one before may have left another view.
        renderer.SetView(view);
        context.sortingOrder = item.Order;
        item.Target->Draw(context);
    }
    renderer.SetView(view);
}

void SceneRenderer::Collect(GameObject& object, int inheritedOrder, unsigned mask) {
    if (!object.ActiveSelf()) return;  // and with it the whole subtree
    // Settled before any drawable is listed, so a group also governs drawables that precede it
    // among the components. The first enabled group with a value wins and replaces the inherited
    // order: a group of 2 inside one of 5 draws at 2.
    int order = inheritedOrder;
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (auto* group = dynamic_cast<const SortingGroup*>(component.get())) {
            if (std::optional<int> own = group->SortingOrderOverride()) {
                order = *own;
                break;
            }
        }
    }
    // The range check comes first because shifting a 32-bit value by a negative amount or by 32
    // and more is undefined. With mask 5 (binary 101), layers 0 and 2 are drawn and layer 1 is
    // not.
    bool visible = object.Layer >= 0 && object.Layer < 32 && ((mask >> object.Layer) & 1u);
    if (visible) {
        for (const auto& component : object.Components()) {
            if (!component->Enabled()) continue;
            if (auto* drawable = dynamic_cast<Drawable*>(component.get())) {
                items.push_back({drawable, order});
            }
        }
    }
    // Children are visited even when this object's own layer is masked out, as each is tested by
    // its own layer.
    for (const auto& child : object.Children()) Collect(*child, order, mask);
}

}  // namespace aha::render
