// The two SDK faces of the embedded test ad network.

#include <memory>

#include "engine/core/log.h"
#include "engine/services/test_ad_network.h"

namespace aha::services {
namespace {

const char* FormatTag(AdFormat f) {
    return f == AdFormat::Banner         ? "BANNER"
           : f == AdFormat::Interstitial ? "INTER"
           : f == AdFormat::Rewarded     ? "REWARDED"
                                         : "APP_OPEN";
}

// Only the unit, format and placement vary; the network name and the 0.002 are the same for each
// test ad.
AdInfo InfoFor(AdFormat format, const std::string& adUnit, const std::string& placement = {}) {
    return AdInfo{adUnit, FormatTag(format), "TestNetwork", placement, 0.002};
}

// Turns SDK calls into calls on the shared network and its answers into SDK events. The network
// must outlive this object, and this object must stay alive while answers are pending, because the
// callbacks refer to its event members.
class TestMediationSdk final : public MediationSdk {
public:
    explicit TestMediationSdk(TestAdNetwork& n) : net(n) {
        // Lets the debugging view's buttons act through the same public methods as the game, so
        // they raise the same events. With no unit of that format loaded or shown yet, a press
        // does nothing.
        net.DebugAction = [this](AdFormat format, bool show) {
            std::string unit = net.UnitOf(format);
            if (unit.empty()) return;
            bool inter = format == AdFormat::Interstitial;
            if (show) {
                inter ? ShowInterstitial(unit, "debugger", {})
                      : ShowRewardedAd(unit, "debugger", {});
            } else {
                inter ? LoadInterstitial(unit) : LoadRewardedAd(unit);
            }
        };
    }
    // The stored action captures `this`, so it must not stay behind in the network.
    ~TestMediationSdk() override { net.DebugAction = nullptr; }

    void SetSdkKey(const std::string& sdkKey) override { key = sdkKey; }
    void InitializeSdk(const std::vector<std::string>&) override {
        // SetSdkKey has to be called before this. Without a key nothing is scheduled, so the
        // initialised event never comes.
        if (key.empty()) {
            log::Error(
                "test ads: the mediation SDK was started without a key; it stays uninitialised");
            return;
        }
        // The event is raised from the queue after the latency, not inside this call, so handlers
        // can still be added right after it. By then IsInitialized already returns true.
        net.InitializeMediation([this] {
            OnSdkInitializedEvent.Raise(SdkConfiguration{true, true, "ZZ"});
        });
    }
    bool IsInitialized() const override { return net.MediationInitialized(); }

    void CreateBanner(const std::string& adUnit, BannerPosition) override {
        net.CreateBanner(
            adUnit,
            [this, adUnit](std::optional<AdErrorInfo> error) {
                // Runs for the first load and again for each refresh, so listeners get a loaded or
                // failed event every cycle and must not treat it as a one-time signal.
                if (error) {
                    Banner.OnAdLoadFailedEvent.Raise(adUnit, *error);
                } else {
                    Banner.OnAdLoadedEvent.Raise(adUnit, InfoFor(AdFormat::Banner, adUnit));
                }
            },
            [this, adUnit] {
                Banner.OnAdClickedEvent.Raise(adUnit, InfoFor(AdFormat::Banner, adUnit));
            });
    }
    void SetBannerBackgroundColor(const std::string&, Color c) override { background = c; }
    void ShowBanner(const std::string& adUnit) override { net.SetBannerShown(adUnit, true); }
    void HideBanner(const std::string& adUnit) override { net.SetBannerShown(adUnit, false); }

    bool IsInterstitialReady(const std::string& adUnit) const override {
        return net.IsReady(adUnit);
    }
    void LoadInterstitial(const std::string& adUnit) override {
        LoadFor(AdFormat::Interstitial, Interstitial, adUnit);
    }
    void ShowInterstitial(const std::string& adUnit, const std::string& placement,
                          const std::string&) override {
        // The placement is stored in the sink's info at this point and comes back with every event
        // of this showing. The null argument marks an ad that gives no reward.
        net.ShowFullScreen(
            AdFormat::Interstitial, adUnit,
            std::make_shared<Sink>(Interstitial, nullptr,
                                   InfoFor(AdFormat::Interstitial, adUnit, placement)));
    }

    bool IsRewardedAdReady(const std::string& adUnit) const override { return net.IsReady(adUnit); }
    void LoadRewardedAd(const std::string& adUnit) override {
        LoadFor(AdFormat::Rewarded, Rewarded, adUnit);
    }
    void ShowRewardedAd(const std::string& adUnit, const std::string& placement,
                        const std::string&) override {
        // Rewarded goes in twice: once as the common full-screen events and once as the source of
        // the reward event.
        net.ShowFullScreen(AdFormat::Rewarded, adUnit,
                           std::make_shared<Sink>(Rewarded, &Rewarded,
                                                  InfoFor(AdFormat::Rewarded, adUnit, placement)));
    }

