#pragma once
// What the running application is and where it runs: values fixed by the build (the CMake cache
// settings AHA_APP_ID, AHA_STORE_SCHEME, AHA_STORE_HOST) and the platform it was compiled for.
// Plain data, so a test can hand the game an AppInfo for another platform.

#include <string>
#include <string_view>

namespace aha {

enum class RuntimePlatform { Linux, Android, Web, Windows, MacOS, IOS, Other };

// "Linux", "Android", "Web", "Windows", "macOS", "iOS" or "Other".
std::string_view PlatformName(RuntimePlatform platform);

struct AppInfo {
    std::string
        Identifier;  // application identifier (the Android package name), e.g. "com.aha.puzzle"
    std::string StoreScheme;  // scheme of the store page link, without "://"
    std::string StoreHost;    // host of the store page link
    RuntimePlatform Platform = RuntimePlatform::Other;
};

// The platform this binary was compiled for.
RuntimePlatform BuildPlatform();
// This build's settings and platform.
AppInfo BuildAppInfo();

}  // namespace aha
