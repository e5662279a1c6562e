// Skeleton files: the loader refuses or accepts every input, never throws or crashes; what it
// accepts can be posed.
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    aha::fuzz::QuietLog();
    auto skeleton = aha::skeleton::ParseSkeletonData(aha::fuzz::AsText(data, size), "fuzz.json");
    if (skeleton) {
        aha::skeleton::Skeleton pose(skeleton);
        for (const aha::skeleton::Animation& animation : skeleton->Animations) {
            animation.Apply(pose, animation.Duration * 0.5f);
            pose.UpdateWorldTransforms();
        }
    }
    return 0;
}
