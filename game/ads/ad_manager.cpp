/*
 * Runs banner, interstitial, rewarded and app-open ads through two SDK services found in the
 * World. Awake leads to InitAds, and the SDKs' initialised callbacks then attach handlers and
 * request the first ads. A show call parks the caller's callback in a slot, and the SDK's later
 * events empty that slot one frame on through StartDeferred. The isAdsLeaveApp flag links the ad
 * kinds: it keeps a return from an ad from counting as a refocus that shows an app-open ad.
 * Milestone counts and the last refocus time persist in the KeyValueStore.
 */
#include "game/ads/ad_manager.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/key_value_store.h"
#include "engine/services/analytics.h"
#include "game/flow/remote_config_manager.h"
#include "game/flow/single_instance.h"

namespace aha::game {

namespace {

using services::AdErrorCode::AdLoadFailed;
using services::AdErrorCode::NoFill;
using services::AdErrorCode::NoNetwork;

// Default given to GetString for a missing key. InitAds compares with it to tell a time never
// written from damaged text, and only the latter is worth a warning.
constexpr const char* kNeverWritten = "O";

KeyValueStore* Store(const World& world) {
    return world.GetService<KeyValueStore>();
}

}  // namespace

// The quoted names are the keys the visitor sees, so renaming one cuts it off from data stored
// under the old name.
void AdsSetting::Visit(FieldVisitor& v) {
    v("IsUseMediation", IsUseMediation);
    v("SDK_KEY_MEDIATION", SDK_KEY_MEDIATION);
    v("BANNER_ID_MEDIATION", BANNER_ID_MEDIATION);
    v("FULL_REWARD_ID_MEDIATION", FULL_REWARD_ID_MEDIATION);
    v("FULL_ID_MEDIATION", FULL_ID_MEDIATION);
    v("REWARD_ID_MEDIATION", REWARD_ID_MEDIATION);
    v("IsUseAppOpenAd", IsUseAppOpenAd);
    v("ID_TIER_1", ID_TIER_1);
    v("ID_TIER_2", ID_TIER_2);
    v("ID_TIER_3", ID_TIER_3);
    v("IsShowBanner", IsShowBanner);
    v("IsBannerInStart", IsBannerInStart);
    v("BannerType", BannerType);
    v("TimeBetweenRefocusShow", TimeBetweenRefocusShow);
    v("IsRefocusShowAds", IsRefocusShowAds);
}

// Callers must expect null: in a run without ad SDKs the manager destroys itself before it
// registers.
AdManager* AdManager::Ins() {
    return SingleInstance<AdManager>::Ins();
}

// Only configuration is visited. The chosen setting, callback slots, retry counts and timers are
// run state and are set up in code.
void AdManager::Visit(FieldVisitor& v) {
    v("androidSetting", androidSetting);
    v("iosSetting", iosSetting);
    v("isAutoLoadFull", isAutoLoadFull);
    v("showFirstOpen", showFirstOpen);
}

// Null when the run has no mediation SDK, so users check it before each call; the app-open getter
// below follows the same rule.
services::MediationSdk* AdManager::Mediation() const {
    return GetWorld().GetService<services::MediationSdk>();
}
services::AppOpenSdk* AdManager::AppOpenSdk() const {
    return GetWorld().GetService<services::AppOpenSdk>();
}

// World time, used for the interstitial capping. The refocus interval uses LocalNow instead,
// because it must hold across runs.
float AdManager::GameTime() const {
    return static_cast<float>(GetWorld().GetTime().Now);
}

WallTime AdManager::LocalNow() const {
    // An AdWallClock service with a Now function replaces the system clock; without the service,
    // or with an empty Now, the system clock is read.
    const AdWallClock* clock = GetWorld().GetService<AdWallClock>();
    WallTime now = clock && clock->Now ? clock->Now() : std::chrono::system_clock::now();
    // To the 100 ns the stored text keeps, so a time read back equals the one written.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    // Floor drops what the text cannot hold: 123456789 ns becomes 1234567 ticks, which is
    // 123456700 ns. The cast then returns to WallTime's own unit.
    return std::chrono::time_point_cast<WallTime::duration>(std::chrono::floor<Ticks>(now));
}

// Without an Analytics service the event is dropped silently.
void AdManager::LogEvent(const std::string& name) {
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) analytics->LogEvent(name);
}

