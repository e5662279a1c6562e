#include "engine/skeleton/skeleton_data_cache.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_loader.h"

namespace aha::skeleton {

SkeletonDataCache& SkeletonDataCache::Of(World& world) {
    if (SkeletonDataCache* cache = world.GetService<SkeletonDataCache>()) return *cache;
    return world.SetService(std::make_unique<SkeletonDataCache>(world));
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(const std::string& path,
                                                          const std::string& who) {
    if (auto it = entries.find(path); it != entries.end()) {
        if (auto data = it->second.lock()) return data;
    }
    static const Resources kDefault;
    const Resources* resources = world.GetService<Resources>();
    TextResult text = (resources ? resources : &kDefault)->ReadText(path);
    std::shared_ptr<const SkeletonData> data;
    if (!text.Ok()) {
        log::Error("skeleton: '" + path + "' of '" + who + "': " + text.Error);
    } else {
        data = ParseSkeletonData(text.Text, text.File);
        if (!data) log::Error("skeleton: '" + path + "' of '" + who + "' did not load");
    }
    if (data) entries[path] = data;
    else entries.erase(path);
    return data;
}

}  // namespace aha::skeleton
