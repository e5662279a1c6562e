#pragma once
// The embedded test ad network: both ad SDKs (MediationSdk, AppOpenSdk) served by one provider
// that needs no network, the way mediation SDKs show test ads in a development build.
//
// Loads take a configured latency; whether an ad unit fills, answers no-fill (204), load failure
// (-5001) or no network (-1009), and whether a shown ad fails to display, come from
// assets/Config/TestAds.json (per format, with per-ad-unit overrides), narrowed by the command
// line's --ads mode and rolled on the network's own random source (seeded by --seed), so runs
// repeat. Timers count unscaled time on the World's frame clock; when one fires, the network
// posts the notification to the World's MainThreadQueue, so every event reaches the game on the
// next frame's drain, exactly as a phone SDK's bridge delivers it.
//
// It draws in its own top layer ("TestAds", a root canvas above every screen): the banner strip at
// the bottom centre, and the full-screen interstitial (countdown, close button after the close
// delay), rewarded ad (countdown that grants the reward; an early close forfeits it) and app-open
// ad ("continue to app"). A tap on an ad's body is a click and opens ClickUrl through the World's
// UrlOpener. While a full-screen ad is up the game behind it is treated as a phone's game activity
// under an ad activity: pause(true) when it opens and pause(false) when it closes, the time scale
// at 0 (no game time passes), and the pointer covered so only the ad reads it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/random.h"
#include "engine/services/app_open_sdk.h"
#include "engine/services/mediation_sdk.h"

namespace aha {
class World;
class GameObject;
}  // namespace aha

namespace aha::services {

enum class TestAdsMode { Normal, NoFill, Offline, Slow };
// "on" (Normal), "no-fill", "offline", "slow"; nullopt for anything else ("off" included: off
// means no ad layer at all, which is the caller's business).
std::optional<TestAdsMode> ParseTestAdsMode(const std::string& text);

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* AdFormatName(AdFormat format);  // "banner", "interstitial", "rewarded", "app-open"

// What a load of one format answers.
struct TestAdFormatConfig {
    float Fill = 1;                         // chance in [0, 1] that a load fills
    int FailureCode = AdErrorCode::NoFill;  // the code of a load that does not fill
    float DisplayFailure = 0;               // chance that a filled ad fails to display
    float CloseDelaySeconds = 3;            // full-screen: when the close button appears
    float RewardDelaySeconds = 5;           // rewarded: the countdown that earns the reward
};

struct TestAdsConfig {
    float LatencySeconds = 0.5f;  // every load, and the SDKs' initialisation
    float BannerRefreshSeconds = 30;
    std::string ClickUrl = "https://example.com/test-ad";
    TestAdFormatConfig Banner, Interstitial;
    TestAdFormatConfig Rewarded{1, AdErrorCode::NoFill, 0, 1, 5};  // skippable after 1 s
    TestAdFormatConfig AppOpen{1, AdErrorCode::NoFill, 0, 0, 5};   // "continue to app" at once
    // Per ad unit: "fill", "no-fill", "load-failed", "offline" or "display-failure".
    std::map<std::string, std::string> AdUnits;

    TestAdFormatConfig& Of(AdFormat format);
    const TestAdFormatConfig& Of(AdFormat format) const;
};

// Reads a TestAds.json document. Unknown keys are ignored; a value of the wrong kind, a missing
// file or broken JSON leave the defaults in place and say why in `error` (the game then runs on
// the defaults: every ad fills).
TestAdsConfig ParseTestAdsConfig(const std::string& json, std::string& error);
TestAdsConfig LoadTestAdsConfig(const std::string& path, std::string& error);
// The command line's override: no-fill and offline fail every load with 204 / -1009; slow makes
// every load take ten times as long (at least 8 s).
void ApplyTestAdsMode(TestAdsConfig& config, TestAdsMode mode);

class TestAdNetwork {
public:
    enum class LoadState { None, Loading, Ready, Failed };
    struct UnitState {
        AdFormat Format = AdFormat::Banner;
        LoadState State = LoadState::None;
        int Loads = 0, Fills = 0, Shows = 0, Clicks = 0;
        std::optional<AdErrorInfo> LastError;  // of the last load or display
        bool FailDisplay = false;              // rolled when the ad filled
    };
    // The full-screen ad on screen.
    struct Shown {
        AdFormat Format = AdFormat::Interstitial;
        std::string AdUnit;
        std::string Advertiser;
        double OpenedAt = 0;    // unscaled seconds
        bool Rewarded = false;  // the reward was granted
    };

    // `world` must outlive the network (it is one of the World's services).
    TestAdNetwork(World& world, TestAdsConfig config, uint64_t seed);
    ~TestAdNetwork();
    TestAdNetwork(const TestAdNetwork&) = delete;
    TestAdNetwork& operator=(const TestAdNetwork&) = delete;