// Counts a closed interstitial or an earned reward up to 3, stored at once; the third sends the
// milestone to analytics and then to attribution, once per installation.
void AdManager::CountMilestone(int& counter, const char* key, const char* event) {
    // The counter stops at 3, and that is what makes the milestone single. A stored 2 becomes 3,
    // is saved and sends the events; the next call, or the next run that loads 3, returns here.
    if (counter > 2) return;
    ++counter;
    // Saved before the events go out, so a run that ends in between does not send the milestone
    // again.
    if (KeyValueStore* store = Store(GetWorld())) store->SetInt(key, counter);
    if (counter != 3) return;
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) {
        analytics->LogEvent(event, "ImpdauPassed", static_cast<int64_t>(counter));
    }
    if (auto* attribution = GetWorld().GetService<services::Attribution>()) {
        attribution->SendEvent(event, {{"ImpdauPassed", std::to_string(counter)}});
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and start-up

void AdManager::Awake() {
    // One SDK is enough to keep the manager; only when both are absent does it go.
    if (!Mediation() && !AppOpenSdk()) {
        // A run without ads: no manager at all, so every caller takes its no-ads path.
        log::Info("AdManager: no ad SDKs in this run; the ad manager removes itself");
        // This destroys the whole game object, not just the component, and the return comes before
        // registration, so this manager never becomes the instance.
        GetWorld().Destroy(GetGameObject());
        return;
    }
    // A manager that is not the first stops here, before InitAds, so the SDKs are not initialised
    // a second time.
    if (!SingleInstance<AdManager>::RegisterFirst(this)) return;
    // InitAds and the handlers it sets up dereference curSetting, so it must be chosen first.
    curSetting = androidSetting;
    InitAds();
}

// Loads the milestone counts, 0 on a first run. A stored 3 keeps CountMilestone quiet from then
// on.
void AdManager::Start() {
    if (KeyValueStore* store = Store(GetWorld())) {
        numInterShowed = store->GetInt(kKeyNumInterShowed, 0);
        numRewardShowed = store->GetInt(kKeyNumRewardShowed, 0);
    }
}

// Sets both timers before it touches an SDK, since SDK callbacks may lead to a show that depends
// on them.
void AdManager::InitAds() {
    log::Info("InitAds");
    // Starts at the sentinel, so a run without a store takes the same path as a store without the
    // key.
    std::string stored = kNeverWritten;
    if (KeyValueStore* store = Store(GetWorld()))
        stored = store->GetString(kKeyLastTimeRefocusShow, kNeverWritten);
    std::optional<WallTime> parsed;
    if (stored != kNeverWritten) {
        parsed = ParseRoundTrip(stored);
        // Only this manager writes the key, always in the round-trip form; anything else is
        // damage, and is read as never written.
        if (!parsed)
            log::Warning("AdManager: stored LastTimeRefocusShow '" + stored +
                         "' does not parse; read as never written");
    }
    // A day back lets the first return to the app show an ad at once, as long as
    // TimeBetweenRefocusShow is at most 86400 seconds.
    lastTimeRefocusShow = parsed ? *parsed : LocalNow() - std::chrono::hours(24);
    RemoteConfigManager* remote = RemoteConfigManager::Ins();
    // Backdated by the capping so the first interstitial need not wait: at 2 s with a capping of
    // 30 it becomes -28, and 2 - (-28) = 30 meets the limit. If the capping grows later, the
    // difference must still pass.
    lastTimeShowFull = GameTime() - (remote ? remote->fullCappingTime : 0.0f);
    log::Info("AdsInited");

    Handle<AdManager> self(this);
    if (services::AppOpenSdk* appOpenSdk = AppOpenSdk()) {
        appOpenSdk->Initialize(WhileAlive(self, &AdManager::OnAppOpenSdkInitialized));
    }
    if (curSetting->IsUseMediation) {
        services::MediationSdk* sdk = Mediation();
        // With mediation on but no key or no SDK, start-up ends here and IsAdsInited stays false.
        if (curSetting->SDK_KEY_MEDIATION.empty() || !sdk) return;
        // The handler and the key go in before InitializeSdk, so a start reported during that call
        // is not missed.
        sdk->OnSdkInitializedEvent += WhileAlive(self, &AdManager::OnMediationSdkInitialized);
        sdk->SetSdkKey(curSetting->SDK_KEY_MEDIATION);
        sdk->InitializeSdk();
    } else {
        if (curSetting->IsBannerInStart && !IsHideBanner) {
            log::Info("IsBannerInStart");
            ShowBanner();
        }
        // Without mediation there is no SDK start to wait for, so ads count as started at once.
        IsAdsInited = true;
    }
}

// Begins the app-open chain; from here on each finished or failed ad requests the next one itself.
void AdManager::OnAppOpenSdkInitialized(const services::InitializationStatus&) {
    RequestAppOpen();
}

void AdManager::OnMediationSdkInitialized(const services::SdkConfiguration&) {
    RequestRewardBasedVideo();
    // The display handlers go on whenever the SDK starts, so that a shown interstitial always
    // reports its close; isAutoLoadFull decides only the automatic loads.
    AttachInterstitialHandlers();
    if (isAutoLoadFull) RequestFull();
    // Creates the banner, which must exist before ShowBanner below asks the SDK to show it.
    RequestMediationBanner();
    // IsHideBanner is set when HideBanner was called before start-up finished; the banner is then
    // created but not shown.
    if (curSetting->IsBannerInStart && !IsHideBanner) {
        log::Info("IsBannerInStart");
        ShowBanner();
    }
    // Set last: from now on HideBanner talks to the SDK instead of leaving a note for start-up.
    IsAdsInited = true;
}

// ---------------------------------------------------------------------------------------------
// Deferred callbacks

template <class Fn>
void AdManager::StartDeferred(const char* logLine, std::function<Fn>& slot,
                              std::function<void(std::function<Fn>&)> call) {
    // Runs the callback held in a slot on the next frame rather than inside the SDK event or show
    // call that ended the request. The slot is read when the routine resumes, not now, so if two
    // completions are started for one request, the first empties the slot and the second finds
    // nothing to call.
    Handle<AdManager> self(this);
    std::function<Fn>* slotPtr = &slot;
    bool first = true;
    // The lambda is mutable because first must survive between its two steps: step one logs and
    // waits a frame, step two makes the call.
    StartRoutine([self, logLine, slotPtr, call, first]() mutable -> Wait {
        if (first) {
            first = false;
            if (logLine) log::Info(logLine);
            return Wait::NextFrame();
        }
        // slotPtr points into the manager, so self must be tested first; after the manager's death
        // the pointer would dangle.
        if (self && *slotPtr) {
            // Emptied before the call, so a callback that asks again keeps its new request.
            std::function<Fn> callback = std::move(*slotPtr);
            *slotPtr = nullptr;
            call(callback);
        }
        return Wait::Done();
    });
}

// Ends an interstitial request, whether the ad closed, failed to display or was not shown at all,
// so the caller's flow goes on in each case.
void AdManager::CompleteMethodfull() {
    StartDeferred<void()>("StartCompleteMethod", OnFullClosed,
                          [](std::function<void()>& f) { f(); });
}

// val is captured now, so the deferred call reports the outcome known at this moment: true for an
// earned reward, false for a close without one.
void AdManager::CompleteMethodRewardedVideo(bool val) {
    StartDeferred<void(bool)>(nullptr, OnCompleteMethod,
                              [val](std::function<void(bool)>& f) { f(val); });
}

void AdManager::CompleteMethodAOA() {
    StartDeferred<void()>("StartCompleteMethod", OnAOAClosed,
                          [](std::function<void()>& f) { f(); });
}

// ---------------------------------------------------------------------------------------------
// Banner

void AdManager::RequestMediationBanner() {
    services::MediationSdk* sdk = Mediation();
    if (!sdk) return;
    Handle<AdManager> self(this);
    // Subscribed before CreateBanner, so the first load result already finds its handlers.
    sdk->Banner.OnAdLoadedEvent += WhileAlive(self, &AdManager::OnBannerAdLoadedEvent);
    sdk->Banner.OnAdLoadFailedEvent += WhileAlive(self, &AdManager::OnBannerAdFailedEvent);
    sdk->Banner.OnAdClickedEvent += WhileAlive(self, &AdManager::OnBannerAdClickedEvent);
    sdk->CreateBanner(curSetting->BANNER_ID_MEDIATION, services::BannerPosition::BottomCenter);
    // White with alpha 0 leaves the area behind the banner transparent.
    sdk->SetBannerBackgroundColor(curSetting->BANNER_ID_MEDIATION, Color{1, 1, 1, 0});
}

void AdManager::ShowBanner() {
    if (!curSetting || !curSetting->IsShowBanner) {
        log::Info("Can't Show Banner");
        return;
    }
    if (!curSetting->IsUseMediation) return;
    // Cleared until the SDK reports a load, so the flag does not carry over from an earlier
    // banner.
    bannerLoaded = false;
    log::Info("ShowBanner");
    if (services::MediationSdk* sdk = Mediation()) sdk->ShowBanner(curSetting->BANNER_ID_MEDIATION);
}

// Before ads have started there may be no banner to hide, so the wish is kept in IsHideBanner and
// start-up skips its ShowBanner. Afterwards the call goes to the SDK, and only with mediation on.
void AdManager::HideBanner() {
    if (IsAdsInited) {
        if (curSetting && curSetting->IsUseMediation) {
            if (services::MediationSdk* sdk = Mediation())
                sdk->HideBanner(curSetting->BANNER_ID_MEDIATION);
        }
    } else {
        IsHideBanner = true;
    }
}

void AdManager::OnBannerAdLoadedEvent(const std::string&, const services::AdInfo&) {
    bannerLoaded = true;
}

void AdManager::OnBannerAdFailedEvent(const std::string&, const services::AdErrorInfo&) {
    log::Info("FailLoadBanner");
    bannerLoaded = false;
}

void AdManager::OnBannerAdClickedEvent(const std::string&, const services::AdInfo&) {
    // The click takes the player out of the app; OnApplicationPause uses up this flag on the
    // return instead of showing an app-open ad.
    isAdsLeaveApp = true;
    ++numClickBanner;
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdManager::ShowFull(const std::string& location, std::function<void()> callback) {
    // Stored before anything else, because each way out of this method ends by emptying this slot,
    // either from an SDK event or from CompleteMethodfull below.
    OnFullClosed = std::move(callback);
    services::MediationSdk* sdk = Mediation();
    const std::string unit = curSetting ? curSetting->FULL_ID_MEDIATION : std::string();
    // Taken for analytics alone; the event is sent even when the capping then refuses the ad, so
    // has_ads tells availability, not that an ad was shown.
    bool ready = sdk && sdk->IsInterstitialReady(unit);
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) {
        analytics->LogEvent(
            "show_interstitial_ads",
            {{"has_ads", std::string(ready ? "True" : "False")}, {"placement", location}});
    }
    if (CanShowFull()) {
        if (sdk && sdk->IsInterstitialReady(unit)) {
            isAdsLeaveApp = true;
            // The capping counts from the moment of showing, not from the close, so time spent in
            // the ad is part of the interval.
            lastTimeShowFull = GameTime();
            sdk->ShowInterstitial(unit);
            return;
        }
        // Asks for an ad for a later call; this request completes without one.
        if (sdk) sdk->LoadInterstitial(unit);
    }
    // Reached when the capping refuses or no ad is ready. The callback still runs, one frame
    // later, so callers need no separate path for a missing ad.
    CompleteMethodfull();
}

// Compares world time since the last show with the remote capping. Shown at 100 s with a capping
// of 30, it refuses at 129 and allows at 130. Without a remote config the capping is 0.
bool AdManager::CanShowFull() {
    RemoteConfigManager* remote = RemoteConfigManager::Ins();
    float capping = remote ? remote->fullCappingTime : 0.0f;
    return GameTime() - lastTimeShowFull >= capping;
}

void AdManager::AttachInterstitialHandlers() {
    services::MediationSdk* sdk = Mediation();
    // Both SDK start-up and RequestFull come here; the flag keeps the handlers from being added
    // twice, which would complete and count one close twice.
    if (!sdk || interstitialHandlersAttached || !curSetting || !curSetting->IsUseMediation) return;
    interstitialHandlersAttached = true;
    Handle<AdManager> self(this);
    auto& e = sdk->Interstitial;
    e.OnAdLoadedEvent += WhileAlive(self, &AdManager::OnInterstitialLoadedEvent);
    e.OnAdClickedEvent += WhileAlive(self, &AdManager::OnInterstitialClickedEvent);
    e.OnAdLoadFailedEvent += WhileAlive(self, &AdManager::OnInterstitialFailedEvent);
    e.OnAdDisplayedEvent += WhileAlive(self, &AdManager::OnInterstitialShowEvent);
    e.OnAdDisplayFailedEvent += WhileAlive(self, &AdManager::InterstitialFailedToDisplayEvent);
    e.OnAdHiddenEvent += WhileAlive(self, &AdManager::OnInterstitialDismissedEvent);
}

// Does nothing when an interstitial is already loaded. Handlers are attached before the load, so
// its result is not lost.
void AdManager::RequestFull() {
    services::MediationSdk* sdk = Mediation();
    if (!sdk || !curSetting->IsUseMediation ||
        sdk->IsInterstitialReady(curSetting->FULL_ID_MEDIATION))
        return;
    AttachInterstitialHandlers();
    sdk->LoadInterstitial(curSetting->FULL_ID_MEDIATION);
}

void AdManager::OnInterstitialLoadedEvent(const std::string&, const services::AdInfo&) {
    // A success restores the full retry budget, so the limit applies to failures in a row.
    curRetryFull = 0;
}

void AdManager::OnInterstitialClickedEvent(const std::string&, const services::AdInfo&) {
    isAdsLeaveApp = true;
    ++numClickFull;
}

void AdManager::OnInterstitialFailedEvent(const std::string&, const services::AdErrorInfo& error) {
    log::Info("Interstitial failed to load with error code: " + error.CodeName);
    // Other error codes send no analytics event but are retried below all the same.
    if (error.Code == NoFill || error.Code == AdLoadFailed) {
        LogEvent("Monetize_no_interstitial");
    } else if (error.Code == NoNetwork) {
        LogEvent("Monetize_interstitial_no_internet");
    }
    // Retries at once, without a delay. When the budget is spent the chain stops, and the count
    // stays at the limit until a load succeeds, so a later load that fails is not repeated.
    if (curRetryFull < maxFullRetryCount) {
        ++curRetryFull;
        if (services::MediationSdk* sdk = Mediation())
            sdk->LoadInterstitial(curSetting->FULL_ID_MEDIATION);
    }
}

void AdManager::OnInterstitialShowEvent(const std::string&, const services::AdInfo&) {
    LogEvent("Monetize_interstitial_success");
}

void AdManager::InterstitialFailedToDisplayEvent(const std::string&,
                                                 const services::AdErrorInfo& error,
                                                 const services::AdInfo&) {
    LogEvent("Monetize_interstitial_failed");
    log::Error(error.Message);
    // The automatic reload follows isAutoLoadFull; with it off, the next ShowFull that finds no ad
    // asks for one.
    if (isAutoLoadFull) {
        if (services::MediationSdk* sdk = Mediation())
            sdk->LoadInterstitial(curSetting->FULL_ID_MEDIATION);
    }
    // No close event can be counted on for an ad that never appeared, so the waiting caller is
    // released here.
    CompleteMethodfull();
}

void AdManager::OnInterstitialDismissedEvent(const std::string&, const services::AdInfo&) {
    if (isAutoLoadFull) {
        if (services::MediationSdk* sdk = Mediation())
            sdk->LoadInterstitial(curSetting->FULL_ID_MEDIATION);
    }
    // This only schedules the callback, so the count below is updated and stored before the
    // callback runs.
    CompleteMethodfull();
    CountMilestone(numInterShowed, kKeyNumInterShowed, "impdau_inter_passed");
}

// ---------------------------------------------------------------------------------------------
// Rewarded

bool AdManager::IsRewardVideoAvailable() {
    return IsRewardVideoMediationAvailable();
}

// True only with an SDK, a setting and a loaded ad, so ShowRewardedVideo can use sdk without
// another null check after it.
bool AdManager::IsRewardVideoMediationAvailable() {
    services::MediationSdk* sdk = Mediation();
    return sdk && curSetting && sdk->IsRewardedAdReady(curSetting->REWARD_ID_MEDIATION);
}

void AdManager::ShowRewardedVideo(const std::string& location,
                                  const std::function<void(bool)>& callback) {
    OnCompleteMethod = callback;
    // Means that a close must still report false. The reward event clears it, so each new request
    // has to set it again.
    triggerCompleteMethod = true;
    bool ready = IsRewardVideoMediationAvailable();
    if (auto* analytics = GetWorld().GetService<services::Analytics>()) {
        analytics->LogEvent(
            "show_rewarded_ads",
            {{"has_ads", std::string(ready ? "True" : "False")}, {"placement", location}});
    }
    services::MediationSdk* sdk = Mediation();
    const std::string unit = curSetting ? curSetting->REWARD_ID_MEDIATION : std::string();
    if (IsRewardVideoMediationAvailable()) {
        isAdsLeaveApp = true;
        sdk->ShowRewardedAd(unit);
        return;
    }
    // Loads for a later try. Unlike an interstitial without an ad, the refusal is reported inside
    // this call and not a frame later.
    if (sdk) sdk->LoadRewardedAd(unit);
    // Called here and now; the slot keeps it.
    if (callback) callback(false);
}

void AdManager::RequestRewardBasedVideo() {
    services::MediationSdk* sdk = Mediation();
    // An ad that is already loaded ends the method before any handler is added.
    if (!sdk || !curSetting->IsUseMediation || IsRewardVideoMediationAvailable()) return;
    Handle<AdManager> self(this);
    auto& e = sdk->Rewarded;
    e.OnAdLoadedEvent += WhileAlive(self, &AdManager::OnRewardedAdLoadedEvent);
    e.OnAdLoadFailedEvent += WhileAlive(self, &AdManager::OnRewardedAdFailedEvent);
    e.OnAdDisplayFailedEvent += WhileAlive(self, &AdManager::OnRewardedAdFailedToDisplayEvent);
    e.OnAdDisplayedEvent += WhileAlive(self, &AdManager::OnRewardedAdDisplayedEvent);
    e.OnAdClickedEvent += WhileAlive(self, &AdManager::OnRewardedAdClickedEvent);
    e.OnAdHiddenEvent += WhileAlive(self, &AdManager::OnRewardedAdDismissedEvent);
    e.OnAdReceivedRewardEvent += WhileAlive(self, &AdManager::OnRewardedAdReceivedRewardEvent);
    // Comes after the subscriptions, so a result reported during the call reaches the handlers.
    sdk->LoadRewardedAd(curSetting->REWARD_ID_MEDIATION);
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&, const services::AdInfo&) {
    // As with interstitials, a successful load starts the retry budget afresh.
    currentRetryRewardedVideo = 0;
}

void AdManager::OnRewardedAdFailedEvent(const std::string&, const services::AdErrorInfo& error) {
    if (error.Code == NoFill || error.Code == AdLoadFailed) {
        LogEvent("Monetize_no_reward");
    } else if (error.Code == NoNetwork) {
        LogEvent("Monetize_reward_no_internet");
    }
    log::Info("Rewarded ad failed to load with error code: " + error.CodeName);
    // Retries immediately up to maxRetryCount failures in a row; beyond that, the next load comes
    // from a later show or close.
    if (currentRetryRewardedVideo < maxRetryCount) {
        ++currentRetryRewardedVideo;
        if (services::MediationSdk* sdk = Mediation())
            sdk->LoadRewardedAd(curSetting->REWARD_ID_MEDIATION);
    }
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&,
                                                 const services::AdErrorInfo& error,
                                                 const services::AdInfo&) {
    LogEvent("Monetize_reward_failed");
    log::Info("Rewarded ad failed to display with error code: " + error.CodeName);
    // The ad that failed to display is replaced by a fresh load.
    if (services::MediationSdk* sdk = Mediation())
        sdk->LoadRewardedAd(curSetting->REWARD_ID_MEDIATION);
}

void AdManager::OnRewardedAdDisplayedEvent(const std::string&, const services::AdInfo&) {
    LogEvent("Monetize_reward_success");
}

void AdManager::OnRewardedAdClickedEvent(const std::string&, const services::AdInfo&) {
    isAdsLeaveApp = true;
    ++numClickReward;
}

void AdManager::OnRewardedAdDismissedEvent(const std::string&, const services::AdInfo&) {
    if (services::MediationSdk* sdk = Mediation())
        sdk->LoadRewardedAd(curSetting->REWARD_ID_MEDIATION);
    // When the reward came first, it has cleared the flag and already scheduled true, so the close
    // adds nothing. A close with no reward before it reports false.
    if (triggerCompleteMethod) CompleteMethodRewardedVideo(false);
}

void AdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const services::AdReward&,
                                                const services::AdInfo&) {
    // Cleared first, so the close event that follows does not schedule a false for the same
    // request.
    triggerCompleteMethod = false;
    if (services::MediationSdk* sdk = Mediation())
        sdk->LoadRewardedAd(curSetting->REWARD_ID_MEDIATION);
    CompleteMethodRewardedVideo(true);
    // Counts earned rewards, not shown videos; closing one early does not move the milestone.
    CountMilestone(numRewardShowed, kKeyNumRewardShowed, "impdau_reward_passed");
}

