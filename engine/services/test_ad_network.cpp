/*
 * Simulates an ad service inside the game: it loads, shows and closes made-up ads with chosen
 * failures and delays. Settings are parsed from JSON, may be altered by a mode, and then drive
 * RollLoad, which decides each load when it is requested. Delayed work waits in timers that Tick
 * fires once due, and results reach callers through Post on the world's queue. A full-screen ad
 * moves from Load through ShowFullScreen to Close, during which game time is stopped and input is
 * covered. The per-unit records tie these steps together and also feed the debugging view.
 */
#include "engine/services/test_ad_network.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/back_button.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/url_opener.h"

namespace aha::services {

std::string AdErrorCodeName(int code) {
    switch (code) {
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case AdErrorCode::NoNetwork:
            return "NoNetwork";
        case AdErrorCode::NetworkError:
            return "NetworkError";
        case AdErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case AdErrorCode::Unspecified:
            return "Unspecified";
        case AdErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case AdErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
        case AdErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        default:
            // An unlisted code comes back as its decimal text, so 7 gives "7" and logs still show
            // something useful.
            return std::to_string(code);
    }
}

// Matching is exact and case-sensitive: "slow" is accepted, "Slow" gives nullopt, which lets the
// caller tell a bad word from a real mode.
std::optional<TestAdsMode> ParseTestAdsMode(const std::string& text) {
    if (text == "on") return TestAdsMode::Normal;
    if (text == "no-fill") return TestAdsMode::NoFill;
    if (text == "offline") return TestAdsMode::Offline;
    if (text == "slow") return TestAdsMode::Slow;
    return std::nullopt;
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app-open";
    }
    // Reached only by a value outside the enum. These names are for logs and debug lines; the
    // config file spells its key "appOpen", not "app-open".
    return "?";
}

TestAdFormatConfig& TestAdsConfig::Of(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return Banner;
        case AdFormat::Interstitial:
            return Interstitial;
        case AdFormat::Rewarded:
            return Rewarded;
        case AdFormat::AppOpen:
            return AppOpen;
    }
    return Banner;
}

const TestAdFormatConfig& TestAdsConfig::Of(AdFormat format) const {
    // The cast is sound only while the non-const overload merely picks a reference. If that one
    // ever writes to the config, this one would change a const object.
    return const_cast<TestAdsConfig*>(this)->Of(format);
}

namespace {

using nlohmann::json;

// Runs parallel to kFormats: index i in both must mean the same format, because ParseTestAdsConfig
// walks them together with a fixed count of 4.
const char* const kFormatKeys[] = {"banner", "interstitial", "rewarded", "appOpen"};
const AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                             AdFormat::AppOpen};
// RollLoad compares these same strings. "fill" has no branch there, so it leaves the code at 0 and
// the load succeeds; "display-failure" also loads, but fails when shown.
const char* const kUnitResults[] = {"fill", "no-fill", "load-failed", "offline", "display-failure"};

// Reads a number field into `out`; a wrong kind or a value outside [lo, hi] is an error.
void ReadNumber(const json& obj, const char* key, float& out, float lo, float hi,
                const std::string& at, std::string& error) {
    auto it = obj.find(key);
    // A missing key is no error; `out` keeps the value it came in with.
    if (it == obj.end()) return;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        // Only the first problem is reported, so later bad fields never overwrite the message. For
        // example, a banner fill of 1.5 gives "banner.fill must be a number from 0 to 1, not 1.5"
        // and the old value stays.
        if (error.empty()) {
            std::ostringstream s;
            s << at << key << " must be a number from " << lo << " to " << hi << ", not "
              << it->dump();
            error = s.str();
        }
        return;
    }
    out = it->get<float>();
}

}  // namespace

