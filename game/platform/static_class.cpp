/*
 * Answers platform questions and opens or shares links through services looked up in the World on
 * each call. StorePageUrl builds the address that RateApp opens and ShareApp shares. MoreGame
 * prefers the stored link, checks it with IsOpenableLink and falls back to RateApp when it is
 * empty or refused. Opening ends in OpenUrl, which logs and gives up when the address or the
 * UrlOpener is missing.
 */
#include "game/platform/static_class.h"

#include <cctype>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/url_opener.h"

namespace aha::game {
namespace {

RuntimePlatform PlatformOf(World& world) {
    if (const AppInfo* info = world.GetService<AppInfo>()) return info->Platform;
    return BuildPlatform();
}

// Whole-string comparison: differing lengths fail first, which also keeps b[i] in range in the
// loop. "HTTP" equals "http", but "https" does not.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above
        // 0x7F may be negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void OpenUrl(World& world, const std::string& url, const char* caller) {
    // StorePageUrl has already logged why the address is empty; this line adds which action failed
    // because of it.
    if (url.empty()) {
        log::Error(std::string(caller) + ": no store page address; nothing opened");
        return;
    }
    UrlOpener* opener = world.GetService<UrlOpener>();
    if (!opener) {
        log::Error(std::string(caller) + ": no UrlOpener service; " + url + " not opened");
        return;
    }
    opener->OpenUrl(url);
}

}  // namespace

std::string StaticClass::MoreGameLink(World& world) {
    KeyValueStore* store = world.GetService<KeyValueStore>();
    if (!store) {
        log::Error("MoreGameLink: no KeyValueStore service; reading as empty");
        // Callers can't tell a missing store from a missing link, as both read as empty.
        return {};
    }
    return store->GetString(MORE_GAME, "");
}

void StaticClass::SetMoreGameLink(World& world, std::string_view link) {
    KeyValueStore* store = world.GetService<KeyValueStore>();
    if (!store) {
        log::Error("MoreGameLink: no KeyValueStore service; the link is not stored");
        return;
    }
    store->SetString(MORE_GAME, link);
}

bool StaticClass::IsAndroid(World& world) {
    return PlatformOf(world) == RuntimePlatform::Android;
}

bool StaticClass::IsIOS(World& world) {
    return PlatformOf(world) == RuntimePlatform::IOS;
}

// The lower bound is included and the upper one is not: 2048 by 1536 gives 1.333 and passes, 1920
// by 1080 gives about 1.778 and fails, and a portrait 3:4 gives 0.75 and fails.
bool StaticClass::IsIpadAspect(float aspect) {
    // Single precision on purpose: exactly 4:3 (1.3333334f) must count as a tablet.
    return aspect >= 4.0f / 3.0f && aspect < 1.775f;
}

bool StaticClass::IsIpad(World& world) {
    Camera* camera = Camera::Main(world);
    if (!camera) {
        log::Warning("IsIpad: no main camera; answering false");
        return false;
    }
    Vec2 size = camera->PixelSize();
    // Keeps the division below from running on a zero height.
    if (size.y <= 0) return false;
    return IsIpadAspect(size.x / size.y);
}

std::string StaticClass::StorePageUrl(World& world) {
    const AppInfo* info = world.GetService<AppInfo>();
    if (!info) {
        log::Error("store page: no AppInfo service; no address");
        return {};
    }
    // All three parts are required, since an address lacking one of them would still be a
    // non-empty string and pass the empty checks in OpenUrl and ShareApp.
    if (info->StoreScheme.empty() || info->StoreHost.empty() || info->Identifier.empty()) {
        log::Error(
            "store page: the build's store scheme, store host or application identifier "
            "is empty (scheme '" +
            info->StoreScheme + "', host '" + info->StoreHost + "', id '" + info->Identifier +
            "'); no address");
        return {};
    }
    return info->StoreScheme + "://" + info->StoreHost + kStorePagePath + info->Identifier;
}

void StaticClass::RateApp(World& world) {
    OpenUrl(world, StorePageUrl(world), "RateApp");
}

void StaticClass::ShareApp(World& world) {
    if (!IsAndroid(world)) {
        log::Info("ShareApp: the share sheet is Android's; nothing shared on " +
                  std::string(PlatformName(PlatformOf(world))));
        return;
    }
    std::string url = StorePageUrl(world);
    if (url.empty()) {
        log::Error("ShareApp: no store page address; nothing shared");
        return;
    }
    ShareSheet* sheet = world.GetService<ShareSheet>();
    if (!sheet) {
        log::Error("ShareApp: no ShareSheet service; " + url + " not shared");
        return;
    }
    // Plain text with no chooser title, so the system names the chooser itself.
    sheet->Share({.Text = url, .MimeType = "text/plain", .ChooserTitle = ""});
}

void StaticClass::MoreGame(World& world) {
    std::string link = MoreGameLink(world);
    // Covers a link never stored, one stored as empty and a missing store alike.
    if (link.empty()) {
        RateApp(world);
        return;
    }
    const AppInfo* info = world.GetService<AppInfo>();
    // Without AppInfo the scheme stays empty, and IsOpenableLink then accepts http and https
    // alone.
    std::string_view storeScheme = info ? std::string_view(info->StoreScheme) : std::string_view();
    if (!IsOpenableLink(link, storeScheme)) {
        // The stored value came from outside the build; the store page is the safe destination
        // the button would have had without it.
        log::Warning("MoreGame: the stored link '" + link +
                     "' is not an http, https or store address; opening the store page instead");
        RateApp(world);
        return;
    }
    OpenUrl(world, link, "MoreGame");
}

bool StaticClass::IsOpenableLink(std::string_view link, std::string_view storeScheme) {
    size_t sep = link.find("://");
    if (sep == std::string_view::npos || sep == 0 || sep + 3 >= link.size()) return false;
    for (char c : link) {
        auto u = static_cast<unsigned char>(c);
        // Space and the control characters are 0x00 to 0x20, and 0x7F is DEL. Bytes from 0x80 up
        // pass, so UTF-8 text in a link is not refused here.
        if (u <= 0x20 || u == 0x7F) return false;
    }
    std::string_view scheme = link.substr(0, sep);
    return EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https") ||
           (!storeScheme.empty() && EqualsIgnoreCase(scheme, storeScheme));
}

}  // namespace aha::game
