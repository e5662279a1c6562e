// AHA_CHECK in both of its forms, and the engine calls it guards. A build has one form: the
// release suite runs the logging tests, the sanitizer suite runs the death tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha {
namespace {

// Serves as a service whose Value shows whether the instance set first is still the one in place.
struct Counter {
    int Value = 0;
};

class Inert : public Component {
    AHA_COMPONENT(Inert)
};

// Another class that claims Inert's registered name.
class Impostor : public Component {
    AHA_COMPONENT(Inert)
};

// One programmer error at an engine entry point, and what the release form leaves behind.
struct Misuse {
    const char* What;
    // Commits the error once in `world`; in release returns whether the safe path was taken.
    std::function<bool(World&)> Commit;
    // A piece of the line the check writes.
    const char* Says;
};

// The release test commits each entry twice in the same World, so an entry must clean up after
// itself and must not depend on the world being new. The death test commits it once, inside the
// child process.
std::vector<Misuse> Misuses() {
    return {
        {"dereferencing a dead handle",
         [](World& world) {
             Handle<GameObject> gone(world.CreateObject("gone"));
             // The object is freed at once, while the handle remains and can tell that its target
             // is gone. In release, operator-> then yields null instead of a stale pointer.
             world.DestroyImmediate(*gone.Get());
             return gone.operator->() == nullptr;
         },
         "Dereferenced a handle to a destroyed or missing object"},
        {"draining the main-thread queue off the main thread",
         [](World& world) {
             int ran = 0;
             world.Queue().Drain();  // names this thread the main thread
             world.Queue().Post([&] { ++ran; });
             int drained = -1;
             // Joining before the result is read makes the plain int safe to share. The refused
             // Drain must return 0 and leave the posted callback in the queue; the Drain that
             // follows on this thread runs it, so ran ends at 1 and nothing was lost.
             std::thread([&] { drained = world.Queue().Drain(); }).join();
             bool waited = drained == 0 && ran == 0;
             world.Queue().Drain();
             return waited && ran == 1;
         },
         "MainThreadQueue::Drain called off the main thread"},
        {"destroying at once inside ForEachObject",
         [](World& world) {
             GameObject& parent = world.CreateObject("parent");
             Handle<GameObject> child(world.CreateObject("child", &parent));
             int visited = 0;
             world.ForEachObject([&](GameObject& o) {
                 ++visited;
                 if (&o == &parent) world.DestroyImmediate(parent);
             });
             // The walk went on over the child; the pair goes at the end of the frame.
             bool deferred = visited == 2 && child;
             world.Step(1.0f / 60);
             return deferred && !child;
         },
         "inside ForEachObject would free objects the walk still visits"},
        {"unloading the scene inside ForEachObject",
         [](World& world) {
             Handle<GameObject> root(world.CreateObject("root"));
             // The unload is put off until the Step below, so the root must survive the walk and
             // be gone after that frame.
             world.ForEachObject([&](GameObject&) { world.UnloadScene(); });
             bool deferred = static_cast<bool>(root);
             world.Step(1.0f / 60);
             return deferred && !root;
         },
         "UnloadScene inside ForEachObject"},
        {"stepping the world from inside its own frame",
         [](World& world) {
             int frames = 0;
             int id = world.AddSystem(FramePhase::BeforeUpdate, [&](float) {
                 ++frames;
                 // If this nested call ran a frame, the system would be entered again and frames
                 // would go past 1.
                 world.Step(1.0f / 60);
             });
             world.Step(1.0f / 60);
             // The system captures a local variable by reference and the world outlives this call,
             // so leaving it registered would let a later frame write to a dead variable.
             world.RemoveSystem(id);
             return frames == 1;
         },
         "World::Step called from inside a frame"},
        {"destroying an object that was never attached",
         [](World& world) {
             std::unique_ptr<GameObject> loose = world.CreateDetached("loose");
             world.Destroy(*loose);
             world.DestroyImmediate(*loose);
             // Runs a full frame to show that neither refused call left the object queued for
             // destruction.
             world.Step(1.0f / 60);
             // Still whole: attaching it later works as if nothing had happened.
             GameObject& attached = world.Attach(std::move(loose));
             return attached.IsAlive() && attached.InHierarchy();
         },
         "' was never attached"},
        {"scheduling on a component that was never added",
         [](World& world) {
             Inert loose;
             bool fired = false;
             loose.Invoke("later", 0, [&] { fired = true; });
             loose.CancelInvoke();
             // A delay of 0 would be due almost at once, so two frames without a call show that
             // nothing was scheduled.
             world.Step(1.0f / 60);
             world.Step(1.0f / 60);
             return !fired && !loose.IsInvoking("later");
         },
         "on a component that was never added to an object"},
        {"destroying a component that was never added",
         [](World& world) {
             Inert loose;
             world.Destroy(loose);
             world.Step(1.0f / 60);
             return loose.IsAlive();
         },
         "Destroy: this component was never added to an object"},
        {"setting a null service",
         [](World& world) {
             world.SetService(std::make_unique<Counter>()).Value = 3;
             // SetService returns a reference, so the refused call still needs an object to refer
             // to: it hands back the service already held, with its Value of 3 intact.
             Counter& kept = world.SetService(std::unique_ptr<Counter>());
             return &kept == world.GetService<Counter>() && kept.Value == 3;
         },
         "SetService needs a service"},
        {"registering two classes under one name",
         [](World&) {
             // A local registry makes each run start empty, so the clash always comes from the
             // second Register. The first class keeps the name.
             ComponentRegistry registry;
             registry.Register<Inert>();
             registry.Register<Impostor>();
             std::unique_ptr<Component> made = registry.Create("Inert");
             // The cast also gives null if Create returned nothing, so this one test covers both a
             // missing and a wrong class.
             return dynamic_cast<Inert*>(made.get()) != nullptr;
         },
         "type name 'Inert' is already registered by another class"},
    };
}

class CheckRelease : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running in a build where a failed check aborts. The
    // reset is needed because a site logs only once: without it, a site that failed in an earlier
    // test of the same process would stay silent in this one.
    void SetUp() override {
        if (detail::ChecksAreFatal()) GTEST_SKIP() << "checks abort in this build";
        detail::ForgetCheckReports();
    }
};

