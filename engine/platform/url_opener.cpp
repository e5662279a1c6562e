/*
 * Opens addresses through a provider and reports success as a bool. OpenUrl refuses an empty
 * address, then logs and records the request before calling the provider's Open.
 */
#include "engine/platform/url_opener.h"

#include "engine/core/log.h"

#include <SDL.h>

namespace aha {

bool UrlOpener::OpenUrl(std::string_view url) {
    if (url.empty()) {
        log::Error("open url: the address is empty; nothing opened");
        return false;
    }
    std::string address(url);
    log::Info("open url: " + address);
    // Recorded before the attempt, so `opened` also lists addresses that failed to open.
    opened.push_back(address);
    UrlOpenResult result = Open(address);
    if (result.Ok) return true;
    log::Error("open url: could not open " + address + " (" + result.Error + ")");
    return false;
}

namespace {

class SdlUrlOpener final : public UrlOpener {
private:
    UrlOpenResult Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return {};
        return {false, SDL_GetError()};
    }
};

}  // namespace

std::unique_ptr<UrlOpener> CreateSdlUrlOpener() {
    return std::make_unique<SdlUrlOpener>();
}

}  // namespace aha