// ---------------------------------------------------------------------------------------------
// App-open

void AdManager::RequestAppOpen() {
    services::AppOpenSdk* sdk = AppOpenSdk();
    if (!sdk || !curSetting) return;
    // Any index other than 2 or 3 uses tier 1. The reference avoids a copy and stays valid because
    // curSetting outlives this call.
    const std::string& unit = tierIndex == 2   ? curSetting->ID_TIER_2
                              : tierIndex == 3 ? curSetting->ID_TIER_3
                                               : curSetting->ID_TIER_1;
    log::Info("Start request Open App Ads Tier " + std::to_string(tierIndex) + " " + unit);
    Handle<AdManager> self(this);
    sdk->Load(unit, services::ScreenOrientation::Portrait, services::AdRequest{},
              [self](std::shared_ptr<services::AppOpenAd> ad,
                     const std::optional<services::AdError>& error) {
                  // The load may finish after the manager is gone, so the handle is tested before
                  // the result is passed on.
                  if (self) self->OnAppOpenLoadFinished(std::move(ad), error);
              });
}

// Walks down the tiers until one delivers. A failure at tier 1 requests 2, then 3; a failure there
// makes the index 4, which resets it to 1 and stops. The next attempt then waits for another
// RequestAppOpen, so a run without fill does not loop.
void AdManager::OnAppOpenLoadFinished(std::shared_ptr<services::AppOpenAd> ad,
                                      const std::optional<services::AdError>& error) {
    // A missing ad without an error counts as a failure too, so appOpen is only ever filled with a
    // real ad.
    if (error || !ad) {
        std::string reason = error ? error->GetMessage() : std::string("no ad");
        log::Info("Failed to load the ad. (reason: " + reason + "), tier " +
                  std::to_string(tierIndex));
        ++tierIndex;
        if (tierIndex > 3) {
            tierIndex = 1;
            return;
        }
        RequestAppOpen();
        return;
    }
    log::Info("OpenAdsLoaded");
    appOpen = std::move(ad);
    // The next request begins at the top tier again, whichever tier filled this one.
    tierIndex = 1;
    loadTime = std::chrono::system_clock::now();
    // Despite its name, showFirstOpen is false until the launch ad has been handled. The first ad
    // loaded is shown at once and later ones wait for a refocus; setting the field to true in the
    // data turns the launch ad off.
    if (!showFirstOpen) {
        ShowAppOpen("first_open", nullptr);
        showFirstOpen = true;
    }
}

