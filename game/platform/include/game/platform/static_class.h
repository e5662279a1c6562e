#pragma once
// The game's store page, sharing, the more-games link and platform questions, as static
// functions over the World's services (AppInfo, UrlOpener, ShareSheet, KeyValueStore and the
// main camera). Each may be called at any time on the World's thread and keeps no state of its
// own. A missing service is a log error and a no-op, never a crash.
//
// The store page address is scheme://host + "/store/apps/details?id=" + the application
// identifier; scheme and host are build settings (AppInfo::StoreScheme / StoreHost).

#include <string>
#include <string_view>

namespace aha {
class World;
}

namespace aha::game {

class StaticClass {
public:
    StaticClass() = delete;

    // Settings key of the more-games link (a string, empty when absent).
    static constexpr const char* MORE_GAME = "MoreGame";
    // What follows the store's scheme and host in a product page address.
    static constexpr const char* kStorePagePath = "/store/apps/details?id=";

    // The stored more-games link; empty when absent or without a store.
    static std::string MoreGameLink(World& world);
    // Stores the link as given (written to the store at once); MoreGame() judges it when it opens
    // it.
    static void SetMoreGameLink(World& world, std::string_view link);

    // The platform the World's AppInfo reports (the build's platform when it has none).
    static bool IsAndroid(World& world);
    static bool IsIOS(World& world);
    // True when the main camera's width over height is at least 4/3 and below 1.775 (a tablet
    // held sideways); false without a main camera.
    static bool IsIpad(World& world);
    // The same rule for a given aspect ratio.
    static bool IsIpadAspect(float aspect);

    // The store page address of this application, or empty (with a log error) when AppInfo is
    // missing or lacks the scheme, host or identifier.
    static std::string StorePageUrl(World& world);
    // Opens the store page with the UrlOpener.
    static void RateApp(World& world);
    // Shares the store page address as plain text through the ShareSheet; only on Android,
    // elsewhere it logs that nothing was shared.
    static void ShareApp(World& world);
    // Opens the stored more-games link, or the store page when none is stored. A stored link is
    // outside input: it is opened only when IsOpenableLink accepts it, otherwise the store page
    // is opened instead, with a log warning naming the rejected link.
    static void MoreGame(World& world);

    // A link fit to hand to the system: an http, https or `storeScheme` address ("scheme://"
    // followed by something), case-insensitive scheme, with no spaces or control characters.
    // Refuses file:, javascript:, intent: and other schemes a stored value could smuggle in.
    static bool IsOpenableLink(std::string_view link, std::string_view storeScheme);
};

}  // namespace aha::game
