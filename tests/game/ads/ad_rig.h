#pragma once
// An ad manager in a World of its own, over two scripted SDKs: the test raises each SDK event
// itself, in the order and frame it wants, and reads what the manager asked of the SDKs, what it
// stored and which analytics and attribution events it sent.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/services/analytics.h"
#include "engine/services/app_open_sdk.h"
#include "engine/services/mediation_sdk.h"
#include "game/ads/ad_manager.h"
#include "game/flow/remote_config_manager.h"

namespace aha::game::testing {

struct ScriptedMediation final : services::MediationSdk {
    std::string Key;
    int Initializations = 0;
    // Units with an ad waiting. A test adds to it through the rig, and showing an ad removes its
    // unit.
    std::set<std::string> Ready;
    // Interstitial and rewarded loads share this map, so the two formats need different unit
    // names. They are kept out of Calls so that exact comparisons of that list need not mention
    // loads.
    std::map<std::string, int> Loads;
    std::vector<std::string> Calls;  // "show inter X", "show banner X", ...
    void SetSdkKey(const std::string& k) override { Key = k; }
    void InitializeSdk(const std::vector<std::string>&) override { ++Initializations; }
    // Turns true as soon as InitializeSdk is called, which is before a test raises the initialised
    // event. The two moments can be told apart this way.
    bool IsInitialized() const override { return Initializations > 0; }
    void CreateBanner(const std::string& u, services::BannerPosition) override {
        Calls.push_back("create banner " + u);
    }
    // Not recorded, so a change of colour does not disturb comparisons of Calls.
    void SetBannerBackgroundColor(const std::string&, Color) override {}
    void ShowBanner(const std::string& u) override { Calls.push_back("show banner " + u); }
    void HideBanner(const std::string& u) override { Calls.push_back("hide banner " + u); }
    bool IsInterstitialReady(const std::string& u) const override { return Ready.count(u) > 0; }
    // Asking for a load does not make an ad ready. The test decides when, and whether, it arrives.
    void LoadInterstitial(const std::string& u) override { ++Loads[u]; }
    void ShowInterstitial(const std::string& u, const std::string&, const std::string&) override {
        // An ad can be shown once. The next show needs another loaded ad.
        Ready.erase(u);
        Calls.push_back("show inter " + u);
    }
    bool IsRewardedAdReady(const std::string& u) const override { return Ready.count(u) > 0; }
    void LoadRewardedAd(const std::string& u) override { ++Loads[u]; }
    void ShowRewardedAd(const std::string& u, const std::string&, const std::string&) override {
        Ready.erase(u);
        Calls.push_back("show rewarded " + u);
    }
    void ShowMediationDebugger() override { Calls.push_back("debugger"); }
    // Counts calls equal to the whole text, so "show inter" would not match "show inter inter".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : Calls) n += c == call;
        return n;
    }
};

// Show counts and does nothing else. The presented and dismissed events are raised by the test on
// the ad that Finish returned.
struct ScriptedAppOpenAd final : services::AppOpenAd {
    std::string Unit;
    int Shows = 0;
    const std::string& AdUnitId() const override { return Unit; }
    void Show() override { ++Shows; }
};

struct ScriptedAppOpen final : services::AppOpenSdk {
    // Empty until Initialize is called. A test calls it to report that the SDK is ready.
    std::function<void(const services::InitializationStatus&)> Init;
    struct Pending {
        std::string Unit;
        LoadCallback Done;
    };
    // Requests not yet answered, oldest first. Finish takes them from the front.
    std::vector<Pending> LoadsAsked;
    void Initialize(std::function<void(const services::InitializationStatus&)> done) override {
        Init = std::move(done);
    }
    void Load(const std::string& unit, services::ScreenOrientation, const services::AdRequest&,
              LoadCallback done) override {
        LoadsAsked.push_back({unit, std::move(done)});
    }
    // Completes the oldest open load; returns the ad when it fills.
    std::shared_ptr<ScriptedAppOpenAd> Finish(bool fill) {
        // The request is moved out and erased before its callback runs, because the callback may
        // ask for the next tier at once and so add to this vector. The list must not be empty
        // here, since front has no element to return then.
        Pending p = std::move(LoadsAsked.front());
        LoadsAsked.erase(LoadsAsked.begin());
        if (!fill) {
            // A failure passes no ad and an error, and a success passes an ad and no error.
            p.Done(nullptr, services::AdError{204, "No fill"});
            return nullptr;
        }
        auto ad = std::make_shared<ScriptedAppOpenAd>();
        ad->Unit = p.Unit;
        // The ad is shared with the callback's receiver, so the test can keep it and raise events
        // on it later.
        p.Done(ad, std::nullopt);
        return ad;
    }
};

