#pragma once
// Reaching the renderer from game code and components outside drawing.
//
// The app registers its renderer as the World's render::Renderer service
// (world.SetService<render::Renderer>(...)); the World then owns it and destroys it after the
// hierarchy, so components may still free textures in OnDestroy. Logic tests may register a
// NullRenderer or none at all.

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace aha::render {

inline Renderer* FindRenderer(const World& world) {
    return world.GetService<Renderer>();
}

// A render target of `size` for a camera (Camera::TargetTexture = id.ToInt()) or a raw image.
// Empty, with a log error, when the World has no renderer.
TextureId CreateRenderTexture(const World& world, PixelSize size);

}  // namespace aha::render
