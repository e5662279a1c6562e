/*
 * Runs RemoteConfigManager against a scripted config service and checks which settings it ends up
 * with when the fetch succeeds, fails, is impossible or brings bad values. A test scripts the fake
 * first, then spawns the manager and steps the World, since the service's answers wait in the
 * World's queue and each one lets the manager make its next request. Results are read from the
 * manager's public fields, the fake's list of calls and the captured log.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flow/remote_config_manager.h"

namespace aha::game {
namespace {

using services::ConfigValue;
using services::DependencyStatus;
using services::FetchStatus;

// Answers from a worker thread through the World's main-thread queue, as the real service does.
class FakeRemoteConfig final : public services::RemoteConfig {
public:
    explicit FakeRemoteConfig(MainThreadQueue& q) : queue(q) {}
    DependencyStatus Status = DependencyStatus::Available;
    FetchStatus Result = FetchStatus::Success;
    std::map<std::string, std::string> Remote;
    std::vector<std::string> Calls;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        Calls.push_back("check");
        // Status is read when the queued answer runs, not when the check is requested.
        Answer([this, done] { done(Status); });
    }
    void SetDefaults(std::map<std::string, services::DefaultValue> d,
                     std::function<void()> done) override {
        Calls.push_back("defaults");
        for (auto& [k, v] : d) defaults[k] = v.Text;
        Answer(done);
    }
    void Fetch(double expiry, std::function<void()> done) override {
        // The expiry is cut to whole seconds to give a short, comparable entry such as "fetch 0".
        Calls.push_back("fetch " + std::to_string(static_cast<int>(expiry)));
        Answer(done);
    }
    void Activate(std::function<void(bool)> done) override {
        Calls.push_back("activate");
        // Remote values become visible to GetValue only here, and at once, before the answer is
        // delivered. Without an Activate call, lookups fall through to the defaults.
        active = Remote;
        Answer([done] { done(true); });
    }
    // The Fetch callback carries no outcome, so this is where the manager can learn whether the
    // fetch succeeded.
    services::FetchInfo Info() const override { return {Result, {}, {}}; }
    // Activated values hide defaults of the same key; a key found in neither gives an empty
    // ConfigValue.
    ConfigValue GetValue(const std::string& key) const override {
        if (auto it = active.find(key); it != active.end())
            return {it->second, services::ValueSource::Remote};
        if (auto it = defaults.find(key); it != defaults.end())
            return {it->second, services::ValueSource::Default};
        return {};
    }

private:
    // The post really comes from another thread, but joining it at once means the continuation is
    // queued before the call returns. The order of answers is therefore the same on every run, and
    // no thread outlives the fake. The lambda is mutable so that c can be moved out of its
    // capture.
    void Answer(std::function<void()> continuation) {
        std::thread([this, c = std::move(continuation)]() mutable {
            queue.Post(std::move(c));
        }).join();
    }
    MainThreadQueue& queue;
    std::map<std::string, std::string> defaults, active;
};

struct RemoteRig {
    World world;
    // Needs world to be constructed first, both for its queue and because the World owns the fake;
    // this reference only lets tests script it.
    FakeRemoteConfig& fake =
        static_cast<FakeRemoteConfig&>(world.SetService<services::RemoteConfig>(
            std::make_unique<FakeRemoteConfig>(world.Queue())));
    RemoteConfigManager* Spawn(float capping = 45, bool change = false) {
        // The object is built detached so that both fields hold their test values before it joins
        // the World, as values set in the editor would.
        auto obj = world.CreateDetached("RemoteConfig");
        auto& rc = obj->AddComponent<RemoteConfigManager>();
        rc.fullCappingTime = capping;
        rc.IsChangeLevel = change;
        world.Attach(std::move(obj));
        return &rc;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};

TEST(RemoteConfigManager, SuccessfulFetchReplacesTheEditorValues) {
    RemoteRig rig;
    rig.fake.Remote = {{"inter_capping_time", "60"}, {"alternate_levels", "true"}};
    LogCapture log;
    RemoteConfigManager* rc = rig.Spawn();
    // A successful run takes four answers in turn: check, defaults, fetch and activate.
    rig.Frames(5);
    EXPECT_EQ(rig.fake.Calls,
              (std::vector<std::string>{"check", "defaults", "fetch 0", "activate"}));
    EXPECT_TRUE(rc->IsFetchComplete);
    EXPECT_FLOAT_EQ(rc->fullCappingTime, 60);
    EXPECT_TRUE(rc->IsChangeLevel);
    EXPECT_TRUE(log.Has("RemoteConfig: initialisation completed"));
    EXPECT_TRUE(log.Has("RemoteConfig: fetch completed"));
}

TEST(RemoteConfigManager, FailedFetchReadsTheDefaultsWithoutActivating) {
    RemoteRig rig;
    rig.fake.Result = FetchStatus::Failure;
    RemoteConfigManager* rc = rig.Spawn(30, true);
    rig.Frames(5);
    // Remote is empty in this test, so the values below could not reveal a wrong activation; the
    // last recorded call does.
    EXPECT_EQ(rig.fake.Calls.back(), "fetch 0");
    EXPECT_TRUE(rc->IsFetchComplete);
    EXPECT_FLOAT_EQ(rc->fullCappingTime, 30);
    EXPECT_TRUE(rc->IsChangeLevel);
}

TEST(RemoteConfigManager, UnavailableServiceKeepsEditorValuesAndLogsOneError) {
    RemoteRig rig;
    rig.fake.Status = DependencyStatus::UnavailableOther;
    LogCapture log;
    RemoteConfigManager* rc = rig.Spawn(30, true);
    rig.Frames(5);
    EXPECT_FALSE(rc->IsFetchComplete);
    EXPECT_TRUE(rc->IsChangeLevel);
    EXPECT_EQ(rig.fake.Calls, std::vector<std::string>{"check"});
    EXPECT_TRUE(log.Contains("RemoteConfig: initialisation failed"));
}

TEST(RemoteConfigManager, MalformedRemoteValuesKeepTheCurrentOnes) {
    RemoteRig rig;
    // Neither "soon" as a number nor "2" as a switch is accepted. The fetch itself still counts as
    // complete, and each field keeps its spawn value.
    rig.fake.Remote = {{"inter_capping_time", "soon"}, {"alternate_levels", "2"}};
    LogCapture log;
    RemoteConfigManager* rc = rig.Spawn(45, false);
    rig.Frames(5);
    EXPECT_TRUE(rc->IsFetchComplete);
    EXPECT_FLOAT_EQ(rc->fullCappingTime, 45);
    EXPECT_FALSE(rc->IsChangeLevel);
    EXPECT_TRUE(log.Contains("'inter_capping_time' is not a number"));
}

TEST(RemoteConfigManager, CappingOutsideZeroToAnHourKeepsTheCurrentValue) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {{"1e308", 45}, {"1e400", 45}, {"-5", 45},    {"3601", 45},
                 {"nan", 45},   {"0", 0},      {"3600", 3600}};
    for (const Case& c : cases) {
        RemoteRig rig;
        rig.fake.Remote = {{"inter_capping_time", c.text}};
        LogCapture log;
        RemoteConfigManager* rc = rig.Spawn(45, false);
        rig.Frames(5);
        EXPECT_FLOAT_EQ(rc->fullCappingTime, c.expected) << c.text;
        // An expected 45 doubles as the mark of a rejected text, which must be logged. An accepted
        // case added here must therefore not use 45 itself.
        EXPECT_EQ(log.Contains("'inter_capping_time'"), c.expected == 45) << c.text;
    }
}

TEST(RemoteConfigManager, AFailedFetchIsLoggedAsAFailure) {
    RemoteRig rig;
    rig.fake.Result = FetchStatus::Failure;
    LogCapture log;
    rig.Spawn();
    rig.Frames(5);
    // IsFetchComplete is set after a failed fetch too, so the log is what tells the two outcomes
    // apart.
    EXPECT_TRUE(log.Contains("RemoteConfig: fetch failed"));
    EXPECT_FALSE(log.Contains("fetch completed"));
}

TEST(RemoteConfigManager, ASecondInstanceDestroysItsOwnRoot) {
    RemoteRig rig;
    rig.fake.Remote = {{"inter_capping_time", "60"}};
    RemoteConfigManager* first = rig.Spawn();
    rig.Frames(5);
    // The handle is taken before the frames run, because the second root is destroyed during them
    // and a raw pointer could not be tested afterwards.
    Handle<GameObject> secondRoot(&rig.Spawn(10, true)->GetGameObject());
    rig.Frames(2);
    EXPECT_FALSE(secondRoot);
    EXPECT_EQ(RemoteConfigManager::Ins(), first);
    // 60 is what the first instance fetched; the second one's 10 must not reach it.
    EXPECT_FLOAT_EQ(first->fullCappingTime, 60);
    rig.world.UnloadScene();
    EXPECT_EQ(RemoteConfigManager::Ins(), first) << "survives scene loads";
}

}  // namespace
}  // namespace aha::game