void AdManager::ShowAppOpen(const std::string&, std::function<void()> callback) {
    OnAOAClosed = std::move(callback);
    if (!appOpen || isShowingAd) return;
    log::Info("ShowOpenAds");
    Handle<AdManager> self(this);
    // These events belong to the ad object, not to the SDK, so each loaded ad needs its own
    // handlers before Show.
    appOpen->OnAdDidDismissFullScreenContent +=
        WhileAlive(self, &AdManager::HandleAdDidDismissFullScreenContent);
    appOpen->OnAdFailedToPresentFullScreenContent +=
        WhileAlive(self, &AdManager::HandleAdFailedToPresentFullScreenContent);
    appOpen->OnAdDidPresentFullScreenContent +=
        WhileAlive(self, &AdManager::HandleAdDidPresentFullScreenContent);
    appOpen->OnAdDidRecordImpression += WhileAlive(self, &AdManager::HandleAdDidRecordImpression);
    appOpen->OnPaidEvent += WhileAlive(self, &AdManager::HandlePaidEvent);
    // Returning from the ad can look like a refocus; the flag keeps that from opening another ad.
    isAdsLeaveApp = true;
    appOpen->Show();
}

void AdManager::HandleAdDidPresentFullScreenContent() {
    log::Info("Displayed app open ad");
    isShowingAd = true;
}

