#pragma once
// The ad manager: the one long-lived component through which the game shows ads. It holds the
// per-platform ad settings, starts the mediation SDK (banner, interstitial, rewarded) and the
// app-open SDK, restores its stored counters and last refocus time, and reports back to its
// callers through deferred callbacks that run one frame later.
//
// First one wins: a later manager destroys its own root object. The SDKs are the World's
// services::MediationSdk and services::AppOpenSdk; a run without either (the game's --ads off)
// has no ad manager at all: it removes itself before registering.
//
// Serialised fields, in order: "androidSetting", "iosSetting" (AdsSetting records),
// "isAutoLoadFull", "showFirstOpen".
//
// Stored settings: "LastTimeRefocusShow" (round-trip local time text, "O" when never written),
// "NumInterShowed", "NumRewardShowed" (0 to 3).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/services/app_open_sdk.h"
#include "engine/services/mediation_sdk.h"
#include "game/ads/round_trip_time.h"
#include "game/flow/game_types.h"

namespace aha::game {

struct AdsSetting {
    bool IsUseMediation = false;
    std::string SDK_KEY_MEDIATION;
    std::string BANNER_ID_MEDIATION;
    std::string FULL_REWARD_ID_MEDIATION;  // configured, consulted by nothing
    std::string FULL_ID_MEDIATION;
    std::string REWARD_ID_MEDIATION;
    bool IsUseAppOpenAd = false;  // configured, consulted by nothing
    std::string ID_TIER_1;
    std::string ID_TIER_2;
    std::string ID_TIER_3;
    bool IsShowBanner = false;
    bool IsBannerInStart = false;
    game::BannerType BannerType = game::BannerType::Banner;  // configured, consulted by nothing
    int TimeBetweenRefocusShow = 5;                          // seconds
    bool IsRefocusShowAds = false;

    void Visit(FieldVisitor& v);
};

// World service: the wall clock the manager reads (tests set it; none installed: the system
// clock).
struct AdWallClock {
    std::function<WallTime()> Now;
};

class AdManager final : public Component {
    AHA_COMPONENT(AdManager)
public:
    // This World's manager (the first one; none in a run without ad SDKs), or nullptr.
    static AdManager* Ins();

    static constexpr const char* kKeyLastTimeRefocusShow = "LastTimeRefocusShow";
    static constexpr const char* kKeyNumInterShowed = "NumInterShowed";
    static constexpr const char* kKeyNumRewardShowed = "NumRewardShowed";

    AdsSetting androidSetting;
    AdsSetting iosSetting;
    std::optional<AdsSetting> curSetting;  // none on a duplicate
    bool IsAdsInited = false;
    bool isAdsLeaveApp = false;
    bool IsHideBanner = false;
    int numInterShowed = 0;
    int numRewardShowed = 0;
    int numClickBanner = 0;
    bool bannerLoaded = false;
    bool isAutoLoadFull = false;
    int curRetryFull = 0;
    int maxFullRetryCount = 3;
    float lastTimeShowFull = 0;
    int numClickFull = 0;
    std::function<void()> OnFullClosed;
    int tierIndex = 1;
    std::shared_ptr<services::AppOpenAd> appOpen;
    std::optional<WallTime> loadTime;
    bool showFirstOpen = false;
    bool isShowingAd = false;
    std::function<void()> OnAOAClosed;
    int numClickReward = 0;
    bool triggerCompleteMethod = false;
    int currentRetryRewardedVideo = 0;
    int maxRetryCount = 3;
    std::function<void(bool)> OnCompleteMethod;
    WallTime lastTimeRefocusShow{};

    // Every operation below is for the registered manager, after its Awake (which picks
    // curSetting and calls InitAds); answers arrive on the main thread in later frames.
    // ---- banner ----
    // Shows the setting's banner when banners are on and mediation is used; else logs or does
    // nothing.
    void ShowBanner();
    // Hides the banner; before the SDKs are up it only remembers not to show it at start.
    void HideBanner();
    // ---- interstitial: `callback` runs exactly once, on a later frame ----
    // Shows the interstitial when the capping time has passed and one is ready (the callback then
    // waits for its close); otherwise runs the callback next frame, asking for one to load when the
    // capping time has passed.
    // Replaces a callback still waiting.
    void ShowFull(const std::string& location, std::function<void()> callback);
    // ---- rewarded: `callback` gets whether the reward was earned ----
    // Shows the rewarded ad when one is ready: the callback gets true on a later frame once it is
    // earned, false when the ad closes without it. With none ready it asks for one to load and
    // calls back false at once; the callback stays in the slot, so a later dismissal of a rewarded
    // ad calls it (false) again.
    void ShowRewardedVideo(const std::string& location, const std::function<void(bool)>& callback);
    // Whether a rewarded ad is loaded and could show now. No side effects; any time.
    bool IsRewardVideoAvailable();
    // ---- app-open ----
    // Shows the loaded app-open ad; `callback` runs on a later frame once it closes or fails to
    // show. Without a loaded ad (or while one shows) the callback is only kept for the next close.
    void ShowAppOpen(const std::string& pos, std::function<void()> callback);