// One object takes both kinds of event, so Lines holds them in the order sent. The first word of a
// line tells which service it came through.
struct RecordedAnalytics final : services::Analytics, services::Attribution {
    std::vector<std::string> Lines;  // "analytics name k=v k=v" / "attribution name k=v"
    void LogEvent(const std::string& n) override { Lines.push_back("analytics " + n); }
    void LogEvent(const std::string& n, const std::string& p, const std::string& v) override {
        Lines.push_back("analytics " + n + " " + p + "=" + v);
    }
    void LogEvent(const std::string& n, const std::string& p, int64_t v) override {
        Lines.push_back("analytics " + n + " " + p + "=" + std::to_string(v));
    }
    void LogEvent(const std::string& n,
                  const std::vector<services::AnalyticsParameter>& ps) override {
        std::string line = "analytics " + n;
        // Parameters keep the order in which they were sent. Each value must hold a string, since
        // std::get throws for another type.
        for (const auto& p : ps) line += " " + p.Name + "=" + std::get<std::string>(p.Value);
        Lines.push_back(line);
    }
    void SendEvent(const std::string& n, const std::map<std::string, std::string>& vs) override {
        std::string line = "attribution " + n;
        // A std::map is walked in key order, so the line does not depend on the order in which the
        // values were added.
        for (const auto& [k, v] : vs) line.append(" ").append(k).append("=").append(v);
        Lines.push_back(line);
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines) n += l == line;
        return n;
    }
};

// Forwards to the recorder the rig keeps, so the World can own its own service objects.
struct AnalyticsView final : services::Analytics {
    // Not owned. The recorder has to outlive the World that holds this object.
    RecordedAnalytics* R;
    explicit AnalyticsView(RecordedAnalytics* r) : R(r) {}
    void LogEvent(const std::string& n) override { R->LogEvent(n); }
    void LogEvent(const std::string& n, const std::string& p, const std::string& v) override {
        R->LogEvent(n, p, v);
    }
    void LogEvent(const std::string& n, const std::string& p, int64_t v) override {
        R->LogEvent(n, p, v);
    }
    void LogEvent(const std::string& n,
                  const std::vector<services::AnalyticsParameter>& ps) override {
        R->LogEvent(n, ps);
    }
};
// A separate class because the World takes ownership of each service it is given, and one recorder
// could not be owned twice.
struct AttributionView final : services::Attribution {
    RecordedAnalytics* R;
    explicit AttributionView(RecordedAnalytics* r) : R(r) {}
    void SendEvent(const std::string& n, const std::map<std::string, std::string>& vs) override {
        R->SendEvent(n, vs);
    }
};

// The unit names are short words that the scripted SDKs put into their records. The rig's event
// helpers use the same "inter" and "rewarded", so a change here has to be made there too.
inline AdsSetting TestSetting() {
    AdsSetting s;
    s.IsUseMediation = true;
    s.SDK_KEY_MEDIATION = "key";
    s.BANNER_ID_MEDIATION = "banner";
    s.FULL_ID_MEDIATION = "inter";
    s.REWARD_ID_MEDIATION = "rewarded";
    s.ID_TIER_1 = "aoa1";
    s.ID_TIER_2 = "aoa2";
    s.ID_TIER_3 = "aoa3";
    s.IsShowBanner = true;
    s.IsBannerInStart = true;
    s.TimeBetweenRefocusShow = 5;
    s.IsRefocusShowAds = true;
    return s;
}

struct AdRigOptions {
    AdsSetting Setting = TestSetting();
    bool AutoLoadFull = true;
    // True means that the first-open show counts as done, so a loaded app-open ad is not shown by
    // itself.
    bool ShowFirstOpen = true;  // most tests keep app-open ads out of the way
    float CappingTime = 45;
    std::map<std::string, int> StoredInts = {};
    std::map<std::string, std::string> StoredTexts = {};
};

