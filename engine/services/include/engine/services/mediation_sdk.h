#pragma once
// The ad mediation SDK as the game sees it: initialisation with a key, one banner per ad unit,
// interstitial and rewarded ads with their ready checks, loads, shows and events, and a debugging
// view. The embedded provider is TestAdNetwork (test_ad_network.h); a phone build puts the
// platform's mediation SDK behind this class with a thin adapter (docs/ads.md).
//
// Contract for providers:
//   - every event is raised on the main thread, never inside the call that caused it: a load,
//     show or initialisation answers on a later frame (through the World's MainThreadQueue);
//   - "ready" means a loaded ad that has not been shown; showing consumes it;
//   - a show without a ready ad raises the display-failed event (FullscreenAdNotReady);
//   - events carry the ad unit and an AdInfo; failures an AdErrorInfo with the code, its name and
//     a message; the reward event its label and amount.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/services/ad_event.h"

namespace aha::services {

// Error codes of the mediation SDK (load: L, display: D).
namespace AdErrorCode {
constexpr int NoFill = 204;                      // L: no eligible ad from any network
constexpr int AdLoadFailed = -5001;              // L: networks eligible but all failed
constexpr int NoNetwork = -1009;                 // L: the device is offline
constexpr int NetworkError = -1000;              // L
constexpr int NetworkTimeout = -1001;            // L
constexpr int Unspecified = -1;                  // L/D
constexpr int FullscreenAdAlreadyShowing = -23;  // D
constexpr int FullscreenAdNotReady = -24;        // D
constexpr int AdDisplayFailed = -4205;           // D
}  // namespace AdErrorCode

// "NoFill", "AdLoadFailed", ...; the number in decimal for a code without a name.
std::string AdErrorCodeName(int code);

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string Format;       // "BANNER", "INTER", "REWARDED"
    std::string NetworkName;  // who served it
    std::string Placement;
    double Revenue = 0;  // in the currency unit
};

struct AdErrorInfo {
    int Code = 0;
    std::string CodeName;  // AdErrorCodeName(Code)
    std::string Message;
};

struct AdReward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = true;
    bool IsTestMode = false;
    std::string CountryCode;
};

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    // ---- initialisation ----
    AdEvent<const SdkConfiguration&> OnSdkInitializedEvent;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // An empty list: the SDK finds the ad units itself.
    virtual void InitializeSdk(const std::vector<std::string>& adUnitIds = {}) = 0;
    virtual bool IsInitialized() const = 0;

    // ---- banners ----
    struct BannerEvents {
        AdEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;  // also on each refresh
        AdEvent<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
        AdEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    } Banner;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // ---- full-screen formats ----
    struct FullScreenEvents {
        AdEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
        AdEvent<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
        AdEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
        AdEvent<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
        AdEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
        AdEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;  // the player closed it
    };
    struct RewardedEvents : FullScreenEvents {
        AdEvent<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
    };
    FullScreenEvents Interstitial;
    RewardedEvents Rewarded;

    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                  const std::string& customData = {}) = 0;

    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

    // ---- tools ----
    // The SDK's own screen of ad units, networks and states, with its test controls.
    virtual void ShowMediationDebugger() = 0;
    // Lines the game adds to that screen (its counters and clocks); a platform SDK whose screen
    // cannot show them ignores them.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): by value, as the overrides keep it
    virtual void SetDebugInfo(std::function<std::vector<std::string>()> lines) { (void)lines; }
};

}  // namespace aha::services