void AdManager::HandleAdDidRecordImpression() {
    log::Info("Recorded ad impression");
}

void AdManager::HandlePaidEvent(const services::AdValue& value) {
    log::Info("Received paid event. (currency: " + value.CurrencyCode +
              ", value: " + std::to_string(value.Value));
}

// The ad that failed is dropped and a new one requested, then the slot is emptied as it is after a
// close.
void AdManager::HandleAdFailedToPresentFullScreenContent(const services::AdError& error) {
    log::Info("Failed to present the ad (reason: " + error.GetMessage() + ")");
    appOpen.reset();
    RequestAppOpen();
    CompleteMethodAOA();
}

void AdManager::HandleAdDidDismissFullScreenContent() {
    log::Info("Closed app open ad");
    appOpen.reset();
    // Lets ShowAppOpen work again; while this is set, it refuses to start a second ad over the
    // first.
    isShowingAd = false;
    RequestAppOpen();
    CompleteMethodAOA();
}

// Decides whether coming back to the app shows an app-open ad. The interval is checked before the
// leave flag, so a return that comes too soon leaves the flag as it was.
void AdManager::OnApplicationPause(bool pause) {
    if (!curSetting || !curSetting->IsRefocusShowAds) return;
    double elapsed = std::chrono::duration<double>(LocalNow() - lastTimeRefocusShow).count();
    // Both sides are seconds of wall time: with an interval of 30, a return 20 s after the last
    // refocus does nothing and one after 30 s goes on.
    if (elapsed < curSetting->TimeBetweenRefocusShow) return;
    // Only the return, with pause false, can show an ad; going to the background ends here.
    if (pause) return;
    // One return is forgiven for each time the flag was set, and the interval does not restart for
    // it.
    if (isAdsLeaveApp) {
        isAdsLeaveApp = false;
        return;
    }
    ShowAppOpen("app_unpause", nullptr);
    // The interval restarts whether or not ShowAppOpen had a loaded ad to present.
    UpdateLastRefocusTime();
}

