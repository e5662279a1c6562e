/*
 * Maps between world units and the pixels a camera renders to, and picks the main camera. The view
 * rectangle comes from PixelSize and the transform's position, WorldToPixels scales it to pixels,
 * and the point conversions apply that mapping or its inverse. Nothing is cached, so moves and
 * resizes show on the next call.
 */
#include "engine/core/camera.h"

#include "engine/core/world.h"

namespace aha {

Screen Screen::Of(const World& world) {
    const Screen* s = world.GetService<Screen>();
    return s ? *s : Screen{};
}

void Camera::Visit(FieldVisitor& v) {
    v("OrthographicSize", OrthographicSize);
    v("Depth", Depth);
    v("CullingMask", CullingMask);
    v("Background", Background);
    v("ClearToTransparent", ClearToTransparent);
    v("IsMain", IsMain);
}

Vec2 Camera::PixelSize() const {
    // A target texture without a positive size falls back to the screen's size.
    if (TargetTexture != 0 && targetWidth > 0 && targetHeight > 0) {
        return {static_cast<float>(targetWidth), static_cast<float>(targetHeight)};
    }
    Screen s = Screen::Of(GetWorld());
    return {static_cast<float>(s.Width), static_cast<float>(s.Height)};
}

Rect Camera::WorldViewRect() const {
    Vec2 px = PixelSize();
    float halfH = OrthographicSize;
    // At 1080 × 1920 and size 5, halfW is 5 * 1080 / 1920 = 2.8125; a zero height gives a square
    // view.
    float halfW = px.y > 0 ? halfH * px.x / px.y : halfH;
    Vec3 c = GetTransform().Position();
    return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2};
}

Affine2 Camera::WorldToPixels() const {
    Rect view = WorldViewRect();
    Vec2 px = PixelSize();
    float sx = view.width > 0 ? px.x / view.width : 1;
    float sy = view.height > 0 ? px.y / view.height : 1;
    // For that view centred on x = 0, sx is 1080 / 5.625 = 192 and the x offset is 540.
    return {sx, 0, 0, sy, -view.x * sx, -view.y * sy, 0};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 p = WorldToPixels().Inverse().Apply(screen.xy());
    return {p.x, p.y, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 p = WorldToPixels().Apply(world.xy());
    return {p.x, p.y, world.z};
}

Camera* Camera::Main(const World& world) {
    Camera* marked = nullptr;
    Camera* screen = nullptr;
    world.ForEachObject(
        [&](GameObject& o) {
            for (Camera* c : o.GetComponents<Camera>()) {
                if (!c->IsActiveAndEnabled()) continue;
                // A marked camera wins even when it renders to a texture; the first one met is
                // kept.
                if (c->IsMain && !marked) marked = c;
                if (c->TargetTexture == 0 && !screen) screen = c;
            }
        },
        false);
    return marked ? marked : screen;
}

}  // namespace aha
