/*
 * Hands out parsed skeletons by path, reading the file at each request and parsing only when it
 * has to. Get compares the fresh text with the stored one; a match whose data is still alive is
 * returned as it is, and anything else goes to the parser. The entries hold weak pointers, so data
 * lives through its users and the short strong list that KeepRecent maintains.
 */
#include "engine/skeleton/skeleton_data_cache.h"

#include <algorithm>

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
    static const Resources kDefault;
    const Resources* resources = world.GetService<Resources>();
    TextResult text = (resources ? resources : &kDefault)->ReadText(path);
    auto it = entries.find(path);
    if (!text.Ok()) {
        // A skeleton on show stays usable when its file goes away mid-run.
        if (it != entries.end()) {
            if (auto data = it->second.Data.lock()) return data;
        }
        log::Error("skeleton: '" + path + "' of '" + who + "': " + text.Error);
        entries.erase(path);
        return nullptr;
    }
    if (it != entries.end() && it->second.Text == text.Text) {
        if (auto data = it->second.Data.lock()) {
            KeepRecent(data);
            return data;
        }
    }
    // Reached for a new path, for changed text, and for unchanged text whose data has already been
    // freed.
    std::shared_ptr<const SkeletonData> data = ParseSkeletonData(text.Text, text.File);
    if (!data) {
        log::Error("skeleton: '" + path + "' of '" + who + "' did not load");
        entries.erase(path);
        return nullptr;
    }
    // Replacing the entry leaves graphics that hold the older data untouched, since they own it
    // through their own pointers.
    entries[path] = Entry{std::move(text.Text), data};
    KeepRecent(data);
    return data;
}

void SkeletonDataCache::KeepRecent(const std::shared_ptr<const SkeletonData>& data) {
    if (!recent.empty() && recent.front() == data) return;
    if (auto it = std::find(recent.begin(), recent.end(), data); it != recent.end())
        recent.erase(it);
    // With eight skeletons kept, a ninth different one goes to the front and the oldest loses its
    // strong reference here.
    recent.push_front(data);
    if (recent.size() > kKeepRecent) recent.pop_back();
}

}  // namespace aha::skeleton