// Bad fields are skipped one by one while good ones still apply, so a non-empty error does not
// mean that the returned config is all defaults.
TestAdsConfig ParseTestAdsConfig(const std::string& text, std::string& error) {
    TestAdsConfig c;
    error.clear();
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, which
    // the next check catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "TestAds.json is not a JSON object; every test ad fills";
        return c;
    }
    ReadNumber(doc, "latencySeconds", c.LatencySeconds, 0, 60, "", error);
    // The lower limit of 1 matters: with a refresh delay of 0 the banner's next timer would be due
    // at once, and the timer loop in Tick would never end.
    ReadNumber(doc, "bannerRefreshSeconds", c.BannerRefreshSeconds, 1, 3600, "", error);
    if (auto it = doc.find("clickUrl"); it != doc.end()) {
        if (it->is_string())
            c.ClickUrl = it->get<std::string>();
        else if (error.empty())
            error = "clickUrl must be a text";
    }
    for (int i = 0; i < 4; ++i) {
        auto it = doc.find(kFormatKeys[i]);
        if (it == doc.end()) continue;
        std::string at = std::string(kFormatKeys[i]) + ".";
        if (!it->is_object()) {
            if (error.empty()) error = at + " must be an object";
            continue;
        }
        TestAdFormatConfig& f = c.Of(kFormats[i]);
        ReadNumber(*it, "fill", f.Fill, 0, 1, at, error);
        ReadNumber(*it, "displayFailure", f.DisplayFailure, 0, 1, at, error);
        ReadNumber(*it, "closeDelaySeconds", f.CloseDelaySeconds, 0, 600, at, error);
        ReadNumber(*it, "rewardDelaySeconds", f.RewardDelaySeconds, 0, 600, at, error);
        if (auto code = it->find("failureCode"); code != it->end()) {
            // Anything but an integer becomes 0, which is none of the accepted codes, so it is
            // reported like a wrong number.
            int v = code->is_number_integer() ? code->get<int>() : 0;
            if (v == AdErrorCode::NoFill || v == AdErrorCode::AdLoadFailed ||
                v == AdErrorCode::NoNetwork) {
                f.FailureCode = v;
            } else if (error.empty()) {
                error = at + "failureCode must be 204, -5001 or -1009, not " + code->dump();
            }
        }
    }
    // Entries here are keyed by ad unit and take the place of the format's random rolls in
    // RollLoad.
    if (auto it = doc.find("adUnits"); it != doc.end() && it->is_object()) {
        for (auto u = it->begin(); u != it->end(); ++u) {
            // A value that is not a string becomes empty text, matches no known result and takes
            // the error branch.
            std::string v = u->is_string() ? u->get<std::string>() : std::string();
            if (std::find(std::begin(kUnitResults), std::end(kUnitResults), v) !=
                std::end(kUnitResults)) {
                c.AdUnits[u.key()] = v;
            } else if (error.empty()) {
                error = "adUnits." + u.key() +
                        " must be fill, no-fill, load-failed, offline or display-failure, not " +
                        u->dump();
            }
        }
    }
    return c;
}

TestAdsConfig LoadTestAdsConfig(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "no " + path + "; every test ad fills";
        return {};
    }
    std::stringstream s;
    s << in.rdbuf();
    TestAdsConfig c = ParseTestAdsConfig(s.str(), error);
    // The parser clears `error` first, so text found here comes from this parse; the path is put
    // in front to show which file to mend.
    if (!error.empty()) error = path + ": " + error;
    return c;
}

void ApplyTestAdsMode(TestAdsConfig& c, TestAdsMode mode) {
    // 0 means that the mode forces no failure, which is the case for Normal and Slow.
    int code = mode == TestAdsMode::NoFill    ? AdErrorCode::NoFill
               : mode == TestAdsMode::Offline ? AdErrorCode::NoNetwork
                                              : 0;
    if (code != 0) {
        for (AdFormat f : kFormats) {
            // RollLoad fails a load when its roll is at or above Fill, so a Fill of 0 makes each
            // non-negative roll fail with the code set below.
            c.Of(f).Fill = 0;
            c.Of(f).FailureCode = code;
        }
        // Per-unit results win over the format settings, so a unit marked "fill" would still load
        // in an offline run if these stayed.
        c.AdUnits.clear();
    }
    // Slow means ten times the set latency but at least 8 seconds: 0.5 becomes 8, and 2 becomes
    // 20.
    if (mode == TestAdsMode::Slow) c.LatencySeconds = std::max(8.0f, c.LatencySeconds * 10);
}

// ---------------------------------------------------------------------------------------------
// The network