// Stores the time in the form that InitAds parses at the next launch, so the interval carries over
// a restart. Without a store it lasts only for this run.
void AdManager::UpdateLastRefocusTime() {
    lastTimeRefocusShow = LocalNow();
    if (KeyValueStore* store = Store(GetWorld())) {
        store->SetString(kKeyLastTimeRefocusShow, FormatRoundTrip(lastTimeRefocusShow));
    }
}

// ---------------------------------------------------------------------------------------------
// Debugging

void AdManager::ShowMediationDebugger() {
    services::MediationSdk* sdk = Mediation();
    if (!sdk) return;
    Handle<AdManager> self(this);
    // The SDK keeps this function and may call it later, so it goes through the handle and gives
    // an empty list once the manager is gone.
    sdk->SetDebugInfo([self] { return self ? self->DebugLines() : std::vector<std::string>(); });
    sdk->ShowMediationDebugger();
}

std::vector<std::string> AdManager::DebugLines() {
    // snprintf is bound to this size and cuts a longer line short instead of writing past the end.
    char capping[96];
    RemoteConfigManager* remote = RemoteConfigManager::Ins();
    float cap = remote ? remote->fullCappingTime : 0.0f;
    // Shows the same two values CanShowFull compares, so the line explains why an interstitial was
    // refused.
    std::snprintf(capping, sizeof capping,
                  "capping: %.1f s since the last interstitial, %.1f s needed",
                  static_cast<double>(GameTime() - lastTimeShowFull), static_cast<double>(cap));
    return {
        std::string("ad manager: ") + (IsAdsInited ? "ads started" : "starting"),
        "NumInterShowed " + std::to_string(numInterShowed) + ", NumRewardShowed " +
            std::to_string(numRewardShowed),
        capping,
        "retries: interstitial " + std::to_string(curRetryFull) + ", rewarded " +
            std::to_string(currentRetryRewardedVideo) + "; app-open tier " +
            std::to_string(tierIndex) + (appOpen ? " (loaded)" : ""),
        std::string("leave-app flag ") + (isAdsLeaveApp ? "set" : "clear") + ", refocus " +
            FormatRoundTrip(lastTimeRefocusShow),
    };
}

}  // namespace aha::game
