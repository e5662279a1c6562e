/*
 * Reports what the application is and where it runs, using values fixed at compile time.
 * Preprocessor tests leave BuildPlatform with a single return, and BuildAppInfo joins that result
 * to three string macros. PlatformName does not depend on the build and turns whichever enum value
 * it is given into text.
 */
#include "engine/platform/app_info.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// Set by engine/platform/CMakeLists.txt from the top-level cache settings; the fallbacks keep a
// build outside CMake compiling.
#ifndef AHA_APP_ID
#define AHA_APP_ID "com.aha.puzzle"
#endif
#ifndef AHA_STORE_SCHEME
#define AHA_STORE_SCHEME "https"
#endif
#ifndef AHA_STORE_HOST
#define AHA_STORE_HOST "store.example"
#endif

namespace aha {

std::string_view PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Linux:
            return "Linux";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::Web:
            return "Web";
        case RuntimePlatform::Windows:
            return "Windows";
        case RuntimePlatform::MacOS:
            return "macOS";
        case RuntimePlatform::IOS:
            return "iOS";
        // Shares the return below with values outside the enum. With no default label, compilers
        // can warn when a new enumerator lacks a case.
        case RuntimePlatform::Other:
            break;
    }
    return "Other";
}

RuntimePlatform BuildPlatform() {
    // Android before Linux: its compilers define both.
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(__linux__)
    return RuntimePlatform::Linux;
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IOS;
#else
    return RuntimePlatform::MacOS;
#endif
#else
    return RuntimePlatform::Other;
#endif
}

AppInfo BuildAppInfo() {
    // Filled by position, so the order must match AppInfo's fields: the first three are all
    // strings, and swapping two would still compile.
    return {AHA_APP_ID, AHA_STORE_SCHEME, AHA_STORE_HOST, BuildPlatform()};
}

}  // namespace aha
