// The embedded test ad network on its own: events only through the main-thread queue, the
// configured answers per format, ad unit and --ads mode, and the full-screen ad's hold on the
// game (pause, frozen game time, covered pointer) with its countdowns.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/back_button.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/url_opener.h"
#include "engine/services/test_ad_network.h"

namespace aha::services {
namespace {

// Records the pause notifications in order, so a test can check both that they came and that none
// came twice.
class PauseProbe final : public Component {
    AHA_COMPONENT(PauseProbe)
public:
    std::vector<bool> Pauses;

protected:
    void OnApplicationPause(bool paused) override { Pauses.push_back(paused); }
};

// A world with the services the ad network works with, plus a log of the events it raises. The
// world owns the services and the probe; the raw pointers are shortcuts into it and are valid as
// long as the rig. The event handlers capture `this`, so a rig must stay where it was built.
struct NetRig {
    World world;
    TestAdNetwork* Net = nullptr;
    MediationSdk* Sdk = nullptr;
    AppOpenSdk* AppOpen = nullptr;
    PauseProbe* Probe = nullptr;
    std::vector<std::string> Seen;  // every event, as it arrives

    explicit NetRig(TestAdsConfig config = {}, uint64_t seed = 7) {
        world.SetService(std::make_unique<Screen>(Screen{1080, 1920}));
        world.SetService(std::make_unique<PointerInput>());
        world.SetService(std::make_unique<BackButton>());
        world.SetService<UrlOpener>(std::make_unique<NullUrlOpener>());
        // The network comes before the two SDK objects because it creates them.
        Net = &world.SetService(std::make_unique<TestAdNetwork>(world, std::move(config), seed));
        Sdk = &world.SetService<MediationSdk>(Net->CreateMediationSdk());
        AppOpen = &world.SetService<AppOpenSdk>(Net->CreateAppOpenSdk());
        Probe = &world.CreateObject("probe").AddComponent<PauseProbe>();
        // Drops anything recorded while the probe was being created, so tests see only what the
        // ads cause.
        Probe->Pauses.clear();
        Watch(Sdk->Interstitial, "inter");
        Watch(Sdk->Rewarded, "rewarded");
        // The reward is subscribed here and not in Watch, which handles the events that
        // interstitial and rewarded ads share.
        Sdk->Rewarded.OnAdReceivedRewardEvent +=
            [this](const std::string&, const AdReward&, const AdInfo&) {
                Seen.push_back("rewarded reward");
            };
    }
    // Turns callbacks into short texts, so a test can compare a whole sequence at once, as in
    // "inter load failed 204 NoFill". The handlers copy the tag because they outlive this call.
    void Watch(MediationSdk::FullScreenEvents& e, const std::string& tag) {
        e.OnAdLoadedEvent +=
            [this, tag](const std::string&, const AdInfo&) { Seen.push_back(tag + " loaded"); };
        e.OnAdLoadFailedEvent += [this, tag](const std::string&, const AdErrorInfo& err) {
            Seen.push_back(tag + " load failed " + std::to_string(err.Code) + " " + err.CodeName);
        };
        e.OnAdDisplayedEvent +=
            [this, tag](const std::string&, const AdInfo&) { Seen.push_back(tag + " displayed"); };
        e.OnAdDisplayFailedEvent +=
            [this, tag](const std::string&, const AdErrorInfo& err, const AdInfo&) {
                Seen.push_back(tag + " display failed " + std::to_string(err.Code));
            };
        e.OnAdClickedEvent +=
            [this, tag](const std::string&, const AdInfo&) { Seen.push_back(tag + " clicked"); };
        e.OnAdHiddenEvent +=
            [this, tag](const std::string&, const AdInfo&) { Seen.push_back(tag + " hidden"); };
    }
    // Steps the world at a fixed 1/60 s and begins a new pointer frame before each step, so
    // timings in these tests count frames and do not depend on the real clock.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.GetService<PointerInput>()->BeginFrame();
            world.Step(1.0f / 60);
        }
    }
    // Rounds instead of truncating: 2.1f * 60 comes out just under 126 and would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
};