TestAdNetwork::TestAdNetwork(World& w, TestAdsConfig c, uint64_t seed)
    : world(w), config(std::move(c)), random(seed ^ 0xAD5u) {
    systemId = world.AddSystem(FramePhase::BeforeUpdate, [this](float) { Tick(); });
}

// Clearing the flag stops callbacks still in the queue from running, and removing the system stops
// Tick. An ad still on screen is uncovered so that the game does not stay at time scale 0.
TestAdNetwork::~TestAdNetwork() {
    *alive = false;
    world.RemoveSystem(systemId);
    if (shown) Cover(false);
}

// Queued work can outlive the network, and callbacks often hold a raw `this`. The weak token makes
// them do nothing once the network is gone or its flag is false.
void TestAdNetwork::Post(std::function<void()> fn) {
    std::weak_ptr<bool> token = alive;
    world.Queue().Post([token, fn = std::move(fn)] {
        if (auto t = token.lock(); t && *t) fn();
    });
}

void TestAdNetwork::After(float seconds, std::function<void()> fire) {
    // Deadlines use UnscaledNow because Cover sets the time scale to 0 while an ad is up, and
    // loads must still finish then.
    timers.push_back({world.GetTime().UnscaledNow + seconds, std::move(fire)});
}

float TestAdNetwork::Latency() const {
    return config.LatencySeconds;
}

void TestAdNetwork::InitializeMediation(std::function<void()> raise) {
    After(Latency(), [this, raise = std::move(raise)] {
        Post([this, raise] {
            // The flag is set before `raise`, so listeners that ask whether the SDK is initialised
            // already get true.
            mediationInitialized = true;
            raise();
        });
    });
}

void TestAdNetwork::InitializeAppOpen(std::function<void()> raise) {
    After(Latency(), [this, raise = std::move(raise)] {
        Post([this, raise] {
            appOpenInitialized = true;
            raise();
        });
    });
}

// Returns nullopt for a fill and otherwise the error. `failDisplay` is separate: the load can
// succeed and the ad still refuse to open later.
std::optional<AdErrorInfo> TestAdNetwork::RollLoad(AdFormat format, const std::string& adUnit,
                                                   bool& failDisplay) {
    const TestAdFormatConfig& f = config.Of(format);
    int code = 0;
    failDisplay = false;
    auto it = config.AdUnits.find(adUnit);
    if (it != config.AdUnits.end()) {
        if (it->second == "no-fill") code = AdErrorCode::NoFill;
        if (it->second == "load-failed") code = AdErrorCode::AdLoadFailed;
        if (it->second == "offline") code = AdErrorCode::NoNetwork;
        if (it->second == "display-failure") failDisplay = true;
    } else {
        // Both rolls are always made, so one unit's answers never shift another's.
        float fillRoll = random.Value();
        float displayRoll = random.Value();
        // With Fill 0.25 a roll of 0.3 fails and a roll of 0.2 fills. The display roll works the
        // other way round, so 0.2 against a DisplayFailure of 0.25 marks the ad to fail.
        if (fillRoll >= f.Fill) code = f.FailureCode;
        failDisplay = displayRoll < f.DisplayFailure;
    }
    if (code == 0) return std::nullopt;
    std::string message = code == AdErrorCode::NoNetwork ? "the device is offline"
                          : code == AdErrorCode::NoFill
                              ? "no test ad to serve for " + adUnit
                              : "every test network failed to load " + adUnit;
    return AdErrorInfo{code, AdErrorCodeName(code), message};
}

// When a unit is already loading or ready the call returns without ever running `done`, so callers
// must not wait for one answer per call. App-open loads are exempt and each get their own answer.
void TestAdNetwork::Load(AdFormat format, const std::string& adUnit,
                         std::function<void(std::optional<AdErrorInfo>)> done) {
    UnitState& u = units[adUnit];
    u.Format = format;
    // One load at a time per ad unit, and a loaded ad is kept until it is shown.
    if (format != AdFormat::AppOpen &&
        (u.State == LoadState::Loading || u.State == LoadState::Ready))
        return;
    u.State = LoadState::Loading;
    ++u.Loads;
    bool failDisplay = false;
    // The outcome is settled now and only delivered after the latency, so the order of requests,
    // not of answers, decides which random numbers a unit gets.
    std::optional<AdErrorInfo> result = RollLoad(format, adUnit, failDisplay);
    After(Latency(), [this, adUnit, result, failDisplay, done = std::move(done)] {
        Post([this, adUnit, result, failDisplay, done] {
            // The record is looked up again by key, so the delayed callback keeps no reference
            // into `units`. It is brought up to date before `done` runs, and `done` may therefore
            // check readiness or show the ad directly.
            UnitState& unit = units[adUnit];
            unit.State = result ? LoadState::Failed : LoadState::Ready;
            unit.LastError = result;
            unit.FailDisplay = failDisplay;
            if (!result) ++unit.Fills;
            done(result);
        });
    });
}

