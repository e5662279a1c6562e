// Vibration, open-URL and app info.

#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/vibrator.h"

#include <gtest/gtest.h>

namespace aha {
namespace {

TEST(Vibrator, EveryVibrationIsLoggedAndCountedOnEachProvider) {
    NullVibrator null;
    std::unique_ptr<Vibrator> sdl = CreateSdlVibrator();  // no rumble device here: logs only
    // The casts give the braced list a single element type; a NullVibrator pointer and a Vibrator
    // pointer would not deduce one. The capture is made anew for each provider, so both counts
    // start from zero.
    for (Vibrator* vibrator : {static_cast<Vibrator*>(&null), sdl.get()}) {
        LogCapture log;
        vibrator->Vibrate();
        vibrator->Vibrate();
        EXPECT_EQ(vibrator->VibrateCount(), 2);
        EXPECT_EQ(log.Count("vibrate"), 2);
    }
}

TEST(Vibrator, OnlyADeviceWithoutAMotorRunsTheNoMotorFeedback) {
    NullVibrator motor(true), none(false);
    std::unique_ptr<Vibrator> sdl = CreateSdlVibrator();  // no rumble device here
    EXPECT_FALSE(sdl->HasMotor());
    // Covers a null provider with a motor, one without, and the SDL one, which the check above has
    // pinned as having none. The expected fallbacks are therefore 0, 1 and 1.
    for (Vibrator* vibrator :
         {static_cast<Vibrator*>(&motor), static_cast<Vibrator*>(&none), sdl.get()}) {
        int fallbacks = 0;
        // Set on each pass because the lambda refers to that pass's own counter.
        vibrator->NoMotorFeedback = [&] { ++fallbacks; };
        vibrator->Vibrate();
        EXPECT_EQ(fallbacks, vibrator->HasMotor() ? 0 : 1);
        EXPECT_EQ(vibrator->VibrateCount(), 1) << "counted either way";
    }
}

TEST(UrlOpener, AddressesAreLoggedAndRecordedAndEmptyOnesRefused) {
    NullUrlOpener opener;
    LogCapture log;
    EXPECT_TRUE(opener.OpenUrl("market://details?id=com.aha.puzzle"));
    EXPECT_FALSE(opener.OpenUrl(""));
    // One entry after two calls: the refused empty address is not recorded.
    EXPECT_EQ(opener.OpenedUrls(), std::vector<std::string>{"market://details?id=com.aha.puzzle"});
    EXPECT_TRUE(log.Has(LogLevel::Info, "open url: market://details?id=com.aha.puzzle"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "open url: the address is empty; nothing opened"));
}

TEST(AppInfo, ComesFromTheBuildSettings) {
    AppInfo info = BuildAppInfo();
    // The expected values are macros handed to this test by the build, so they must match the ones
    // BuildAppInfo was compiled with.
    EXPECT_EQ(info.Identifier, AHA_TEST_APP_ID);
    EXPECT_EQ(info.StoreScheme, AHA_TEST_STORE_SCHEME);
    EXPECT_EQ(info.StoreHost, AHA_TEST_STORE_HOST);
#if defined(__EMSCRIPTEN__)
    EXPECT_EQ(info.Platform, RuntimePlatform::Web);
#elif defined(__linux__) && !defined(__ANDROID__)
    // Android compilers define __linux__ too, hence the extra exclusion in the condition.
    EXPECT_EQ(info.Platform, RuntimePlatform::Linux);
    EXPECT_EQ(PlatformName(info.Platform), "Linux");
#endif
    // The names do not depend on the platform the test runs on.
    EXPECT_EQ(PlatformName(RuntimePlatform::Android), "Android");
    EXPECT_EQ(PlatformName(RuntimePlatform::Web), "Web");
}

}  // namespace
}  // namespace aha
