#pragma once
// Shared helpers of the skeleton tests: fixture loading and an event recorder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_loader.h"

namespace aha::skeleton::testing {

inline std::string FixturePath(const std::string& name) {
    return std::string(AHA_TEST_FIXTURES) + "/skeleton/" + name;
}

inline std::shared_ptr<const SkeletonData> LoadFixture(const std::string& name) {
    auto data = LoadSkeletonData(FixturePath(name));
    EXPECT_TRUE(data) << "fixture " << name << " failed to load";
    return data;
}

// Records every event of a state as "Event animation" lines, in delivery order.
class EventLog {
public:
    explicit EventLog(AnimationState& state) {
        state.AddListener([this](TrackEntry& entry, TrackEvent event) {
            lines.push_back(std::string(TrackEventName(event)) + " " + entry.GetAnimation().Name);
        });
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

inline void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Update then Apply, as a frame does.
inline void Step(AnimationState& state, Skeleton& skeleton, float dt) {
    state.Update(dt);
    state.Apply(skeleton);
}

}  // namespace aha::skeleton::testing