    // The two SDKs it serves; install them as the World's MediationSdk and AppOpenSdk services
    // (they refer to this network, which must outlive them).
    std::unique_ptr<MediationSdk> CreateMediationSdk();
    std::unique_ptr<AppOpenSdk> CreateAppOpenSdk();

    const TestAdsConfig& Config() const { return config; }
    TestAdsConfig& MutableConfig() { return config; }

    // ---- what is on screen ----
    const std::optional<Shown>& FullScreen() const { return shown; }
    bool BannerVisible() const;  // shown and loaded
    const std::string& BannerUnit() const { return bannerUnit; }
    bool DebuggerVisible() const { return debuggerShown; }
    // Full-screen ad: seconds left on its countdown (reward or close delay), and whether the
    // close button is up.
    float SecondsLeft() const;
    bool CloseAvailable() const;
    // The debugging view's lines: both SDKs, every ad unit with its last result.
    std::vector<std::string> DebugLines() const;
    const std::map<std::string, UnitState>& Units() const { return units; }
    bool MediationInitialized() const { return mediationInitialized; }
    bool AppOpenInitialized() const { return appOpenInitialized; }
    // Extra lines for the debugging view (the ad manager's counters, the capping clock).
    std::function<std::vector<std::string>()> DebugExtra;
    // The debugging view's test controls: load or show the format's ad unit (the last one the
    // game used). Set by the mediation SDK face, which raises the events.
    std::function<void(AdFormat, bool show)> DebugAction;
    // The ad unit the game last used for a format; empty when none.
    std::string UnitOf(AdFormat format) const;
    // A tap on one of the view's buttons: "Load inter", "Show inter", "Load rewarded",
    // "Show rewarded" or "Close".
    void TapDebugButton(const std::string& name);

    // ---- the player's taps (the drawn layer calls these; tests may too) ----
    void TapBody();   // a click on the full-screen ad's body
    bool TapClose();  // the close / continue button; false while it is not up yet
    void TapBanner();
    void CloseDebugger();

    // ---- SDK side (used by the two SDK objects) ----
    struct FullScreenSink;
    void InitializeMediation(std::function<void()> raise);
    void InitializeAppOpen(std::function<void()> raise);
    // Starts a load; `done` gets nullopt on a fill, else the error, on a later frame.
    void Load(AdFormat format, const std::string& adUnit,
              std::function<void(std::optional<AdErrorInfo>)> done);
    bool IsReady(const std::string& adUnit) const;
    // Shows the ready ad of `adUnit` (consuming it). The sink's calls are the ad's events.
    void ShowFullScreen(AdFormat format, const std::string& adUnit,
                        const std::shared_ptr<FullScreenSink>& sink);
    void CreateBanner(const std::string& adUnit,
                      std::function<void(std::optional<AdErrorInfo>)> loaded,
                      std::function<void()> clicked);
    void SetBannerShown(const std::string& adUnit, bool visible);
    void ShowDebugger();
    // Posts `fn` to the World's main-thread queue; it is dropped if the network is gone by then.
    void Post(std::function<void()> fn);

    struct FullScreenSink {
        virtual ~FullScreenSink() = default;
        virtual void Displayed() = 0;
        virtual void DisplayFailed(const AdErrorInfo& error) = 0;
        virtual void Clicked() = 0;
        virtual void Rewarded() {}
        virtual void Hidden() = 0;
    };

private:
    struct Timer {
        double Due = 0;
        std::function<void()> Fire;
    };
    void Tick();
    void After(float seconds, std::function<void()> fire);
    float Latency() const;
    std::optional<AdErrorInfo> RollLoad(AdFormat format, const std::string& adUnit,
                                        bool& failDisplay);
    void Cover(bool on);
    void CoverInput(bool covered);
    void Close();
    void OpenClickUrl();
    std::string PickAdvertiser();
    void BuildLayer();
    void UpdateLayer();
    void HandlePointer();
    void HandleBack();

    World& world;
    TestAdsConfig config;
    Random random;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int systemId = 0;
    std::vector<Timer> timers;
    std::map<std::string, UnitState> units;
    bool mediationInitialized = false, appOpenInitialized = false;
    std::optional<Shown> shown;
    std::shared_ptr<FullScreenSink> shownSink;
    float savedTimeScale = 1;
    std::string bannerUnit;
    bool bannerWanted = false, bannerLoaded = false;
    std::function<void()> bannerClicked;
    std::function<void(std::optional<AdErrorInfo>)> bannerLoadedFn;
    std::shared_ptr<std::function<void()>> bannerCycle;
    bool debuggerShown = false;
    bool pressOnBody = false, pressOnClose = false, pressOnBanner = false;
    std::string pressOnDebugButton;

    struct Layer;
    struct LayerDeleter {
        void operator()(Layer* l) const;
    };
    std::unique_ptr<Layer, LayerDeleter> layer;
};

}  // namespace aha::services