    // Set while an ad of ours has the screen, so the return from it does not count as a refocus.
    bool IsAdsLeaveApp() const { return isAdsLeaveApp; }
    void SetIsAdsLeaveApp(bool value) { isAdsLeaveApp = value; }

    // Reads the stored refocus time, arms the capping clock so the first interstitial may show at
    // once, and starts the SDKs (their answers come back through the handlers below). Once, from
    // Awake, with curSetting set.
    void InitAds();
    // The app-open SDK is up: loads the first app-open ad.
    void OnAppOpenSdkInitialized(const services::InitializationStatus& status);
    // The mediation SDK is up: loads the rewarded (and, when isAutoLoadFull, the interstitial)
    // ad and the banner, shows the banner when the setting says so; leaves IsAdsInited true.
    void OnMediationSdkInitialized(const services::SdkConfiguration& configuration);
    // Each runs its waiting callback (emptying its slot) on the next frame; nothing when the slot
    // is empty by then. Needs the manager's object active.
    void CompleteMethodfull();
    void CompleteMethodRewardedVideo(bool val);
    void CompleteMethodAOA();

    // The mediation SDK's debugging view (the gameplay screen's debug ads button).
    void ShowMediationDebugger();
    // Lines for that view: the stored counters and the capping clock. No side effects.
    std::vector<std::string> DebugLines();

    // Seconds of game time, as the capping test reads it.
    float GameTime() const;
    // The wall clock (the World's AdWallClock when installed), to the 100 ns the stored text
    // keeps.
    WallTime LocalNow() const;

    void Visit(FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pause) override;

private:
    services::MediationSdk* Mediation() const;
    services::AppOpenSdk* AppOpenSdk() const;
    void LogEvent(const std::string& name);
    void CountMilestone(int& counter, const char* key, const char* event);
    // Starts a two-step routine: log, wait one frame, then call what `slot` holds and empty it.
    template <class Fn>
    void StartDeferred(const char* logLine, std::function<Fn>& slot,
                       std::function<void(std::function<Fn>&)> call);

    // banner
    void RequestMediationBanner();
    void OnBannerAdLoadedEvent(const std::string& adUnit, const services::AdInfo& info);
    void OnBannerAdFailedEvent(const std::string& adUnit, const services::AdErrorInfo& error);
    void OnBannerAdClickedEvent(const std::string& adUnit, const services::AdInfo& info);
    // interstitial
    bool CanShowFull();
    void AttachInterstitialHandlers();
    void RequestFull();
    void OnInterstitialLoadedEvent(const std::string& adUnit, const services::AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& adUnit, const services::AdInfo& info);
    void OnInterstitialFailedEvent(const std::string& adUnit, const services::AdErrorInfo& error);
    void OnInterstitialShowEvent(const std::string& adUnit, const services::AdInfo& info);
    void InterstitialFailedToDisplayEvent(const std::string& adUnit,
                                          const services::AdErrorInfo& error,
                                          const services::AdInfo& info);
    void OnInterstitialDismissedEvent(const std::string& adUnit, const services::AdInfo& info);
    // rewarded
    bool IsRewardVideoMediationAvailable();
    void RequestRewardBasedVideo();
    void OnRewardedAdLoadedEvent(const std::string& adUnit, const services::AdInfo& info);

public:
    // The rewarded ad's SDK notifications, public for the tests that raise them. A failed load is
    // retried up to maxRetryCount times; a dismissal loads the next ad and, unless the reward came,
    // answers the waiting callback false; a reward answers it true and counts a milestone.
    void OnRewardedAdFailedEvent(const std::string& adUnit, const services::AdErrorInfo& error);
    void OnRewardedAdDismissedEvent(const std::string& adUnit, const services::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnit,
                                         const services::AdReward& reward,
                                         const services::AdInfo& info);

private:
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnit,
                                          const services::AdErrorInfo& error,
                                          const services::AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& adUnit, const services::AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnit, const services::AdInfo& info);
    // app-open
    void RequestAppOpen();
    void OnAppOpenLoadFinished(std::shared_ptr<services::AppOpenAd> ad,
                               const std::optional<services::AdError>& error);
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const services::AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const services::AdValue& value);
    void UpdateLastRefocusTime();

    bool interstitialHandlersAttached = false;
};

}  // namespace aha::game
