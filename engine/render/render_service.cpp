/*
 * Creates a render texture through the World's renderer; without one it logs an error and returns
 * an empty id.
 */
#include "engine/render/render_service.h"

#include "engine/core/log.h"

namespace aha::render {

TextureId CreateRenderTexture(const World& world, PixelSize size) {
    Renderer* renderer = FindRenderer(world);
    if (!renderer) {
        log::Error("render: a render texture was asked for, but the World has no renderer");
        return {};
    }
    return renderer->CreateRenderTarget(size);
}

}  // namespace aha::render
