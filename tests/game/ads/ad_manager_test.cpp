// The ad manager over scripted SDKs: start-up, the deferred callbacks' contracts frame by frame,
// retries, milestones, the banner at start, app-open tiers and the return-to-foreground rule.

#include <regex>

#include "tests/game/ads/ad_rig.h"

namespace aha::game::testing {
namespace {

using services::AdErrorCode::AdLoadFailed;
using services::AdErrorCode::NoFill;
using services::AdErrorCode::NoNetwork;

// InitMediation raises the SDK's initialised event by hand, so the checks before it see what
// creation alone did and the checks after it see what the event caused. Without that split a
// manager that loaded ads too early would look the same.
TEST(AdManagerStart, CreationStartsBothSdksAndTheMediationInitialisationLoadsAndShowsTheBanner) {
    AdRig rig;
    EXPECT_TRUE(rig.Log.Has("InitAds"));
    EXPECT_TRUE(rig.Log.Has("AdsInited"));
    EXPECT_EQ(rig.Sdk->Key, "key");
    EXPECT_EQ(rig.Sdk->Initializations, 1);
    // Init is the completion callback that the scripted SDK stored, so a true value means
    // Initialize was called, not that initialisation has finished.
    EXPECT_TRUE(rig.AppOpen->Init) << "the app-open SDK starts whatever the record says";
    EXPECT_FALSE(rig.Ads().IsAdsInited) << "not before the SDK reports";

    rig.InitMediation();
    EXPECT_TRUE(rig.Ads().IsAdsInited);
    EXPECT_EQ(rig.Sdk->Loads["rewarded"], 1);
    EXPECT_EQ(rig.Sdk->Loads["inter"], 1);
    // The whole list is compared, so this pins the order, create before show, and also that no
    // other recorded call was made. Loads are counted apart in Loads and do not appear here.
    EXPECT_EQ(rig.Sdk->Calls,
              (std::vector<std::string>{"create banner banner", "show banner banner"}));
    EXPECT_TRUE(rig.Log.Has("IsBannerInStart"));
}

// A hide before initialisation is remembered in IsHideBanner and cancels the show that the
// initialised event would make. A hide after it goes to the SDK as an ordinary call and leaves a
// later ShowBanner free to work.
TEST(AdManagerStart, AnEarlyHideSuppressesTheStartUpBannerForTheRunAndALateHideDoesNot) {
    AdRig rig;
    rig.Ads().HideBanner();
    EXPECT_TRUE(rig.Ads().IsHideBanner);
    EXPECT_TRUE(rig.Sdk->Calls.empty()) << "no SDK call before ads are started";
    rig.InitMediation();
    EXPECT_EQ(rig.Sdk->Count("show banner banner"), 0);

    rig.Ads().HideBanner();
    rig.Ads().ShowBanner();
    // HideBanner has run twice by now, but the count is 1, because the first call came before ads
    // were started and did not reach the SDK.
    EXPECT_EQ(rig.Sdk->Count("hide banner banner"), 1);
    EXPECT_EQ(rig.Sdk->Count("show banner banner"), 1) << "a later show still shows it";
}

// With IsUseMediation off there is no initialised event to wait for, so the manager counts as
// started after the rig's first frame. The mediation SDK is left alone, while the app-open SDK is
// still initialised.
TEST(AdManagerStart, WithoutMediationAdsStartAtOnceAndNoBannerOrHandlerIsEverTouched) {
    AdRigOptions o;
    o.Setting.IsUseMediation = false;
    AdRig rig(o);
    EXPECT_TRUE(rig.Ads().IsAdsInited);
    EXPECT_EQ(rig.Sdk->Initializations, 0);
    EXPECT_TRUE(rig.AppOpen->Init);
    EXPECT_TRUE(rig.Log.Has("IsBannerInStart"));
    rig.Ads().HideBanner();
    EXPECT_TRUE(rig.Sdk->Calls.empty());
    // Starts as true so that the false checked below can only have come from the callback.
    bool got = true;
    int calls = 0;
    // No frame is stepped between this call and the checks, so the refusal has to arrive inside
    // the call itself.
    rig.Ads().ShowRewardedVideo("hint", [&](bool v) { got = v, ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
}

// TestSetting leaves IsBannerInStart on, so start-up does ask for the banner. IsShowBanner is a
// separate permission that ShowBanner checks, and a refusal is logged instead of reaching the SDK.
TEST(AdManagerStart, ShowBannerNeedsTheRecordsPermission) {
    AdRigOptions o;
    o.Setting.IsShowBanner = false;
    AdRig rig(o);
    rig.InitMediation();
    EXPECT_TRUE(rig.Log.Has("Can't Show Banner"));
    EXPECT_EQ(rig.Sdk->Count("show banner banner"), 0);
}

// The manager is a singleton and the first one wins. A second one has to remove its whole root
// object without starting the SDKs again or replacing the instance.
TEST(AdManagerStart, ALaterManagerDestroysItsOwnRootAndLeavesTheFirstInCharge) {
    AdRig rig;
    AdManager* first = &rig.Ads();
    auto root = rig.GetWorld().CreateDetached("Later");
    root->AddComponent<AdManager>().androidSetting = TestSetting();
    GameObject& attached = rig.GetWorld().Attach(std::move(root));
    AdManager* second = attached.GetComponent<AdManager>();
    // The second manager was given an androidSetting, so an empty curSetting shows that it stopped
    // before choosing its settings. This is read before the next frame because the object is gone
    // after it.
    EXPECT_FALSE(second->curSetting.has_value());
    // The later root is destroyed by the end of this frame, so the pointer in second must not be
    // used from here on.
    rig.Frame();
    EXPECT_EQ(AdManager::Ins(), first);
    EXPECT_EQ(rig.GetWorld().Find("Later"), nullptr);
    EXPECT_EQ(rig.Sdk->Initializations, 1);
}

// The rig writes StoredInts to the store before it creates the manager, which makes them look like
// the values left by an earlier run.
TEST(AdManagerStart, TheStoredCountersAreRestoredWhenTheManagerStarts) {
    AdRigOptions o;
    o.StoredInts = {{"NumInterShowed", 2}, {"NumRewardShowed", 1}};
    AdRig rig(o);
    EXPECT_EQ(rig.Ads().numInterShowed, 2);
    EXPECT_EQ(rig.Ads().numRewardShowed, 1);
}

// ---- interstitials ----

TEST(Interstitial, NoAdReadyStartsALoadAndCallsBackOnTheNextFrameNeverInsideTheCall) {
    // Nothing was marked ready, so ShowFull takes the path without an ad. Its callback is put off
    // to the next frame, so a caller can finish its own work before the callback changes anything.
    AdRig rig;
    rig.InitMediation();
    int calls = 0;
    rig.Ads().ShowFull("level_end", [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rig.Sdk->Loads["inter"], 2) << "the start-up load and this one";
    EXPECT_TRUE(rig.Log.Has("StartCompleteMethod"));
    rig.Frame();
    EXPECT_EQ(calls, 1);
    // More frames must not run the callback again: a request is used up once it has been answered.
    rig.Frame(5);
    EXPECT_EQ(calls, 1);
    // Count compares whole lines, so this fixes the order of the two parameters and the spelling
    // of False as well as the number of events.
    EXPECT_EQ(rig.Events.Count("analytics show_interstitial_ads has_ads=False placement=level_end"),
              1);
}

// Both ways for a shown ad to end must release the waiting caller, or the game would stay stuck
// behind the ad. They differ in the bookkeeping: a close raises the stored counter and a display
// failure sends its own event.
TEST(Interstitial, AShownAdCallsBackOneFrameAfterItIsHiddenOrFailsToDisplay) {
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "display failed");
        AdRig rig;
        rig.InitMediation();
        // This marks the unit ready and raises the loaded event, so the ShowFull below finds an ad
        // to show.
        rig.LoadedFull();
        int calls = 0;
        rig.Ads().ShowFull("level_end", [&] { ++calls; });
        EXPECT_EQ(rig.Sdk->Count("show inter inter"), 1);
        EXPECT_TRUE(rig.Ads().isAdsLeaveApp);
        // Ten frames without an SDK event show that the callback waits for the end of the ad and
        // not for a number of frames.
        rig.Frame(10);
        EXPECT_EQ(calls, 0) << "the ad is still up";
        if (hidden) {
            rig.HiddenFull();
        } else {
            rig.Sdk->Interstitial.OnAdDisplayFailedEvent.Raise(
                "inter", {-4205, "AdDisplayFailed", "broken"}, {});
        }
        // The SDK event has already been raised, yet the callback is still held back. It runs in
        // the next frame, not inside the event handler.
        EXPECT_EQ(calls, 0);
        rig.Frame();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(rig.Store().GetInt("NumInterShowed", 0), hidden ? 1 : 0) << "only a close counts";
        EXPECT_EQ(rig.Events.Count("analytics Monetize_interstitial_failed"), hidden ? 0 : 1);
    }
}

// Automatic loading and the callback of a closed ad are separate duties of the close handler.
// Turning the first off must not lose the second.
TEST(Interstitial, WithAutoLoadOffAShownAdStillCallsBack) {
    AdRigOptions o;
    o.AutoLoadFull = false;
    AdRig rig(o);
    rig.InitMediation();
    EXPECT_EQ(rig.Sdk->Loads["inter"], 0) << "nothing loads at start-up";
    // This request finds nothing ready and so makes the one load of the test. The frame after it
    // lets its empty callback run before the real request is made.
    rig.Ads().ShowFull("level_end", [] {});
    rig.Frame();
    rig.LoadedFull();
    int calls = 0;
    rig.Ads().ShowFull("level_end", [&] { ++calls; });
    rig.HiddenFull();
    rig.Frame();
    EXPECT_EQ(calls, 1);
    // The count goes from 0 at start-up to 1 at the first ShowFull, and stays at 1 through the
    // second ShowFull and the close.
    EXPECT_EQ(rig.Sdk->Loads["inter"], 1) << "only ShowFull's own load; the close loads nothing";
}

// With a capping time of 2, a second request in the same frame is 0 seconds after the show and is
// refused, though its callback still runs. A request exactly 2 seconds after is allowed, so the
// comparison includes the limit.
TEST(Interstitial, CappingCountsGameTimeFromTheShowAndAnEqualIntervalPasses) {
    AdRigOptions o;
    o.CappingTime = 2;
    AdRig rig(o);
    rig.InitMediation();
    rig.LoadedFull();
    rig.Ads().ShowFull("level_end", [] {});
    float shownAt = rig.Ads().lastTimeShowFull;
    rig.HiddenFull();
    rig.LoadedFull();
    int calls = 0;
    // Read after the close and the new load, so that any load made for the next show is already in
    // the number and a change could only come from the refused call.
    int loads = rig.Sdk->Loads["inter"];
    rig.Ads().ShowFull("level_end", [&] { ++calls; });
    EXPECT_EQ(rig.Sdk->Count("show inter inter"), 1) << "inside the capping time nothing shows";
    EXPECT_EQ(rig.Sdk->Loads["inter"], loads) << "and nothing loads";
    rig.Frame();
    EXPECT_EQ(calls, 1);
    // The time is set back by hand because frames of 1/60 second would not reliably land on the
    // exact limit. The ad marked ready above was not used by the refused call, so it is still
    // there to show.
    rig.Ads().lastTimeShowFull = rig.Ads().GameTime() - 2;  // exactly the capping time ago
    rig.Ads().ShowFull("level_end", [] {});
    EXPECT_EQ(rig.Sdk->Count("show inter inter"), 2);
    // The value set back above lies almost two seconds before shownAt, so this holds only if the
    // second show wrote its own time.
    EXPECT_LT(shownAt, rig.Ads().lastTimeShowFull);
}

// There is room for one waiting callback. The second request replaces the first, which is dropped
// and not queued, so a caller must not count on an answer if another request follows in the same
// frame.
TEST(Interstitial, TwoRequestsInOneFrameCallOnlyTheSecondOnce) {
    AdRig rig;
    rig.InitMediation();
    int first = 0, second = 0;
    rig.Ads().ShowFull("a", [&] { ++first; });
    rig.Ads().ShowFull("b", [&] { ++second; });
    rig.Frame(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The waiting request has to be released before its callback runs. If it were cleared afterwards,
// the request made inside the callback would be wiped and again would stay 0.
TEST(Interstitial, ACallbackThatAsksAgainKeepsItsNewRequest) {
    AdRig rig;
    rig.InitMediation();
    int again = 0;
    rig.Ads().ShowFull("a", [&] { rig.Ads().ShowFull("b", [&] { ++again; }); });
    rig.Frame(3);
    EXPECT_EQ(again, 1);
}

// ---- rewarded ----

TEST(Rewarded, NoAdReadyAnswersFalseInsideTheCallEachTimeAndStartsALoad) {
    // Unlike an interstitial, a rewarded request without a ready ad is answered before the call
    // returns. A second request is therefore answered by itself and does not replace the first.
    AdRig rig;
    rig.InitMediation();
    std::vector<bool> answers;
    rig.Ads().ShowRewardedVideo("hint", [&](bool v) { answers.push_back(v); });
    rig.Ads().ShowRewardedVideo("hint", [&](bool v) { answers.push_back(v); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // One load at start-up and one for each of the two refused requests.
    EXPECT_EQ(rig.Sdk->Loads["rewarded"], 3);
    // These frames would bring out a second, deferred answer if the manager had kept the callback
    // as well.
    rig.Frame(3);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(rig.Events.Count("analytics show_rewarded_ads has_ads=False placement=hint"), 2);
}

// The answer is settled by what has happened when the ad closes. A reward raised before the close
// gives true, even in the same frame, while a reward raised after it comes too late and the answer
// stays false.
TEST(Rewarded, ShownAdsReportInTheOrderTheSdkRaisesRewardAndClose) {
    // Expected lists every answer the callback gives, in order. An empty list means that it does
    // not run at all during the events played.
    struct Case {
        const char* Name;
        std::vector<const char*> Events;  // "reward", "close", "frame"
        std::vector<bool> Expected;
    };
    // The rows end in two frames, so that an answer given twice would show up as an extra element.
    // The display failure row expects no answer, where an interstitial would still call back.
    const Case cases[] = {
        {"reward, then close", {"reward", "frame", "close", "frame", "frame"}, {true}},
        {"reward and close in one frame", {"reward", "close", "frame", "frame"}, {true}},
        {"close, then reward in the same frame", {"close", "reward", "frame", "frame"}, {false}},
        {"close without a reward", {"close", "frame", "frame"}, {false}},
        {"display failure", {"fail", "frame", "frame"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets a new rig, so no reward or waiting callback is carried over from the row
        // before.
        AdRig rig;
        rig.InitMediation();
        rig.LoadedRewarded();
        std::vector<bool> answers;
        rig.Ads().ShowRewardedVideo("hint", [&](bool v) { answers.push_back(v); });
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(rig.Sdk->Count("show rewarded rewarded"), 1);
        for (const char* e : c.Events) {
            // Copied into a string so that the comparisons below look at the text and not at the
            // pointers.
            std::string ev = e;
            if (ev == "reward") rig.Reward();
            if (ev == "close") rig.HiddenRewarded();
            if (ev == "fail")
                rig.Sdk->Rewarded.OnAdDisplayFailedEvent.Raise("rewarded",
                                                               {-4205, "AdDisplayFailed", "x"}, {});
            if (ev == "frame") rig.Frame();
        }
        EXPECT_EQ(answers, c.Expected);
    }
}

// The retry count belongs to each format and is cleared by a load that succeeds. The first three
// failures each ask for another load, the fourth and fifth ask for none, and after a success the
// next failure asks again, which makes four loads in all.
TEST(Retries, FourLoadFailuresMakeThreeReloadsAndASuccessRestartsTheCount) {
    for (bool inter : {true, false}) {
        SCOPED_TRACE(inter ? "interstitial" : "rewarded");
        AdRig rig;
        rig.InitMediation();
        const char* unit = inter ? "inter" : "rewarded";
        // Lets the same script of failures drive either format.
        auto fail = [&](int code) { inter ? rig.FailFull(code) : rig.FailRewarded(code); };
        // The start-up load is already in the count, so the checks below look at the difference.
        int start = rig.Sdk->Loads[unit];
        fail(NoFill);
        fail(AdLoadFailed);
        fail(NoNetwork);
        fail(NoFill);
        EXPECT_EQ(rig.Sdk->Loads[unit] - start, 3);
        fail(NoFill);
        EXPECT_EQ(rig.Sdk->Loads[unit] - start, 3) << "no retry until a load succeeds";
        // A successful load is what clears the retry count, so the failure after it may ask for a
        // load again.
        if (inter)
            rig.LoadedFull();
        else
            rig.LoadedRewarded();
        fail(-7);
        EXPECT_EQ(rig.Sdk->Loads[unit] - start, 4) << "the count starts again after a success";
        if (inter) {
            // Six failures were raised. Four are reported under this name and one, the missing
            // network, under its own, so one of the six appears under neither.
            EXPECT_EQ(rig.Events.Count("analytics Monetize_no_interstitial"), 4);
            EXPECT_EQ(rig.Events.Count("analytics Monetize_interstitial_no_internet"), 1);
        } else {
            EXPECT_EQ(rig.Events.Count("analytics Monetize_no_reward"), 4);
            EXPECT_EQ(rig.Events.Count("analytics Monetize_reward_no_internet"), 1);
            // A known code is logged by name and an unknown one by its number.
            EXPECT_TRUE(rig.Log.Has("Rewarded ad failed to load with error code: NoNetwork"));
            EXPECT_TRUE(rig.Log.Has("Rewarded ad failed to load with error code: -7"));
        }
    }
}

// Interstitials start at 1 and go to 2, then 3, so their milestone falls in the second pass.
// Rewards start at 2 and reach 3 in the first pass. The remaining passes must neither report again
// nor raise the stored value above 3.
TEST(Milestones, TheThirdCloseAndTheThirdRewardAreReportedOncePerInstallation) {
    std::map<std::string, int> stored = {{"NumInterShowed", 1}, {"NumRewardShowed", 2}};
    {
        // The inner block ends this rig before the next is built. The manager is reached through
        // one static instance, so two rigs should not be alive together.
        AdRigOptions o;
        o.StoredInts = stored;
        AdRig rig(o);
        rig.InitMediation();
        for (int i = 0; i < 3; ++i) {
            rig.LoadedFull();
            // The passes are a few frames apart, far less than the default capping time of 45, so
            // the last show is moved far into the past to let each one through.
            rig.Ads().lastTimeShowFull = -1000;
            rig.Ads().ShowFull("level_end", [] {});
            rig.HiddenFull();
            rig.LoadedRewarded();
            rig.Ads().ShowRewardedVideo("hint", [](bool) {});
            rig.Reward();
            rig.HiddenRewarded();
            rig.Frame(2);
        }
        EXPECT_EQ(rig.Events.Count("analytics impdau_inter_passed ImpdauPassed=3"), 1);
        EXPECT_EQ(rig.Events.Count("attribution impdau_inter_passed ImpdauPassed=3"), 1);
        EXPECT_EQ(rig.Events.Count("analytics impdau_reward_passed ImpdauPassed=3"), 1);
        EXPECT_EQ(rig.Events.Count("attribution impdau_reward_passed ImpdauPassed=3"), 1);
        EXPECT_EQ(rig.Store().GetInt("NumInterShowed", 0), 3);
        EXPECT_EQ(rig.Store().GetInt("NumRewardShowed", 0), 3);
        // The store lives in memory and goes away with the rig's World, so the values just checked
        // are carried to the next run by hand.
        stored = {{"NumInterShowed", 3}, {"NumRewardShowed", 3}};
    }
    AdRigOptions o;  // the next run of the same installation
    o.StoredInts = stored;
    AdRig again(o);
    again.InitMediation();
    again.LoadedFull();
    again.Ads().ShowFull("level_end", [] {});
    again.HiddenFull();
    again.LoadedRewarded();
    again.Ads().ShowRewardedVideo("hint", [](bool) {});
    again.Reward();
    EXPECT_EQ(again.Events.Count("analytics impdau_inter_passed ImpdauPassed=3"), 0);
    EXPECT_EQ(again.Events.Count("analytics impdau_reward_passed ImpdauPassed=3"), 0);
    EXPECT_EQ(again.Store().GetInt("NumInterShowed", 0), 3);
}

// ---- app-open ads and refocus ----

TEST(AppOpen, TiersFallThroughOnFailureAndGiveUpAfterTheThird) {
    AdRig rig;
    // Calls the stored completion callback, which is how the test reports that the app-open SDK is
    // ready. The first load is asked for in answer to it.
    rig.AppOpen->Init({});
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(rig.AppOpen->LoadsAsked.size(), 1u);
    EXPECT_EQ(rig.AppOpen->LoadsAsked[0].Unit, "aoa1");
    EXPECT_TRUE(rig.Log.Has("Start request Open App Ads Tier 1 aoa1"));
    rig.AppOpen->Finish(false);
    EXPECT_TRUE(rig.Log.Has("Failed to load the ad. (reason: No fill), tier 1"));
    // Finish removed the tier 1 request before reporting its failure, so the entry at index 0 is
    // the one the manager added in answer.
    EXPECT_EQ(rig.AppOpen->LoadsAsked.at(0).Unit, "aoa2");
    rig.AppOpen->Finish(false);
    EXPECT_EQ(rig.AppOpen->LoadsAsked.at(0).Unit, "aoa3");
    rig.AppOpen->Finish(false);
    EXPECT_TRUE(rig.AppOpen->LoadsAsked.empty()) << "the chain ends after tier 3";
    // Giving up resets the tier, so a later request would begin at tier 1 and not after the last.
    EXPECT_EQ(rig.Ads().tierIndex, 1);
}

TEST(AppOpen, TheFirstLoadIsShownAtOnceAndTheTierStartsAgainAfterASuccess) {
    AdRigOptions o;
    // The flag tells whether the first-open show has already happened. False leaves it still to
    // come, so the first successful load triggers it.
    o.ShowFirstOpen = false;
    AdRig rig(o);
    rig.AppOpen->Init({});
    rig.AppOpen->Finish(false);
    std::shared_ptr<ScriptedAppOpenAd> ad = rig.AppOpen->Finish(true);
    EXPECT_EQ(ad->Unit, "aoa2");
    EXPECT_EQ(rig.Ads().tierIndex, 1);
    EXPECT_EQ(ad->Shows, 1) << "the first-open show";
    EXPECT_TRUE(rig.Ads().showFirstOpen);
    // The scripted ad's Show does nothing but count, so the test has to raise the presented event
    // itself. This event is what sets isShowingAd.
    ad->OnAdDidPresentFullScreenContent.Raise();
    EXPECT_TRUE(rig.Ads().isShowingAd);
    int called = 0;
    // The request is refused because an ad is on screen, but its callback is kept and runs after
    // that ad is dismissed.
    rig.Ads().ShowAppOpen("app_unpause", [&] { ++called; });
    EXPECT_EQ(ad->Shows, 1) << "nothing new while one is on screen";
    ad->OnAdDidDismissFullScreenContent.Raise();
    EXPECT_TRUE(rig.Log.Has("Closed app open ad"));
    EXPECT_EQ(rig.AppOpen->LoadsAsked.at(0).Unit, "aoa1") << "the next one is asked for at tier 1";
    EXPECT_EQ(called, 0);
    rig.Frame();
    EXPECT_EQ(called, 1) << "the stored callback runs one frame after the dismissal";
    // The dismissed ad has been let go. Its replacement has been asked for but not delivered, so
    // there is none to show yet.
    EXPECT_FALSE(rig.Ads().appOpen);
}

// A stored time that cannot be read counts as no time at all, so the return passes. The last case
// has the right shape but names a thirteenth month, so checking the shape alone would not be
// enough.
TEST(Refocus, TheFirstRunPassesTheIntervalAtOnceAndStoresTheTimeInRoundTripForm) {
    for (const char* stored : {"", "garbage", "2026-13-01T00:00:00.0000000+00:00"}) {
        SCOPED_TRACE(stored);
        AdRigOptions o;
        // Text is put in the store only when the case has some, so a run that has saved nothing
        // can be covered too.
        if (*stored) o.StoredTexts = {{"LastTimeRefocusShow", stored}};
        AdRig rig(o);
        // The start-up resume after creation is the first return: it passes and records the time.
        std::string text = rig.Store().GetString("LastTimeRefocusShow", "O");
        EXPECT_TRUE(std::regex_match(
            text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d)")))
            << text;
        // The stored text and the time kept in memory must be the same instant, or the interval
        // would be measured differently after a restart.
        EXPECT_EQ(ParseRoundTrip(text), rig.Ads().lastTimeRefocusShow);
    }
}

// The interval is 5 seconds. The start-up return records second 0, the return at second 3 is
// refused before the flag is looked at, and the one at second 5 passes but uses up the flag in
// place of a show. The next return then shows the ad.
TEST(Refocus, ReturningWithinTheIntervalDoesNothingAndTheLeaveAppFlagIsConsumedAfterIt) {
    AdRig rig;
    rig.AppOpen->Init({});
    // The rig's default marks the first-open show as already done, so this ad is loaded but stays
    // unshown until a return asks for it.
    std::shared_ptr<ScriptedAppOpenAd> ad = rig.AppOpen->Finish(true);
    std::string first = rig.Store().GetString("LastTimeRefocusShow", "O");
    // Set by hand to stand for an ad that took the player out of the game. A shown interstitial
    // sets the same flag.
    rig.Ads().isAdsLeaveApp = true;
    rig.Now += std::chrono::seconds(3);
    rig.Pause(true);
    rig.Pause(false);
    EXPECT_TRUE(rig.Ads().isAdsLeaveApp) << "inside the interval the flag stays";
    rig.Now += std::chrono::seconds(2);  // exactly the interval: passes
    rig.Pause(false);
    EXPECT_FALSE(rig.Ads().isAdsLeaveApp) << "consumed instead of a show";
    EXPECT_EQ(ad->Shows, 0);
    EXPECT_EQ(rig.Store().GetString("LastTimeRefocusShow", "O"), first)
        << "a consumed return records nothing";
    // The clock has not moved, but this return passes as well, because the consumed one left the
    // recorded time alone. It shows the ad, sets the flag again and records the new time.
    rig.Pause(false);
    EXPECT_EQ(ad->Shows, 1);
    EXPECT_TRUE(rig.Ads().isAdsLeaveApp);
    EXPECT_NE(rig.Store().GetString("LastTimeRefocusShow", "O"), first);
}

// The rig has already been through its start-up return, so the single show counted here is the
// first-open one.
TEST(Refocus, WithRefocusOffOnlyTheFirstOpenShowDisplaysAnything) {
    AdRigOptions o;
    o.Setting.IsRefocusShowAds = false;
    o.ShowFirstOpen = false;
    AdRig rig(o);
    rig.AppOpen->Init({});
    std::shared_ptr<ScriptedAppOpenAd> ad = rig.AppOpen->Finish(true);
    EXPECT_EQ(ad->Shows, 1);
    // The second argument is the fallback for a missing key, so getting it back means that no
    // refocus time was stored.
    EXPECT_EQ(rig.Store().GetString("LastTimeRefocusShow", "O"), "O");
}

TEST(RoundTripTime, FormatsSevenDigitsWithTheOffsetAndReadsBackTheSameInstant) {
    // The instant has six decimal digits, which fit into the seven that are written, so it can be
    // read back without rounding.
    WallTime t = WallTime(std::chrono::duration_cast<WallTime::duration>(
        std::chrono::microseconds(1798000000123456LL)));
    std::string text = FormatRoundTrip(t);
    EXPECT_EQ(ParseRoundTrip(text), t) << text;
    // Both texts name the same instant: 23:48 at one hour ahead is 22:48 in universal time, so the
    // offset has to be subtracted when reading.
    EXPECT_EQ(ParseRoundTrip("2026-12-22T23:48:02.1234567+01:00"),
              ParseRoundTrip("2026-12-22T22:48:02.1234567Z"));
    // The reader takes one exact form. Among these are a fraction of three digits, a 30 February,
    // a space in place of the T and an offset without its colon.
    for (const char* bad :
         {"O", "", "2026-12-22T23:48:02.123+01:00", "2026-02-30T00:00:00.0000000Z",
          "2026-12-22 23:48:02.1234567+01:00", "2026-12-22T23:48:02.1234567+0100"}) {
        EXPECT_FALSE(ParseRoundTrip(bad)) << bad;
    }
}

}  // namespace
}  // namespace aha::game::testing
