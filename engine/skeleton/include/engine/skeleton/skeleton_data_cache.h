#pragma once
// Skeleton files by resource path ("Skeletons/level12" → assets/Skeletons/level12.json), parsed
// once and shared by every graphic that shows them.
//
// Entries are keyed by path and checked against the file's text at every Get: a file whose text
// changed is parsed again, one whose text is the same is not (reading costs a fraction of parsing).
// The kKeepRecent skeletons asked for last stay parsed even while nothing shows them, so going
// back to a level does not parse its skeleton again; older ones are freed when the last graphic
// using them goes, so a long session does not keep every level it visited. Paths are resolved by
// the World's Resources service (or the default assets root when there is none). A World
// service: SkeletonDataCache::Of(world). Main thread only.

#include <deque>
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

    static constexpr size_t kKeepRecent = 8;

private:
    struct Entry {
        std::string Text;  // what Data was parsed from
        std::weak_ptr<const SkeletonData> Data;
    };
    void KeepRecent(const std::shared_ptr<const SkeletonData>& data);

    World& world;
    std::unordered_map<std::string, Entry> entries;
    std::deque<std::shared_ptr<const SkeletonData>> recent;  // most recent first, no repeats
};

}  // namespace aha::skeleton
