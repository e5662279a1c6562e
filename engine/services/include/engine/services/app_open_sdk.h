#pragma once
// The app-open ad SDK as the game sees it: initialise with a completion handler, load an ad for an
// ad unit (portrait) with a request and a completion that receives the ad or an error, then attach
// to the loaded ad's five events and show it. The embedded provider is TestAdNetwork; a phone
// build puts the platform's app-open SDK behind these classes (docs/ads.md).
//
// Contract for providers: every completion and event runs on the main thread on a later frame,
// never inside the call that caused it (a platform that calls back on its own threads posts to
// the World's MainThreadQueue). A loaded ad can be shown once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/ad_event.h"

namespace aha::services {

struct InitializationStatus {
    bool Ready = true;
};

// An error of a load or a presentation.
struct AdError {
    int Code = 0;
    std::string Message;
    const std::string& GetMessage() const { return Message; }
};

// What an ad earned: Value in micros of the currency (1,000,000 = one unit).
struct AdValue {
    std::string CurrencyCode;
    int64_t Value = 0;
    int Precision = 0;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

enum class ScreenOrientation { Portrait, Landscape };

// A request with no options today (keywords, extras and the like would go here).
struct AdRequest {};

class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;

    AdEvent<> OnAdDidDismissFullScreenContent;
    AdEvent<const AdError&> OnAdFailedToPresentFullScreenContent;
    AdEvent<> OnAdDidPresentFullScreenContent;
    AdEvent<> OnAdDidRecordImpression;
    AdEvent<const AdValue&> OnPaidEvent;

    virtual const std::string& AdUnitId() const = 0;
    virtual void Show() = 0;
};

class AppOpenSdk {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error)>;

    virtual ~AppOpenSdk() = default;
    virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;
    // Exactly one of `ad` and `error` is set when `done` runs.
    virtual void Load(const std::string& adUnitId, ScreenOrientation orientation,
                      const AdRequest& request, LoadCallback done) = 0;
};

}  // namespace aha::services
