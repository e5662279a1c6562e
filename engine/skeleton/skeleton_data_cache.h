#pragma once
// Skeleton files by resource path ("Skeletons/level12" → assets/Skeletons/level12.json), loaded
// once and shared by every graphic that shows them at the same time.
//
// Entries are weak: the data is freed when the last skeleton using it goes (a finished level),
// so a long session does not keep every level it visited. Paths are resolved by the World's
// Resources service (or the default assets root when there is none). A World service:
// SkeletonDataCache::Of(world). Main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/skeleton/skeleton_data.h"

namespace aha {
class World;
}

namespace aha::skeleton {

class SkeletonDataCache {
public:
    explicit SkeletonDataCache(World& owner) : world(owner) {}
    SkeletonDataCache(const SkeletonDataCache&) = delete;
    SkeletonDataCache& operator=(const SkeletonDataCache&) = delete;

    static SkeletonDataCache& Of(World& world);

    // The data of `path`, or nullptr when the path is bad or the file does not load; the failure
    // is logged with `who` (the asking object) and the loader's own lines. Failures are not
    // remembered, so a fixed file loads on the next try.
    std::shared_ptr<const SkeletonData> Get(const std::string& path, const std::string& who);

private:
    World& world;
    std::unordered_map<std::string, std::weak_ptr<const SkeletonData>> entries;
};

}  // namespace aha::skeleton
