// The desktop platform (Linux; also headless and offscreen runs). See platform.h.

#include "engine/platform/platform.h"

#include "engine/platform/key_value_store.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/vibrator.h"

namespace aha {

// NOLINTNEXTLINE(performance-unnecessary-value-param): by value, as the web loop keeps them
int RunFrameLoop(std::function<bool()> step, std::function<int()> exitCode, FrameLoopSinks) {
    while (step()) {
    }
    return exitCode();
}

std::unique_ptr<Vibrator> CreatePlatformVibrator() {
    return CreateSdlVibrator();
}

std::unique_ptr<UrlOpener> CreatePlatformUrlOpener() {
    return CreateSdlUrlOpener();
}

std::unique_ptr<ShareSheet> CreatePlatformShareSheet() {
    return std::make_unique<NullShareSheet>();
}

std::unique_ptr<KeyValueStore> AdaptPlatformStore(std::unique_ptr<KeyValueStore> store) {
    return store;
}

std::function<void(const std::string&)> PlatformEventEcho() {
    return {};
}

void FlushDataFolder() {}

}  // namespace aha