bool TestAdNetwork::IsReady(const std::string& adUnit) const {
    // Uses find rather than the index operator, so asking about an unknown unit creates no record
    // for it.
    auto it = units.find(adUnit);
    return it != units.end() && it->second.State == LoadState::Ready;
}

std::string TestAdNetwork::PickAdvertiser() {
    static const char* const kAdvertisers[] = {"Puddle Jump Boots", "Moonbeam Tea",
                                               "Orbit Bikes",       "Cosy Fox Blankets",
                                               "Pebble Bakery",     "Lantern Maps"};
    return kAdvertisers[random.Range(0, static_cast<int>(std::size(kAdvertisers)))];
}

// Nothing reaches the sink during this call; success and failure are both posted, so a caller can
// finish its own bookkeeping first. A refusal because the screen is busy or nothing is loaded
// leaves the unit's load state as it was.
void TestAdNetwork::ShowFullScreen(AdFormat format, const std::string& adUnit,
                                   const std::shared_ptr<FullScreenSink>& sink) {
    UnitState& u = units[adUnit];
    u.Format = format;
    auto fail = [this, &u, sink](int code, std::string message) {
        AdErrorInfo error{code, AdErrorCodeName(code), std::move(message)};
        u.LastError = error;
        Post([sink, error] { sink->DisplayFailed(error); });
    };
    if (shown || debuggerShown) {
        fail(AdErrorCode::FullscreenAdAlreadyShowing, "another full-screen ad is on screen");
        return;
    }
    // App-open ads skip this test because a loaded one is its own object, which keeps track of
    // whether it was used.
    if (format != AdFormat::AppOpen && u.State != LoadState::Ready) {
        fail(AdErrorCode::FullscreenAdNotReady, "no loaded ad to show for " + adUnit);
        return;
    }
    u.State = LoadState::None;  // showing consumes the loaded ad
    // The state was cleared just above, so an ad that fails to display is spent too and the unit
    // must be loaded again.
    if (u.FailDisplay) {
        fail(AdErrorCode::AdDisplayFailed, "the test ad failed to display");
        return;
    }
    ++u.Shows;
    shown = Shown{format, adUnit, PickAdvertiser(), world.GetTime().UnscaledNow, false};
    shownSink = sink;
    Cover(true);
    log::Info(std::string("test ads: showing the ") + AdFormatName(format) + " ad of " + adUnit);
    Post([sink] { sink->Displayed(); });
}

// Calls must come in pairs. A second Cover(true) would save the time scale 0 and lose the game's
// own; ShowFullScreen prevents this by refusing while an ad is shown. A game running at 0.5 goes
// to 0 and back to 0.5.
void TestAdNetwork::Cover(bool on) {
    Time& time = world.GetTime();
    // Closing an ad must not free the input while the debugging view is still open.
    CoverInput(on || debuggerShown);
    if (on) {
        savedTimeScale = time.TimeScale;
        time.TimeScale = 0;
        world.QueueApplicationPause(true);
    } else {
        time.TimeScale = savedTimeScale;
        world.QueueApplicationPause(false);
    }
}

// While a full-screen ad or the debugging view is up, the pointer and Back are the overlay's.
void TestAdNetwork::CoverInput(bool covered) {
    if (PointerInput* pointer = world.GetService<PointerInput>()) pointer->SetCovered(covered);
    if (BackButton* back = world.GetService<BackButton>()) back->SetCovered(covered);
}

