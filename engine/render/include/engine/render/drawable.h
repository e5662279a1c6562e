#pragma once
// The mixin of components that draw. A component that draws derives from Component and from
// Drawable; SceneRenderer finds it by type and calls Draw once per camera that sees its object,
// in draw order (see scene_renderer.h), while the component is enabled and its object active.

namespace aha::render {

class DrawContext;

class Drawable {
public:
    virtual ~Drawable() = default;
    // Draws through the context's helpers (they place local geometry by the object's Transform
    // and the camera's view). The view, target and blend state are the context's on return too:
    // a drawable that changes them puts them back, and pairs every BeginLayer with EndLayer.
    virtual void Draw(DrawContext& context) = 0;
};

}  // namespace aha::render
