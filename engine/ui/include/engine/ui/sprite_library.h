#pragma once
// Sprites by resource path ("Sprites/star.png", "UI/frame.svg"), shared by every image that
// names them: one texture per file and renderer, and the file's pixel size for layout.
//
// Paths are resource paths, checked and resolved by the World's Resources service (or the
// default assets root when there is none). A bad path or a file that does not load is logged
// once, with the object that asked for it, and then shows the renderer's placeholder texture;
// its size is unknown (nullopt). A World service: SpriteLibrary::Of(world).

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/handle.h"
#include "engine/render/pixel_size.h"
#include "engine/render/texture_id.h"

namespace aha {
class GameObject;
class Resources;
class World;
namespace render {
class Renderer;
}
}  // namespace aha

namespace aha::ui {

class SpriteLibrary {
public:
    explicit SpriteLibrary(World& owner) : world(owner) {}
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    static SpriteLibrary& Of(World& world);

    // The texture for `path` on `renderer`, loaded on first use. `who` names the asking object
    // in the log line of a failure.
    render::TextureId Texture(render::Renderer& renderer, const std::string& path,
                              const std::string& who);
    // The file's size in pixels (an SVG's document size); nullopt when it does not load.
    std::optional<render::PixelSize> PixelSize(const std::string& path, const std::string& who);
    // Asks `renderer` to rasterise ahead the SVG sprites of the active images under `root`, at
    // the sizes their rects span through the main camera, so that their first frame does not
    // rasterise them. Nothing when the renderer does not rasterise ahead.
    void Foresee(render::Renderer& renderer, const GameObject& root);

    // The file a resource path names, or an error message.
    struct Resolved {
        std::string File;
        std::string Error;
    };
    Resolved Resolve(const std::string& path) const;

private:
    void ReportOnce(const std::string& path, const std::string& who, const std::string& why);

    World& world;
    Handle<render::Renderer> loadedBy;  // the textures below belong to this renderer
    std::unordered_map<std::string, render::TextureId> textures;
    std::unordered_map<std::string, std::optional<render::PixelSize>> sizes;
    std::unordered_set<std::string> reported;
};

}  // namespace aha::ui