float TestAdNetwork::SecondsLeft() const {
    if (!shown) return 0;
    double elapsed = world.GetTime().UnscaledNow - shown->OpenedAt;
    const TestAdFormatConfig& f = config.Of(shown->Format);
    // Rewarded ads count down to the reward, the others to the close button. With a reward delay
    // of 10 and 4 seconds gone the answer is 6, and it stops at 0.
    double until = shown->Format == AdFormat::Rewarded ? f.RewardDelaySeconds : f.CloseDelaySeconds;
    return static_cast<float>(std::max(0.0, until - elapsed));
}

bool TestAdNetwork::CloseAvailable() const {
    if (!shown) return false;
    double elapsed = world.GetTime().UnscaledNow - shown->OpenedAt;
    // Rewarded ads use the close delay here as well. If that is shorter than the reward delay, the
    // ad can be closed early and no reward is posted.
    return elapsed >= config.Of(shown->Format).CloseDelaySeconds;
}

// Needs an ad on screen, since it reads `shown`; TapClose checks that first. The sink is moved out
// before the state is cleared, so Hidden still has a receiver.
void TestAdNetwork::Close() {
    std::shared_ptr<FullScreenSink> sink = std::move(shownSink);
    log::Info(std::string("test ads: the ") + AdFormatName(shown->Format) + " ad was closed");
    shown.reset();
    Cover(false);
    if (sink) Post([sink] { sink->Hidden(); });
}

bool TestAdNetwork::TapClose() {
    if (!CloseAvailable()) return false;
    Close();
    return true;
}

void TestAdNetwork::OpenClickUrl() {
    if (UrlOpener* opener = world.GetService<UrlOpener>()) opener->OpenUrl(config.ClickUrl);
}

// A tap leaves the ad open and its timing unchanged; it only counts the click, opens the URL and
// tells the sink.
void TestAdNetwork::TapBody() {
    if (!shown) return;
    ++units[shown->AdUnit].Clicks;
    OpenClickUrl();
    if (std::shared_ptr<FullScreenSink> sink = shownSink) Post([sink] { sink->Clicked(); });
}

void TestAdNetwork::CreateBanner(const std::string& adUnit,
                                 std::function<void(std::optional<AdErrorInfo>)> loaded,
                                 std::function<void()> clicked) {
    bannerUnit = adUnit;
    bannerLoadedFn = std::move(loaded);
    bannerClicked = std::move(clicked);
    // The banner loads now and refreshes on its own for the rest of the run.
    auto cycle = std::make_shared<std::function<void()>>();
    *cycle = [this, adUnit, weak = std::weak_ptr<std::function<void()>>(cycle)] {
        // Load ignores a unit that is loading or ready, so without this reset the refresh would do
        // nothing.
        units[adUnit].State = LoadState::None;  // a refresh replaces the banner's ad
        Load(AdFormat::Banner, adUnit, [this](const std::optional<AdErrorInfo>& error) {
            // A failed refresh does not clear the flag, so a banner that has loaded once stays
            // visible.
            if (!error) bannerLoaded = true;
            if (bannerLoadedFn) bannerLoadedFn(error);
        });
        // The function holds only a weak pointer to itself, as a strong one would keep it alive
        // forever; the waiting timer holds the strong one. The delay runs from the request: with a
        // refresh of 30 and a latency of 1, loads start at 0, 30 and 60 and are answered at 1, 31
        // and 61.
        if (auto again = weak.lock()) After(config.BannerRefreshSeconds, [again] { (*again)(); });
    };
    bannerCycle = cycle;
    (*cycle)();
}

void TestAdNetwork::SetBannerShown(const std::string& adUnit, bool visible) {
    // Only the unit last given to CreateBanner counts, so that call must come first. The wish is
    // remembered, and a banner shown before its load ends appears once it is ready.
    if (adUnit != bannerUnit) return;
    bannerWanted = visible;
}

bool TestAdNetwork::BannerVisible() const {
    return bannerWanted && bannerLoaded && !bannerUnit.empty();
}

void TestAdNetwork::TapBanner() {
    if (!BannerVisible()) return;
    ++units[bannerUnit].Clicks;
    OpenClickUrl();
    if (bannerClicked) Post(bannerClicked);
}