class AdRig {
public:
    // Services and stored values come first, then the remote configuration, then the manager, so
    // that each finds what it reads already in place. The World is stepped once at the end.
    explicit AdRig(const AdRigOptions& o = {}) {
        world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
        for (const auto& [k, v] : o.StoredInts) Store().SetInt(k, v);
        for (const auto& [k, v] : o.StoredTexts) Store().SetString(k, v);
        world.SetService<services::Analytics>(std::make_unique<AnalyticsView>(&Events));
        world.SetService<services::Attribution>(std::make_unique<AttributionView>(&Events));
        auto sdk = std::make_unique<ScriptedMediation>();
        // The plain pointer is taken before ownership moves to the World, as the unique_ptr is
        // empty after that.
        Sdk = sdk.get();
        world.SetService<services::MediationSdk>(std::move(sdk));
        auto appOpen = std::make_unique<ScriptedAppOpen>();
        AppOpen = appOpen.get();
        world.SetService<services::AppOpenSdk>(std::move(appOpen));
        // The clock reads Now each time it is asked, so a test moves wall time by changing that
        // field. The function holds this, so the rig must stay at its address.
        world.SetService(std::make_unique<AdWallClock>(AdWallClock{[this] { return Now; }}));
        // Set before the manager is created, because its start-up return reads and records this
        // time.
        Now = std::chrono::system_clock::now();

        auto remote = world.CreateDetached("RemoteConfig");
        remote->AddComponent<RemoteConfigManager>().fullCappingTime = o.CappingTime;
        world.Attach(std::move(remote));
        auto ads = world.CreateDetached("Ads");
        // The object is still detached, so the fields below are set before attaching it can run
        // any of the manager's code.
        AdManager& m = ads->AddComponent<AdManager>();
        m.androidSetting = o.Setting;
        m.isAutoLoadFull = o.AutoLoadFull;
        m.showFirstOpen = o.ShowFirstOpen;
        world.Attach(std::move(ads));
        Frame();  // start hooks
    }

    // The mediation SDK reports that it is initialised.
    void InitMediation() { Sdk->OnSdkInitializedEvent.Raise(services::SdkConfiguration{}); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    // Rounded, not cut off, so 0.5 seconds gives 30 frames even if the product comes out slightly
    // below 30.
    void Seconds(float s) { Frame(static_cast<int>(std::lround(s * 60))); }

    // Goes through the static instance, so it must not be called when no manager is alive.
    AdManager& Ads() { return *AdManager::Ins(); }
    KeyValueStore& Store() { return *world.GetService<KeyValueStore>(); }
    World& GetWorld() { return world; }

    // ---- SDK events ----
    void LoadedFull() {
        // Marked ready before the event is raised, so a handler that asks for readiness gets the
        // same answer as the event.
        Sdk->Ready.insert("inter");
        Sdk->Interstitial.OnAdLoadedEvent.Raise("inter", {});
    }
    void FailFull(int code) {
        Sdk->Interstitial.OnAdLoadFailedEvent.Raise("inter",
                                                    {code, services::AdErrorCodeName(code), "x"});
    }
    void HiddenFull() { Sdk->Interstitial.OnAdHiddenEvent.Raise("inter", {}); }
    void LoadedRewarded() {
        Sdk->Ready.insert("rewarded");
        Sdk->Rewarded.OnAdLoadedEvent.Raise("rewarded", {});
    }
    void FailRewarded(int code) {
        Sdk->Rewarded.OnAdLoadFailedEvent.Raise("rewarded",
                                                {code, services::AdErrorCodeName(code), "x"});
    }
    void Reward() { Sdk->Rewarded.OnAdReceivedRewardEvent.Raise("rewarded", {"hint", 1}, {}); }
    void HiddenRewarded() { Sdk->Rewarded.OnAdHiddenEvent.Raise("rewarded", {}); }
    void Pause(bool paused) {
        // The change is only queued here and needs the frame below to be delivered, so each Pause
        // also advances game time by one frame.
        world.QueueApplicationPause(paused);
        Frame();
    }

    LogCapture Log;
    // Declared before the World and so destroyed after it, which keeps the pointers in the
    // forwarding objects valid.
    RecordedAnalytics Events;
    ScriptedMediation* Sdk = nullptr;
    ScriptedAppOpen* AppOpen = nullptr;
    // Wall time, separate from game time: stepping frames does not move it.
    WallTime Now;

private:
    // The last member, so it is destroyed first, while the recorder and the clock value that its
    // services point to still exist.
    World world;
};

}  // namespace aha::game::testing
