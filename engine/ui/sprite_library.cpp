/*
 * Caches sprite textures and pixel sizes by resource path for one World, which holds the library
 * as a service. Texture loads through a renderer and forgets its ids when a different renderer
 * asks, while sizes outlive that change because they do not depend on one. PixelSize answers
 * layout without a renderer, and Foresee uses both to tell the renderer how large SVG sprites will
 * be drawn. Failures from either go through ReportOnce, so a bad path costs one error line.
 */
#include "engine/ui/sprite_library.h"

#include "engine/assets/resources.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/image.h"
#include "engine/render/image_header.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "engine/ui/image.h"

namespace aha::ui {

SpriteLibrary& SpriteLibrary::Of(World& world) {
    if (SpriteLibrary* lib = world.GetService<SpriteLibrary>()) return *lib;
    return world.SetService(std::make_unique<SpriteLibrary>(world));
}

SpriteLibrary::Resolved SpriteLibrary::Resolve(const std::string& path) const {
    // Stands in when the World has no Resources service; static, so it is built once and shared by
    // such worlds.
    static const Resources kDefault;
    const Resources* resources = world.GetService<Resources>();
    ResourcePath r = (resources ? resources : &kDefault)->Resolve(path);
    if (!r.Ok()) return {{}, r.Error};
    return {r.Full.string(), {}};
}

void SpriteLibrary::ReportOnce(const std::string& path, const std::string& who,
                               const std::string& why) {
    // insert tells whether the path is new, so a second object with the same bad path adds no line
    // and only the first owner is named.
    if (!reported.insert(path).second) return;
    log::Error("ui: sprite '" + path + "' of '" + who + "': " + why +
               "; the placeholder is shown instead");
}

render::TextureId SpriteLibrary::Texture(render::Renderer& renderer, const std::string& path,
                                         const std::string& who) {
    if (loadedBy.Get() != &renderer) {
        // Another renderer (a new window, a test's offscreen target): ids of the old one mean
        // nothing here.
        textures.clear();
        loadedBy = Handle<render::Renderer>(&renderer);
    }
    auto it = textures.find(path);
    // The renderer may have dropped the texture since; a dead id falls through and the file is
    // loaded again.
    if (it != textures.end() && renderer.IsLive(it->second)) return it->second;
    Resolved file = Resolve(path);
    render::TextureId id;
    if (!file.Error.empty()) {
        ReportOnce(path, who, file.Error);
        id = renderer.MissingTexture();
    } else {
        id = renderer.LoadTexture(file.File);
        if (id == renderer.MissingTexture()) ReportOnce(path, who, "the file did not load");
    }
    // The placeholder id is cached too, so a broken path is not loaded again on each draw.
    textures[path] = id;
    // The placeholder's own size stays out of sizes, or layout would take it for the sprite's.
    if (id != renderer.MissingTexture()) sizes[path] = renderer.TextureSize(id);
    return id;
}

std::optional<render::PixelSize> SpriteLibrary::PixelSize(const std::string& path,
                                                          const std::string& who) {
    if (auto it = sizes.find(path); it != sizes.end()) return it->second;
    // Layout may ask before anything drew the sprite, even in the middle of play (a fall zone's
    // first catch): the file's header tells its size; only a file whose header does not is
    // decoded once for it.
    Resolved file = Resolve(path);
    std::optional<render::PixelSize> size;
    if (!file.Error.empty()) {
        ReportOnce(path, who, file.Error);
    } else if (auto header = render::ReadImageHeaderSize(file.File)) {
        size = header;
    } else if (std::optional<render::Image> image = render::Image::Load(file.File)) {
        size = render::PixelSize{image->Width(), image->Height()};
    } else {
        ReportOnce(path, who, "the file did not load");
    }
    // An empty result is stored as well, so a file that failed is not read again on each layout
    // pass; a later successful Texture call overwrites it.
    sizes[path] = size;
    return size;
}

void SpriteLibrary::Foresee(render::Renderer& renderer, const GameObject& root) {
    if (!renderer.RastersAhead()) return;
    const Camera* camera = Camera::Main(world);
    if (!camera) return;
    // The view the main camera draws the screen through (see SceneRenderer).
    const Affine2 view = render::OrthoView(camera->WorldViewRect(), renderer.ScreenSize());
    // A lambda cannot name itself, so it receives itself as self to recurse. An inactive object
    // ends the walk for its whole subtree.
    auto visit = [&](const GameObject& object, auto& self) -> void {
        if (!object.ActiveSelf()) return;
        for (const Image* image : object.GetComponents<Image>()) {
            const std::string& path = image->Sprite;
            if (!image->Enabled() || !render::EndsWithSvg(path)) continue;
            std::optional<render::PixelSize> pixels = PixelSize(path, object.Name);
            if (!pixels) continue;
            const render::PixelSize drawn = render::DrawnPixels(
                view * object.GetTransform().LocalToWorld(), image->DrawRect(pixels));
            renderer.Foresee(Texture(renderer, path, object.Name), drawn);
        }
        for (const auto& child : object.Children()) self(*child, self);
    };
    visit(root, visit);
}

}  // namespace aha::ui