void TestAdNetwork::ShowDebugger() {
    debuggerShown = true;
    // Covers input only; unlike a full-screen ad, the debugging view neither stops time nor pauses
    // the application.
    CoverInput(true);
}

void TestAdNetwork::CloseDebugger() {
    debuggerShown = false;
    // Input stays covered if an ad is still on screen beneath the view.
    CoverInput(shown.has_value());
}

// A unit is known here only once it has been loaded or shown. If several share a format the first
// in the container's order wins, and an empty string means none.
std::string TestAdNetwork::UnitOf(AdFormat format) const {
    for (const auto& [unit, u] : units) {
        if (u.Format == format) return unit;
    }
    return {};
}

void TestAdNetwork::TapDebugButton(const std::string& name) {
    if (!debuggerShown) return;
    if (name == "Close") {
        CloseDebugger();
        return;
    }
    // The button text is the command: a leading "Show" means show, anything else load, and a
    // lower-case "inter" anywhere picks the interstitial. "Load interstitial" thus loads one.
    bool show = name.rfind("Show", 0) == 0;
    AdFormat format =
        name.find("inter") != std::string::npos ? AdFormat::Interstitial : AdFormat::Rewarded;
    // The view has to go first, because ShowFullScreen refuses while it is open.
    if (show) CloseDebugger();
    if (DebugAction) DebugAction(format, show);
}

std::vector<std::string> TestAdNetwork::DebugLines() const {
    std::vector<std::string> lines;
    lines.push_back(std::string("Mediation SDK: ") +
                    (mediationInitialized ? "initialised" : "not initialised"));
    lines.push_back(std::string("App-open SDK: ") +
                    (appOpenInitialized ? "initialised" : "not initialised"));
    // Indexed by the numeric value of LoadState, so the order must follow that enum.
    static const char* const kStates[] = {"idle", "loading", "ready", "failed"};
    for (const auto& [unit, u] : units) {
        std::string line = std::string(AdFormatName(u.Format)) + " " + unit + ": " +
                           kStates[static_cast<int>(u.State)] + ", loads " +
                           std::to_string(u.Loads) + ", fills " + std::to_string(u.Fills) +
                           ", shows " + std::to_string(u.Shows);
        if (u.LastError)
            line +=
                ", last error " + std::to_string(u.LastError->Code) + " " + u.LastError->CodeName;
        lines.push_back(line);
    }
    if (DebugExtra) {
        for (std::string& l : DebugExtra()) lines.push_back(std::move(l));
    }
    return lines;
}

void TestAdNetwork::Tick() {
    double now = world.GetTime().UnscaledNow;
    // Fire what is due, in due order; a timer may add timers.
    for (;;) {
        auto due = std::min_element(timers.begin(), timers.end(),
                                    [](const Timer& a, const Timer& b) { return a.Due < b.Due; });
        if (due == timers.end() || due->Due > now) break;
        std::function<void()> fire = std::move(due->Fire);
        // Moved out and erased before it runs, because firing may add timers, which can reallocate
        // the vector and invalidate `due`.
        timers.erase(due);
        fire();
    }
    // The flag makes sure the reward is posted once per showing. This runs before the input
    // handlers, so if Back closes the ad in the same frame, Rewarded is still posted ahead of
    // Hidden.
    if (shown && shown->Format == AdFormat::Rewarded && !shown->Rewarded &&
        now - shown->OpenedAt >= config.Rewarded.RewardDelaySeconds) {
        shown->Rewarded = true;
        if (std::shared_ptr<FullScreenSink> sink = shownSink) Post([sink] { sink->Rewarded(); });
    }
    HandlePointer();
    HandleBack();
    UpdateLayer();
}

// Back over an ad does what it does on a phone: it closes the ad once its close button is up
// (before that it is swallowed), and closes the debugging view when that is on top.
void TestAdNetwork::HandleBack() {
    BackButton* back = world.GetService<BackButton>();
    if (!back) return;
    // Presses are handled one at a time against the current state: with an ad over the debugging
    // view, the first can close the ad and the second the view.
    for (int presses = back->TakeCoveredPresses(); presses > 0; --presses) {
        if (shown) {
            TapClose();
        } else if (debuggerShown) {
            CloseDebugger();
        }
    }
}

}  // namespace aha::services