    void ShowMediationDebugger() override { net.ShowDebugger(); }
    void SetDebugInfo(std::function<std::vector<std::string>()> lines) override {
        // DebugLines calls this each time it builds its text and puts the result after the
        // network's own lines.
        net.DebugExtra = std::move(lines);
    }

private:
    // Receives one showing's progress and raises it as events. The network and its queued
    // callbacks share ownership, so it lives until the last of them has run, even after the ad has
    // closed.
    struct Sink final : TestAdNetwork::FullScreenSink {
        Sink(FullScreenEvents& e, RewardedEvents* r, AdInfo i)
            : events(e), rewarded(r), info(std::move(i)) {}
        void Displayed() override { events.OnAdDisplayedEvent.Raise(info.AdUnitIdentifier, info); }
        void DisplayFailed(const AdErrorInfo& error) override {
            events.OnAdDisplayFailedEvent.Raise(info.AdUnitIdentifier, error, info);
        }
        void Clicked() override { events.OnAdClickedEvent.Raise(info.AdUnitIdentifier, info); }
        void Rewarded() override {
            // Null for interstitials, which makes the call harmless there. The reward itself is
            // fixed at one "hint".
            if (rewarded)
                rewarded->OnAdReceivedRewardEvent.Raise(info.AdUnitIdentifier, AdReward{"hint", 1},
                                                        info);
        }
        void Hidden() override { events.OnAdHiddenEvent.Raise(info.AdUnitIdentifier, info); }
        // A reference into the SDK object, not a copy, so handlers added after the ad opened are
        // still called.
        FullScreenEvents& events;
        RewardedEvents* rewarded;
        AdInfo info;
    };

    // Shared by both full-screen formats; `events` decides whose listeners hear the answer. It is
    // captured by reference because it is a member of this object. If the unit is already loading
    // or ready, the network drops the request and neither event is raised.
    void LoadFor(AdFormat format, FullScreenEvents& events, const std::string& adUnit) {
        net.Load(format, adUnit, [&events, format, adUnit](std::optional<AdErrorInfo> error) {
            if (error) {
                events.OnAdLoadFailedEvent.Raise(adUnit, *error);
            } else {
                events.OnAdLoadedEvent.Raise(adUnit, InfoFor(format, adUnit));
            }
        });
    }

    TestAdNetwork& net;
    std::string key;
    Color background{1, 1, 1, 0};
};

// One loaded app-open ad, good for a single Show. It must be owned by a shared_ptr, as
// TestAppOpenSdk::Load arranges, because Show calls shared_from_this.
class TestAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<TestAppOpenAd> {
public:
    TestAppOpenAd(TestAdNetwork& n, std::string unit) : net(n), adUnit(std::move(unit)) {}
    const std::string& AdUnitId() const override { return adUnit; }
    void Show() override {
        if (used) {
            AdError error{AdErrorCode::FullscreenAdNotReady, "this app-open ad was shown already"};
            // Keeps the ad alive until the queued error is delivered, even if the caller lets go
            // of it right after Show.
            auto self = shared_from_this();
            net.Post([self, error] { self->OnAdFailedToPresentFullScreenContent.Raise(error); });
            return;
        }
        // Set before the network answers, so an attempt that is refused, for instance because
        // another ad is on screen, uses up this object too.
        used = true;
        net.ShowFullScreen(AdFormat::AppOpen, adUnit, std::make_shared<Sink>(shared_from_this()));
    }

private:
    // Holds a strong pointer to the ad, so the game may drop its own while the ad is on screen and
    // still get the dismissed event.
    struct Sink final : TestAdNetwork::FullScreenSink {
        explicit Sink(std::shared_ptr<TestAppOpenAd> a) : ad(std::move(a)) {}
        void Displayed() override {
            // One display raises three events in this order: presented, impression, paid.
            // Listeners may rely on the paid event coming last.
            ad->OnAdDidPresentFullScreenContent.Raise();
            ad->OnAdDidRecordImpression.Raise();
            ad->OnPaidEvent.Raise(AdValue{"USD", 1500, 1});
        }
        void DisplayFailed(const AdErrorInfo& error) override {
            ad->OnAdFailedToPresentFullScreenContent.Raise(AdError{error.Code, error.Message});
        }
        // No event is raised for a tap, but the network still counts the click and opens the URL.
        void Clicked() override {}
        void Hidden() override { ad->OnAdDidDismissFullScreenContent.Raise(); }
        std::shared_ptr<TestAppOpenAd> ad;
    };

    TestAdNetwork& net;
    std::string adUnit;
    bool used = false;
};

class TestAppOpenSdk final : public AppOpenSdk {
public:
    explicit TestAppOpenSdk(TestAdNetwork& n) : net(n) {}
    void Initialize(std::function<void(const InitializationStatus&)> done) override {
        net.InitializeAppOpen([done = std::move(done)] {
            // The callback is optional; without one the network still becomes initialised.
            if (done) done(InitializationStatus{true});
        });
    }
    void Load(const std::string& adUnit, ScreenOrientation, const AdRequest&,
              LoadCallback done) override {
        // Captures the network rather than `this`, so a pending load does not depend on this SDK
        // object staying alive.
        TestAdNetwork* network = &net;
        net.Load(AdFormat::AppOpen, adUnit,
                 [network, adUnit, done = std::move(done)](std::optional<AdErrorInfo> error) {
                     // Without a callback the load still runs and is counted, but no ad object is
                     // made.
                     if (!done) return;
                     if (error) {
                         done(nullptr, AdError{error->Code, error->Message});
                     } else {
                         // Each successful load makes a new object with its own used flag, so two
                         // loads of one unit give two ads that can each be shown once.
                         done(std::make_shared<TestAppOpenAd>(*network, adUnit), std::nullopt);
                     }
                 });
    }

private:
    TestAdNetwork& net;
};

}  // namespace

std::unique_ptr<MediationSdk> TestAdNetwork::CreateMediationSdk() {
    // The product keeps a reference to this network, so it has to be destroyed first.
    return std::make_unique<TestMediationSdk>(*this);
}
std::unique_ptr<AppOpenSdk> TestAdNetwork::CreateAppOpenSdk() {
    return std::make_unique<TestAppOpenSdk>(*this);
}

}  // namespace aha::services
