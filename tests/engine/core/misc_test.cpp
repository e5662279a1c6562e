/*
 * Covers small core pieces: seeded random numbers, the queue that brings work from other threads
 * to the main thread, log capture, frame time and services. Each test stands alone, and only the
 * queue and service tests need a World.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace aha {
namespace {

TEST(Random, SameSeedRepeatsAndRangesHoldTheirBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 4);
        EXPECT_EQ(x, b.Range(0, 4));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 4) << "upper bound is exclusive";
        differs |= x != c.Range(0, 4);
        float f = a.Range(-1.0f, 1.0f);
        // Drawn only to keep b level with a; without it, the integers compared in the next pass
        // would come from different points of the sequence.
        b.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5) << "empty range returns its minimum";
}

TEST(Random, EveryValueOfASmallRangeAppears) {
    Random r(7);
    int seen[3] = {};
    for (int i = 0; i < 300; ++i) ++seen[r.Range(0, 3)];
    // An even spread gives about 100 hits per value, so 60 leaves room for chance, and the fixed
    // seed makes the result repeatable.
    for (int n : seen) EXPECT_GT(n, 60);
}

TEST(MainThreadQueue, ContinuationsPostedFromWorkersRunOnTheNextFrame) {
    World world;
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    workers.reserve(4);
    for (int i = 0; i < 4; ++i) {
        // Workers only post. The vector is filled during Step on the main thread, so it needs no
        // lock.
        workers.emplace_back(
            [&] { world.Queue().Post([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    }
    for (auto& w : workers) w.join();
    EXPECT_TRUE(ranOn.empty());
    world.Step(1.0f / 60);
    ASSERT_EQ(ranOn.size(), 4u);
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
}

TEST(Log, CaptureSeesLinesWithTheirLevel) {
    LogCapture capture;
    log::Info("RunStart");
    log::Error("store: cannot open");
    EXPECT_TRUE(capture.Has("RunStart"));
    EXPECT_TRUE(capture.Has(LogLevel::Error, "store: cannot open"));
    EXPECT_FALSE(capture.Has(LogLevel::Info, "store: cannot open"));
    EXPECT_EQ(capture.Count("RunStart"), 1);
}

TEST(Time, DeltaIsScaledAndCapped) {
    Time t;
    t.TimeScale = 0.5f;
    t.BeginFrame(1.0f / 60);
    EXPECT_NEAR(t.DeltaTime, 1.0f / 120, 1e-6f);
    EXPECT_NEAR(t.UnscaledDeltaTime, 1.0f / 60, 1e-6f);
    // A long stall is cut to a third of a second, so 5 s does not pass through as one huge step.
    t.BeginFrame(5.0f);
    EXPECT_NEAR(t.UnscaledDeltaTime, 1.0f / 3, 1e-6f);
}

struct Counter {
    int Value = 0;
};

TEST(World, ServicesAreOwnedAndFoundByType) {
    World world;
    // Before a service is set, the lookup gives null instead of creating one.
    EXPECT_EQ(world.GetService<Counter>(), nullptr);
    world.SetService(std::make_unique<Counter>()).Value = 3;
    ASSERT_NE(world.GetService<Counter>(), nullptr);
    EXPECT_EQ(world.GetService<Counter>()->Value, 3);
}

}  // namespace
}  // namespace aha
