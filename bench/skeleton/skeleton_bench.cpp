// A level-sized skeleton: 50 bones in a tree, one slot per bone with a shape or sprite, and a
// looping animation that keys every bone and a third of the slot colours. Measures what the
// game does per frame for it: advance and pose, recompute world transforms, build the draw list.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/draw_list.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_loader.h"

namespace {

using namespace aha::skeleton;

constexpr int kBones = 50;

std::string BoneName(int i) {
    return "b" + std::to_string(i);
}

// Appends every part to `out` in turn (no temporary strings on the way).
template <class... Parts>
void Append(std::string& out, const Parts&... parts) {
    ((out += parts), ...);
}

std::string FiftyBoneJson() {
    std::string bones, slots, attachments, timelines, colours;
    for (int i = 0; i < kBones; ++i) {
        std::string name = BoneName(i);
        std::string sep = i ? "," : "";
        Append(bones, sep, R"({"name": ")", name, "\"");
        if (i) Append(bones, R"(, "parent": ")", BoneName((i - 1) / 2), "\"");
        Append(bones, R"(, "x": 12, "y": 3, "rotation": )", std::to_string(i * 7 % 90), "}");
        Append(slots, sep, R"({"name": ")", name, R"(", "bone": ")", name,
               R"(", "attachment": "a"})");
        const char* shapes[] = {
            R"({"type": "rectangle", "width": 10, "height": 4})",
            R"({"type": "ellipse", "width": 6, "height": 6, "color": "ff8800"})",
            R"({"type": "sprite", "image": "sprites/leaf.png", "width": 8, "height": 8})"};
        Append(attachments, sep, "\"", name, R"(": {"a": )", shapes[i % 3], "}");
        Append(
            timelines, sep, "\"", name,
            R"(": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 20}, {"time": 1, "value": -10}, {"time": 2, "value": 0}],
                                 "translate": [{"time": 0}, {"time": 1, "x": 2, "y": -1}, {"time": 2}]})");
        if (i % 3 == 0) {
            Append(
                colours, colours.empty() ? "" : ",", "\"", name,
                R"(": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff80"}, {"time": 2, "color": "ffffffff"}]})");
        }
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "attachments": {)" +
           attachments + R"(}, "animations": {"idle": {"bones": {)" + timelines +
           R"(}, "slots": {)" + colours + "}}}}";
}

const std::shared_ptr<const SkeletonData>& Data() {
    static const std::shared_ptr<const SkeletonData> data =
        ParseSkeletonData(FiftyBoneJson(), "bench.json");
    return data;
}

void BM_Load50Bones(benchmark::State& state) {
    std::string text = FiftyBoneJson();
    for (auto _ : state) benchmark::DoNotOptimize(ParseSkeletonData(text, "bench.json"));
}
BENCHMARK(BM_Load50Bones);

// One frame of the game for this skeleton.
void Pose(AnimationState& animation, Skeleton& skeleton) {
    animation.Update(1.0f / 60.0f);
    animation.Apply(skeleton);
    skeleton.UpdateWorldTransforms();
}

void BM_UpdateApplyAndPose50Bones(benchmark::State& state) {
    Skeleton skeleton(Data());
    AnimationState animation(Data());
    animation.SetAnimation(0, "idle", true);
    for (auto _ : state) {
        Pose(animation, skeleton);
        benchmark::DoNotOptimize(skeleton.Bones().back().World);
    }
}
BENCHMARK(BM_UpdateApplyAndPose50Bones);

void BM_BuildDrawList50Slots(benchmark::State& state) {
    Skeleton skeleton(Data());
    DrawList list;
    for (auto _ : state) benchmark::DoNotOptimize(list.Build(skeleton).data());
}
BENCHMARK(BM_BuildDrawList50Slots);

void BM_Frame50Bones(benchmark::State& state) {
    Skeleton skeleton(Data());
    AnimationState animation(Data());
    DrawList list;
    animation.SetAnimation(0, "idle", true);
    for (auto _ : state) {
        Pose(animation, skeleton);
        benchmark::DoNotOptimize(list.Build(skeleton).data());
    }
}
BENCHMARK(BM_Frame50Bones);

// The game crossfades between step animations; measure a frame while one fades out.
void BM_FrameWhileCrossfading50Bones(benchmark::State& state) {
    Skeleton skeleton(Data());
    AnimationState animation(Data());
    DrawList list;
    animation.SetDefaultMix(1e9f);  // the fade never finishes during the run
    animation.SetAnimation(0, "idle", true);
    animation.Apply(skeleton);
    animation.SetAnimation(0, "idle", true);
    for (auto _ : state) {
        Pose(animation, skeleton);
        benchmark::DoNotOptimize(list.Build(skeleton).data());
    }
}
BENCHMARK(BM_FrameWhileCrossfading50Bones);

}  // namespace
