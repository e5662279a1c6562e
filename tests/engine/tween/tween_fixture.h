#pragma once
// A world stepped at a fixed 1/60 s, a tween manager in it, and a recorder of callback events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace aha::tween {

constexpr float kFrame = 1.0f / 60;

class TweenTest : public ::testing::Test {
protected:
    World world;
    TweenManager& tweens = TweenManager::Of(world);
    GameObject& box = world.CreateObject("box");
    float x = 0;  // the value generic tweens drive
    int writes = 0;
    std::vector<std::string> events;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    // A float tween of `x` with `box` as target.
    TweenHandle FloatTween(float end, float duration) {
        return tweens.To<float>(
            box, [this] { return x; },
            [this](float v) {
                x = v;
                ++writes;
            },
            end, duration, "x");
    }
    // Records every callback of `h` as "<prefix>OnStart", "<prefix>OnUpdate", ...
    void Record(const TweenHandleBase& h, const std::string& prefix = "") {
        auto t = h.Get();
        ASSERT_TRUE(t);
        for (int i = 0; i < static_cast<int>(TweenEvent::Count); ++i) {
            std::string name = prefix + TweenEventName(static_cast<TweenEvent>(i));
            t->SetCallback(static_cast<TweenEvent>(i), [this, name] { events.push_back(name); });
        }
    }
    // The events recorded since the last call, comma-separated, OnUpdate left out unless asked.
    std::string Events(bool withUpdates = false) {
        std::string out;
        for (const std::string& e : events) {
            if (!withUpdates && e.find("OnUpdate") != std::string::npos) continue;
            if (!out.empty()) out += ",";
            out += e;
        }
        events.clear();
        return out;
    }
};

}  // namespace aha::tween