TEST(TestAdNetwork, ALoadAnswersThroughTheMainThreadQueueOnTheFrameAfterItsLatency) {
    NetRig rig;
    rig.Sdk->LoadInterstitial("inter");
    EXPECT_TRUE(rig.Seen.empty()) << "never inside the call";
    EXPECT_FALSE(rig.Sdk->IsInterstitialReady("inter"));
    int frames = 0;
    // Counts the frames until the answer is posted, about 30 for 0.5 s at 60 frames a second. The
    // limit of 100 ends the loop if nothing is ever posted.
    while (rig.world.Queue().Empty() && frames < 100) {
        rig.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "the configured 0.5 s";
    EXPECT_TRUE(rig.Seen.empty()) << "posted, not yet delivered";
    rig.Frames(1);
    EXPECT_EQ(rig.Seen, (std::vector<std::string>{"inter loaded"}));
    EXPECT_TRUE(rig.Sdk->IsInterstitialReady("inter"));
}

// Each case loads and then shows the same unit. The show is tried even after a failed load, which
// gives display error -24; the display-failure unit loads normally and fails with -4205 when
// shown.
TEST(TestAdNetwork, ModesAndAdUnitsChooseTheAnswer) {
    struct Case {
        const char* Name;
        TestAdsMode Mode;
        const char* UnitResult;  // nullptr: none
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"fill", TestAdsMode::Normal, nullptr, {"inter loaded", "inter displayed"}},
        {"no-fill mode",
         TestAdsMode::NoFill,
         nullptr,
         {"inter load failed 204 NoFill", "inter display failed -24"}},
        {"offline mode",
         TestAdsMode::Offline,
         nullptr,
         {"inter load failed -1009 NoNetwork", "inter display failed -24"}},
        {"load-failed unit",
         TestAdsMode::Normal,
         "load-failed",
         {"inter load failed -5001 AdLoadFailed", "inter display failed -24"}},
        {"display-failure unit",
         TestAdsMode::Normal,
         "display-failure",
         {"inter loaded", "inter display failed -4205"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TestAdsConfig config;
        // The unit's own answer is set first and the mode applied on top of it; the rows with a
        // unit answer use Normal mode.
        if (c.UnitResult) config.AdUnits["inter"] = c.UnitResult;
        ApplyTestAdsMode(config, c.Mode);
        NetRig rig(config);
        rig.Sdk->LoadInterstitial("inter");
        rig.Seconds(1);
        rig.Sdk->ShowInterstitial("inter");
        rig.Frames(2);
        EXPECT_EQ(rig.Seen, c.Expected);
    }
}

TEST(TestAdNetwork, SlowModeStretchesEveryLoad) {
    TestAdsConfig config;
    ApplyTestAdsMode(config, TestAdsMode::Slow);
    NetRig rig(config);
    rig.Sdk->LoadRewardedAd("rewarded");
    // Nothing after 450 frames but loaded after 510, so the stretched latency lies between 7.5 and
    // 8.5 seconds.
    rig.Seconds(7.5f);
    EXPECT_TRUE(rig.Seen.empty());
    rig.Seconds(1);
    EXPECT_EQ(rig.Seen, (std::vector<std::string>{"rewarded loaded"}));
}

TEST(TestAdNetwork, AFullScreenAdPausesTheGameFreezesItsClockAndTakesThePointer) {
    NetRig rig;
    rig.Sdk->LoadRewardedAd("rewarded");
    rig.Seconds(1);
    // The press begins before the ad and is never released, so the ad has to take over a pointer
    // that is already down.
    rig.world.GetService<PointerInput>()->Down({10, 10});
    rig.Frames(1);
    rig.Sdk->ShowRewardedAd("rewarded");
    rig.Frames(1);
    EXPECT_EQ(rig.Probe->Pauses, (std::vector<bool>{true}));
    PointerInput& pointer = *rig.world.GetService<PointerInput>();
    EXPECT_FALSE(pointer.Held()) << "the game sees the press lifted";
    // The uncovered reading still shows the physical press, which Held() now hides from the game.
    EXPECT_TRUE(pointer.UncoveredHeld());
    double gameTime = rig.world.GetTime().Now;
    rig.Seconds(2);
    EXPECT_EQ(rig.world.GetTime().Now, gameTime) << "no game time passes under the ad";
    // Two seconds into the ad more than 2.5 must remain; the further 3.2 seconds below then carry
    // the countdown past its end.
    EXPECT_GT(rig.Net->SecondsLeft(), 2.5f);

    rig.Seconds(3.2f);
    EXPECT_EQ(rig.Seen.back(), "rewarded reward") << "the countdown's end grants the reward";
    EXPECT_TRUE(rig.Net->TapClose());
    rig.Frames(2);
    EXPECT_EQ(rig.Seen.back(), "rewarded hidden");
    EXPECT_EQ(rig.Probe->Pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pointer.IsCovered());
    // One more frame after the ad is gone, so that game time has a step in which to move on.
    rig.Frames(1);
    EXPECT_GT(rig.world.GetTime().Now, gameTime);
}

// Both ads are loaded up front and shown one after the other, so the event list also shows that
// closing the first leaves the second ready.
TEST(TestAdNetwork, AnEarlyCloseForfeitsTheRewardAndTheInterstitialCloseWaitsForItsDelay) {
    NetRig rig;
    rig.Sdk->LoadRewardedAd("rewarded");
    rig.Sdk->LoadInterstitial("inter");
    rig.Seconds(1);
    rig.Sdk->ShowRewardedAd("rewarded");
    rig.Seconds(1.5f);
    EXPECT_TRUE(rig.Net->TapClose());
    // Waits longer than the whole countdown, to show that a forfeited reward does not arrive late.
    rig.Seconds(6);
    EXPECT_EQ(rig.Seen, (std::vector<std::string>{"rewarded loaded", "inter loaded",
                                                  "rewarded displayed", "rewarded hidden"}));

    rig.Sdk->ShowInterstitial("inter");
    rig.Seconds(1);
    EXPECT_FALSE(rig.Net->TapClose()) << "no close button before the close delay";
    // A tap on the ad's body counts as a click and opens its link, but leaves the ad up: it still
    // has to be closed below.
    rig.Net->TapBody();
    // Brings the total to 3.1 seconds, past the close delay that was still running after one
    // second.
    rig.Seconds(2.1f);
    EXPECT_TRUE(rig.Net->TapClose());
    rig.Frames(1);
    EXPECT_EQ(rig.world.GetService<UrlOpener>()->OpenedUrls(),
              (std::vector<std::string>{"https://example.com/test-ad"}));
    EXPECT_EQ(rig.Seen.back(), "inter hidden");
    EXPECT_EQ(rig.Seen[rig.Seen.size() - 2], "inter clicked");
}

TEST(TestAdNetwork, BackUnderAFullScreenAdGoesToTheAdNotToTheGame) {
    NetRig rig;
    BackButton& back = *rig.world.GetService<BackButton>();
    rig.Sdk->LoadInterstitial("inter");
    rig.Seconds(1);
    rig.Sdk->ShowInterstitial("inter");
    rig.Frames(1);
    back.Press();
    rig.Frames(1);
    EXPECT_EQ(rig.Seen.back(), "inter displayed")
        << "before its close button is up, Back is swallowed";
    // The press is used up, not kept for later; otherwise the game would act on it once the ad had
    // closed.
    EXPECT_EQ(back.TakePresses(), 0) << "the game never sees a press made under the ad";

    rig.Seconds(3.1f);
    // The same press as before, now with the close button up, takes the path of a close and ends
    // in the hidden event.
    back.Press();
    rig.Frames(2);
    EXPECT_EQ(rig.Seen.back(), "inter hidden") << "once the close button is up, Back closes the ad";
    EXPECT_FALSE(back.IsCovered());
    back.Press();
    EXPECT_EQ(back.TakePresses(), 1) << "after the ad the game has Back again";
}

TEST(TestAdNetwork, TheSameSeedGivesTheSameAnswers) {
    auto answers = [](uint64_t seed) {
        TestAdsConfig config;
        config.Interstitial.Fill = 0.5f;
        NetRig rig(config, seed);
        std::vector<std::string> all;
        for (int i = 0; i < 12; ++i) {
            rig.Sdk->LoadInterstitial("inter" + std::to_string(i));
        }
        rig.Seconds(1);
        return rig.Seen;
    };
    std::vector<std::string> a = answers(3);
    EXPECT_EQ(a, answers(3));
    // Guards the comparison above: if all 12 loads filled, the seed would not have been put to the
    // test.
    EXPECT_NE(std::count(a.begin(), a.end(), "inter loaded"), 12) << "some loads do not fill";
}

TEST(TestAdNetwork, TheConfigurationFileKeepsItsDefaultsWhereAValueIsWrong) {
    std::string error;
    TestAdsConfig c =
        ParseTestAdsConfig(R"({"latencySeconds": 2, "rewarded": {"rewardDelaySeconds": 7},
        "interstitial": {"fill": 0.25, "failureCode": -5001}, "adUnits": {"x": "offline"}})",
                           error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.LatencySeconds, 2);
    EXPECT_EQ(c.Rewarded.RewardDelaySeconds, 7);
    // 0.25 has an exact binary form, so comparing floats with == is sound here.
    EXPECT_EQ(c.Interstitial.Fill, 0.25f);
    EXPECT_EQ(c.Interstitial.FailureCode, -5001);
    EXPECT_EQ(c.AdUnits.at("x"), "offline");
    // In turn: a root that is not an object, a fill above 1, a failure code of 500, an unknown
    // unit answer and a document that is cut off. All must report an error and leave the default
    // fill of 1 and failure code of 204 in place.
    for (const char* bad :
         {"[1]", "{\"interstitial\": {\"fill\": 2}}", "{\"banner\": {\"failureCode\": 500}}",
          "{\"adUnits\": {\"x\": \"sometimes\"}}", "{"}) {
        TestAdsConfig d = ParseTestAdsConfig(bad, error);
        EXPECT_NE(error, "") << bad;
        EXPECT_EQ(d.Interstitial.Fill, 1) << bad;
        EXPECT_EQ(d.Banner.FailureCode, 204) << bad;
    }
    // A file that cannot be found is reported through `error`, and the message says what the
    // network does instead.
    LoadTestAdsConfig("/nonexistent/TestAds.json", error);
    EXPECT_NE(error.find("every test ad fills"), std::string::npos);
}

}  // namespace
}  // namespace aha::services