// Holds a single AHA_CHECK, so all calls share one site. The comma expression counts each
// evaluation and still yields cond.
bool Checked(bool cond, int& evaluations) {
    return AHA_CHECK((++evaluations, cond), "the sky is " + std::string(cond ? "up" : "down"));
}

TEST_F(CheckRelease, EvaluatesOnceYieldsTheConditionAndLogsEachSiteOnce) {
    LogCapture capture;
    int evaluations = 0;
    EXPECT_TRUE(Checked(true, evaluations));
    EXPECT_EQ(evaluations, 1);
    EXPECT_TRUE(capture.Lines().empty()) << "a passing check writes nothing";

    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checked(false, evaluations));
    // One passing call and three failing ones make 4, so the condition is evaluated once per call
    // even after the site has stopped logging.
    EXPECT_EQ(evaluations, 4);
    std::vector<LogLine> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u) << "one line per site, however often it fails";
    EXPECT_EQ(lines[0].Level, LogLevel::Error);
    EXPECT_NE(lines[0].Text.find("tests/engine/core/check_test.cpp:"), std::string::npos)
        << lines[0].Text;
    EXPECT_NE(lines[0].Text.find("the sky is down"), std::string::npos) << lines[0].Text;

    // Another site reports on its own.
    EXPECT_FALSE(AHA_CHECK(evaluations < 0, "a second site"));
    EXPECT_TRUE(capture.Contains("a second site"));
}

// Eight threads fail the same site 100 times each. Out of 800 failures exactly one may log, so the
// first-report decision has to hold across threads.
TEST_F(CheckRelease, SitesFailingOnManyThreadsAtOnceLogOnce) {
    LogCapture capture;
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) (void)AHA_CHECK(i < 0, "raced site");
        });
    }
    for (auto& t : threads) t.join();
    int count = 0;
    for (const LogLine& line : capture.Lines())
        count += line.Text.find("raced site") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(CheckRelease, EngineMisuseTakesTheSafePathAndLogsOncePerSite) {
    for (const Misuse& misuse : Misuses()) {
        SCOPED_TRACE(misuse.What);
        LogCapture capture;
        World world;
        EXPECT_TRUE(misuse.Commit(world)) << "the safe path was not taken";
        // The second run shows that the safe path does not depend on the report: it must be taken
        // again after the site has already logged.
        EXPECT_TRUE(misuse.Commit(world)) << "the safe path was not taken the second time";
        int count = 0;
        for (const LogLine& line : capture.Lines()) {
            if (line.Text.find(misuse.Says) == std::string::npos) continue;
            EXPECT_EQ(line.Level, LogLevel::Error);
            ++count;
        }
        EXPECT_GE(count, 1) << "no line says: " << misuse.Says;
        // Some misuses trip two sites that share a message (Destroy and DestroyImmediate).
        EXPECT_LE(count, 2) << "a site logged more than once";
    }
}

TEST(CheckFatal, EngineMisuseAbortsWithTheSiteAndTheMessage) {
    if (!detail::ChecksAreFatal()) GTEST_SKIP() << "checks only log in this build";
    // In this style the child process runs the test binary anew instead of continuing from a fork,
    // which matters because one of the misuses starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Misuse& misuse : Misuses()) {
        SCOPED_TRACE(misuse.What);
        // The pattern is matched against the child's error output and requires a site under
        // engine/, so a check that fired in the test code would not pass. Says becomes part of a
        // regular expression here, so new entries must avoid or escape its special characters.
        EXPECT_DEATH(
            {
                World world;
                misuse.Commit(world);
            },
            std::string("check failed at engine/.*") + misuse.Says);
    }
}

}  // namespace
}  // namespace aha
