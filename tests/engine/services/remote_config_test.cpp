/*
 * Runs the remote configuration service against real loopback servers and checks what a game would
 * read from it. Completions arrive through a MainThreadQueue, so the tests pump that queue until a
 * callback has set a flag. Most scenarios go through FetchAndActivate, which takes one service
 * through defaults, fetch and activation and returns a snapshot; the others drive the service or
 * its transport by hand, to look between the steps. A last table covers the text conversions
 * without any network.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/http_transport.h"
#include "loopback_http_server.h"

namespace aha::services {
namespace {

namespace fs = std::filesystem;

// Drains the queue until `done` holds or two seconds pass (the worker runs for real).
bool PumpUntil(MainThreadQueue& q, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        // Drains before asking, because the callbacks that make `done` true run from this queue.
        // The short sleep below keeps the loop from spinning while the worker is busy.
        q.Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Holds copies of what the service reported, so the tests can inspect them after FetchAndActivate
// has destroyed the service and its queue.
struct FetchOutcome {
    FetchStatus Status;
    ConfigValue Capping;
    ConfigValue Alternate;
    bool Activated = false;
};

// One complete start of the service: defaults, fetch, activation if the fetch succeeded, then both
// values. After a failed fetch the values are those that were in force without it, either
// persisted ones or the defaults of 30 and false. Waits use EXPECT, since ASSERT cannot be used in
// a function that returns a value.
FetchOutcome FetchAndActivate(const std::string& url, const std::string& persist = {}) {
    // Declared before the service, which refers to it, so that it is destroyed after the service.
    MainThreadQueue q;
    HttpRemoteConfig rc(
        q, {.Url = url, .PersistFile = persist, .TimeoutMs = 2000, .ConnectTimeoutMs = 1000});
    bool ready = false;
    rc.SetDefaults({{"capping", DefaultValue::Of(30.0)}, {"alternate", DefaultValue::Of(false)}},
                   [&] { ready = true; });
    EXPECT_TRUE(PumpUntil(q, [&] { return ready; }));
    bool fetched = false;
    rc.Fetch(0, [&] { fetched = true; });
    EXPECT_TRUE(PumpUntil(q, [&] { return fetched; })) << url;
    FetchOutcome out{rc.Info().LastFetchStatus, {}, {}, false};
    if (out.Status == FetchStatus::Success) {
        bool activated = false;
        rc.Activate([&](bool a) {
            out.Activated = a;
            activated = true;
        });
        EXPECT_TRUE(PumpUntil(q, [&] { return activated; }));
    }
    out.Capping = rc.GetValue("capping");
    out.Alternate = rc.GetValue("alternate");
    return out;
}

// Follows "capping" through its stages: the default 30 stays readable after the fetch has
// succeeded, and the fetched 45 replaces it once Activate has completed.
TEST(RemoteConfig, SuccessfulFetchIsVisibleOnlyAfterActivation) {
    test::LoopbackHttpServer server(200, R"({"capping": 45, "alternate": "true"})");
    MainThreadQueue q;
    HttpRemoteConfig rc(
        q, {.Url = server.Url(), .PersistFile = {}, .TimeoutMs = 2000, .ConnectTimeoutMs = 1000});
    bool fetched = false;
    rc.SetDefaults({{"capping", DefaultValue::Of(30.0)}}, nullptr);
    rc.Fetch(0, [&] { fetched = true; });
    // Nothing has drained the queue since Fetch, so the completion cannot have been delivered yet.
    EXPECT_EQ(rc.Info().LastFetchStatus, FetchStatus::Pending);
    ASSERT_TRUE(PumpUntil(q, [&] { return fetched; }));
    EXPECT_EQ(rc.Info().LastFetchStatus, FetchStatus::Success);
    EXPECT_EQ(rc.GetValue("capping").AsDouble(), 30.0) << "fetched but not yet active";
    EXPECT_EQ(rc.GetValue("capping").Source, ValueSource::Default);
    bool activated = false;
    rc.Activate([&](bool) { activated = true; });
    ASSERT_TRUE(PumpUntil(q, [&] { return activated; }));
    EXPECT_EQ(rc.GetValue("capping").AsDouble(), 45.0);
    EXPECT_EQ(rc.GetValue("capping").Source, ValueSource::Remote);
    // "alternate" has no default here and is a JSON string, so this reads the fetched text "true"
    // as a bool.
    EXPECT_EQ(rc.GetValue("alternate").AsBool(), true);
    // A key found neither in the defaults nor in the fetched document still gives a value, marked
    // Static.
    EXPECT_EQ(rc.GetValue("unknown").Source, ValueSource::Static);
}

TEST(RemoteConfig, EveryFailureEndsWithDefaultsAndAFailureStatus) {
    test::LoopbackHttpServer notFound(404, "nope");
    // This server and the next answer with status 200, so the failure has to come from looking at
    // the body: one document is cut off, the other is valid JSON but has an array at its root.
    test::LoopbackHttpServer broken(200, "{\"capping\": 4");
    test::LoopbackHttpServer array(200, "[1, 2]");
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"HTTP error", notFound.Url()},
        {"malformed JSON", broken.Url()},
        {"not an object", array.Url()},
        {"unreachable",
         "http://127.0.0.1:" + std::to_string(test::LoopbackHttpServer::UnusedPort()) + "/c"},
        {"no URL", ""},
    };
    for (const Case& c : cases) {
        FetchOutcome out = FetchAndActivate(c.url);
        EXPECT_EQ(out.Status, FetchStatus::Failure) << c.name;
        EXPECT_EQ(out.Capping.AsDouble(), 30.0) << c.name;
        EXPECT_EQ(out.Alternate.AsBool(), false) << c.name;
    }
}

// The fetch itself succeeds, and the activated values replace the defaults even though they do not
// convert: "soon" is no number and 2 is no bool. The result is an empty optional, not a fall back
// to 30 or false.
TEST(RemoteConfig, WrongValueTypesHaveNoReadingInsteadOfThrowing) {
    test::LoopbackHttpServer server(200, R"({"capping": "soon", "alternate": 2})");
    FetchOutcome out = FetchAndActivate(server.Url());
    ASSERT_EQ(out.Status, FetchStatus::Success);
    EXPECT_FALSE(out.Capping.AsDouble().has_value());
    EXPECT_FALSE(out.Alternate.AsBool().has_value());
}

TEST(RemoteConfig, ActivatedValuesComeBackOnTheNextStart) {
    fs::path dir = fs::temp_directory_path() / ("aha-rc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string persist = (dir / "remote.json").string();
    {
        // The server lives only in this scope, so the second start has nothing to fetch from; 90
        // can then come only from the persisted file, because the default is 30.
        test::LoopbackHttpServer server(200, R"({"capping": 90})");
        ASSERT_TRUE(FetchAndActivate(server.Url(), persist).Activated);
    }
    FetchOutcome offline = FetchAndActivate("", persist);
    EXPECT_EQ(offline.Capping.AsDouble(), 90.0);
    fs::remove_all(dir);
}

// Arrays nested 100,000 deep (200 KB, under the size cap) once overflowed the fetch thread's
// stack while the values were re-serialised, at every start.
TEST(RemoteConfig, DeeplyNestedDocumentsAreRefusedFetchedOrPersisted) {
    // Well-formed JSON of 200,013 characters with balanced brackets, so its depth is the reason to
    // refuse it, not its syntax.
    std::string deep = "{\"capping\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    test::LoopbackHttpServer server(200, deep);
    LogCapture log;
    FetchOutcome out = FetchAndActivate(server.Url());
    EXPECT_EQ(out.Status, FetchStatus::Failure);
    EXPECT_EQ(out.Capping.AsDouble(), 30.0);

    fs::path dir = fs::temp_directory_path() / ("aha-rc-deep-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string persist = (dir / "remote.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // service reads it.
    std::ofstream(persist) << deep;
    FetchOutcome offline = FetchAndActivate("", persist);
    EXPECT_EQ(offline.Capping.AsDouble(), 30.0) << "a tampered persisted document is ignored";
    EXPECT_TRUE(log.Contains("nests deeper than"));
    fs::remove_all(dir);
}

// Each fetch once left its thread unjoined until shutdown, and an unjoined thread keeps its stack
// mapped: many fetches made the address space grow by a stack each.
long MappedKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "VmSize:   123456 kB". Skipping the 7 characters of the label leaves
        // the number, and stol passes over the leading blanks and stops at the unit.
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    }
    return 0;
}

TEST(RemoteConfig, FinishedFetchesLeaveNoThreadsBehind) {
    test::LoopbackHttpServer server(200, R"({"capping": 45})");
    std::unique_ptr<HttpTransport> transport = CreateHttpTransport();
    auto fetch = [&] {
        std::promise<void> done;
        transport->Get({.Url = server.Url(), .TimeoutMs = 2000, .ConnectTimeoutMs = 1000},
                       [&](const HttpResult&) { done.set_value(); });
        // Blocks until the callback has run, which also keeps the promise on this stack frame
        // alive for it.
        done.get_future().wait();
    };
    // These four fetches come before the baseline, so mappings made once on first use do not count
    // as growth.
    for (int i = 0; i < 4; ++i) fetch();
    long before = MappedKilobytes();
    for (int i = 0; i < 30; ++i) fetch();
    // The limit is 64 MB. With the usual 8 MB thread stack on Linux, 30 stacks left mapped would
    // add about 240 MB.
    EXPECT_LT(MappedKilobytes() - before, 64 * 1024) << "30 fetches, at most a few stacks";
}

TEST(RemoteConfig, DestroyingTheServiceMidFetchRunsNoContinuation) {
    // The 3000 ms delay is longer than the two seconds allowed below, so a destructor that waited
    // for the answer would fail the test.
    test::LoopbackHttpServer slow(200, R"({"capping": 1})", 3000);
    MainThreadQueue q;
    bool called = false;
    auto start = std::chrono::steady_clock::now();
    {
        HttpRemoteConfig rc(
            q, {.Url = slow.Url(), .PersistFile = {}, .TimeoutMs = 5000, .ConnectTimeoutMs = 1000});
        rc.Fetch(0, [&] { called = true; });
        // Gives the worker time to get the request under way, so that destruction meets a running
        // fetch.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A continuation posted before or during destruction would run here; `q` and `called` outlive
    // the service so that this can be observed.
    q.Drain();
    EXPECT_FALSE(called);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "cancelled, not waited out";
}

// One text and its expected reading as each type; nullopt means the text has no reading as that
// type.
struct Conversion {
    const char* text;
    std::optional<bool> asBool;
    std::optional<double> asDouble;
    std::optional<long long> asLong;
};

TEST(ConfigValue, ConvertsLikeTheServiceDoes) {
    // The readings are independent of each other: "1" has all three, "2" is a number but no bool,
    // "3.5" and "-1e2" are doubles but not longs, and "12abc" is refused whole rather than read as
    // 12.
    const Conversion cases[] = {
        {"Yes", true, std::nullopt, std::nullopt},
        {"off", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
        {"1", true, 1.0, 1},
        {"2", std::nullopt, 2.0, 2},
        {"3.5", std::nullopt, 3.5, std::nullopt},
        {"-1e2", std::nullopt, -100.0, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Conversion& c : cases) {
        ConfigValue v{c.text, ValueSource::Remote};
        EXPECT_EQ(v.AsBool(), c.asBool) << c.text;
        EXPECT_EQ(v.AsDouble(), c.asDouble) << c.text;
        EXPECT_EQ(v.AsLong(), c.asLong) << c.text;
    }
}

}  // namespace
}  // namespace aha::services
