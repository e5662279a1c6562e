/*
 * Checks the store, link, sharing and device questions of StaticClass against worlds that hold
 * only the services a case needs. PlatformWorld supplies an in-memory store, a fixed AppInfo, and
 * an opener and share sheet that record requests, so a test calls a function and then reads the
 * recorded list and the log. Cases change the AppInfo or leave services out to reach the
 * fallbacks. The last StaticClass test repeats the main path in a booted GameRig with the build's
 * own AppInfo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/share_sheet.h"
#include "engine/platform/url_opener.h"
#include "game/platform/static_class.h"
#include "tests/game/game_rig.h"

namespace aha::game {
namespace {

// The address the functions must build from PlatformWorld's AppInfo: scheme "https", host
// "store.example" and the identifier as the id parameter.
constexpr const char* kStorePage = "https://store.example/store/apps/details?id=com.example.puzzle";

// A World with the services the functions use, for a phone of the given platform.
// Services a PlatformWorld leaves out.
struct Without {
    bool Opener = false;
    bool Sheet = false;
};

// The references and pointers lead to services held by `world`, which is declared first so that it
// exists when they are initialised. `info` is the live service, so a test that edits it changes
// what the functions read next.
struct PlatformWorld {
    World world;
    KeyValueStore& store = world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    UrlOpener* opener = nullptr;
    ShareSheet* sheet = nullptr;
    AppInfo& info;

    explicit PlatformWorld(RuntimePlatform platform = RuntimePlatform::Android,
                           Without without = {})
        : info(world.SetService(std::make_unique<AppInfo>(
              AppInfo{"com.example.puzzle", "https", "store.example", platform}))) {
        // A service left out keeps its pointer null, so Opened() must not be called on a world
        // made without the opener.
        if (!without.Opener)
            opener = &world.SetService<UrlOpener>(std::make_unique<NullUrlOpener>());
        if (!without.Sheet)
            sheet = &world.SetService<ShareSheet>(std::make_unique<NullShareSheet>());
    }
    const std::vector<std::string>& Opened() const { return opener->OpenedUrls(); }
};

TEST(StaticClass, RateAppOpensThisApplicationsStorePage) {
    PlatformWorld p;
    EXPECT_EQ(StaticClass::StorePageUrl(p.world), kStorePage);
    StaticClass::RateApp(p.world);
    EXPECT_EQ(p.Opened(), (std::vector<std::string>{kStorePage}));
}

TEST(StaticClass, MoreGameOpensASoundStoredLinkAndOtherwiseTheStorePage) {
    // The rows fix the rule for a stored link: http or https in either case, or the build's own
    // store scheme, followed by a host and free of spaces and line breaks. An absent or empty link
    // falls back to the store page silently; a refused one falls back with a warning.
    struct Case {
        std::optional<std::string> stored;  // none: never written
        std::string storeScheme;
        std::string opened;
        bool warned;  // the stored link was refused
    } cases[] = {
        {std::nullopt, "https", kStorePage, false},
        {"", "https", kStorePage, false},
        {"https://games.example/more", "https", "https://games.example/more", false},
        {"HTTP://games.example/more?a=1", "https", "HTTP://games.example/more?a=1", false},
        {"market://dev?id=Aha", "market", "market://dev?id=Aha", false},  // the build's own store
        {"market://dev?id=Aha", "https", kStorePage, true},
        {"javascript:alert(1)", "https", kStorePage, true},
        {"file:///data/data/secrets", "https", kStorePage, true},
        {"intent://scan/#Intent;end", "https", kStorePage, true},
        {"https://", "https", kStorePage, true},
        {"://games.example", "https", kStorePage, true},
        {"https://games.example/a b", "https", kStorePage, true},
        {" https://games.example", "https", kStorePage, true},
        {"https://games.example/\r\n", "https", kStorePage, true},
        {"games.example/more", "https", kStorePage, true},
    };
    // Each case gets a fresh world, because both the stored link and the list of opened addresses
    // would carry over.
    for (const Case& c : cases) {
        PlatformWorld p;
        p.info.StoreScheme = c.storeScheme;
        std::string page =
            c.storeScheme + "://store.example/store/apps/details?id=com.example.puzzle";
        // In the table kStorePage means the fallback page, which has to be rebuilt with the scheme
        // of the case.
        std::string expect = c.opened == kStorePage ? page : c.opened;
        // Skipped when there is no value, so a key never written and a key holding "" are tested
        // as separate cases.
        if (c.stored) StaticClass::SetMoreGameLink(p.world, *c.stored);
        LogCapture log;
        StaticClass::MoreGame(p.world);
        std::string label = c.stored ? "'" + *c.stored + "'" : "<absent>";
        EXPECT_EQ(p.Opened(), (std::vector<std::string>{expect})) << label;
        EXPECT_EQ(log.Contains("MoreGame: the stored link"), c.warned) << label;
    }
}

TEST(StaticClass, MoreGameLinkIsTheStoredMoreGameString) {
    PlatformWorld p;
    EXPECT_EQ(StaticClass::MoreGameLink(p.world), "");
    StaticClass::SetMoreGameLink(p.world, "https://games.example");
    EXPECT_EQ(p.store.GetString("MoreGame"), "https://games.example");
    p.store.SetString("MoreGame", "https://other.example");
    EXPECT_EQ(StaticClass::MoreGameLink(p.world), "https://other.example");
    // Overwrites the string under the same key with an integer; the getter then gives "" instead
    // of converting 7 to text.
    p.store.SetInt("MoreGame", 7);
    EXPECT_EQ(StaticClass::MoreGameLink(p.world), "") << "a value of another type reads as absent";
}

TEST(StaticClass, WithoutAStoreAddressOrServicesNothingOpensAndTheLogSaysWhy) {
    // Each row empties one of the three parts of the address; any one missing is enough to stop
    // all three functions.
    struct Case {
        const char* what;
        void (*spoil)(PlatformWorld&);
    } cases[] = {
        {"no identifier", [](PlatformWorld& p) { p.info.Identifier.clear(); }},
        {"no scheme", [](PlatformWorld& p) { p.info.StoreScheme.clear(); }},
        {"no host", [](PlatformWorld& p) { p.info.StoreHost.clear(); }},
    };
    for (const Case& c : cases) {
        PlatformWorld p;
        c.spoil(p);
        LogCapture log;
        StaticClass::RateApp(p.world);
        // No link is stored here, so MoreGame also needs the store page and has nothing to open.
        StaticClass::MoreGame(p.world);
        StaticClass::ShareApp(p.world);
        EXPECT_TRUE(p.Opened().empty()) << c.what;
        EXPECT_TRUE(p.sheet->SharedRequests().empty()) << c.what;
        EXPECT_TRUE(log.Has(LogLevel::Error, "RateApp: no store page address; nothing opened"))
            << c.what;
        EXPECT_TRUE(log.Has(LogLevel::Error, "ShareApp: no store page address; nothing shared"))
            << c.what;
    }

    // Every function has to get by without its service: the setter drops the link, the getter
    // gives "" and IsIpad says false.
    World bare;  // no services at all
    LogCapture log;
    StaticClass::RateApp(bare);
    StaticClass::MoreGame(bare);
    StaticClass::ShareApp(bare);
    StaticClass::SetMoreGameLink(bare, "https://games.example");
    EXPECT_EQ(StaticClass::MoreGameLink(bare), "");
    EXPECT_FALSE(StaticClass::IsIpad(bare));
    EXPECT_TRUE(log.Has(LogLevel::Error, "store page: no AppInfo service; no address"));

    // AppInfo is present this time, so the address can be built and the opener is the first thing
    // lacking. `log` above is still capturing.
    PlatformWorld noOpener(RuntimePlatform::Android, {.Opener = true});
    StaticClass::RateApp(noOpener.world);
    EXPECT_TRUE(log.Contains("RateApp: no UrlOpener service"));
}

TEST(StaticClass, ShareAppSharesTheStorePageAsPlainTextOnAndroidOnly) {
    struct Case {
        RuntimePlatform platform;
        bool shares;
    } cases[] = {{RuntimePlatform::Android, true},
                 {RuntimePlatform::Linux, false},
                 {RuntimePlatform::IOS, false},
                 {RuntimePlatform::Web, false}};
    for (const Case& c : cases) {
        PlatformWorld p(c.platform);
        LogCapture log;
        StaticClass::ShareApp(p.world);
        const auto& shared = p.sheet->SharedRequests();
        // An ASSERT, because the checks below read shared[0], which must exist by then.
        ASSERT_EQ(shared.size(), c.shares ? 1u : 0u) << PlatformName(c.platform);
        if (c.shares) {
            EXPECT_EQ(shared[0].Text, kStorePage);
            EXPECT_EQ(shared[0].MimeType, "text/plain");
            EXPECT_EQ(shared[0].ChooserTitle, "");
            EXPECT_TRUE(log.Has(LogLevel::Info, std::string("share: ") + kStorePage));
        }
        EXPECT_TRUE(p.Opened().empty()) << "sharing opens no page";
    }

    // The platform allows sharing here and only the sheet is absent, so the error names the page
    // that was not shared.
    PlatformWorld noSheet(RuntimePlatform::Android, {.Sheet = true});
    LogCapture log;
    StaticClass::ShareApp(noSheet.world);
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string("ShareApp: no ShareSheet service; ") +
                                             kStorePage + " not shared"));
}

TEST(ShareSheet, AnEmptyTextSharesNothingAndIsLogged) {
    NullShareSheet sheet;
    LogCapture log;
    ShareRequest request;  // the defaults: plain text, the system's chooser title
    EXPECT_FALSE(sheet.Share(request));
    EXPECT_TRUE(sheet.SharedRequests().empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "share: the text is empty; nothing shared"));
    // The same request goes through once it has a text, so the empty text alone caused the
    // refusal; the one entry recorded shows the refused try left none.
    request.Text = "hello";
    EXPECT_TRUE(sheet.Share(request));
    ASSERT_EQ(sheet.SharedRequests().size(), 1u);
    EXPECT_EQ(sheet.SharedRequests()[0].MimeType, "text/plain");
}

TEST(StaticClass, PlatformQuestionsFollowAppInfo) {
    struct Case {
        RuntimePlatform platform;
        bool android, ios;
    } cases[] = {{RuntimePlatform::Android, true, false},
                 {RuntimePlatform::IOS, false, true},
                 {RuntimePlatform::Linux, false, false},
                 {RuntimePlatform::Web, false, false}};
    for (const Case& c : cases) {
        PlatformWorld p(c.platform);
        EXPECT_EQ(StaticClass::IsAndroid(p.world), c.android) << PlatformName(c.platform);
        EXPECT_EQ(StaticClass::IsIOS(p.world), c.ios) << PlatformName(c.platform);
    }
    // Without an AppInfo service the answer comes from the platform the tests were built for, so
    // the expected value is computed, not fixed.
    World bare;
    EXPECT_EQ(StaticClass::IsAndroid(bare), BuildPlatform() == RuntimePlatform::Android);
}

// The range is half open and measured as width over height: 1440 / 1080 is in, 1439 / 1080 =
// 1.3324 is just below, 1774 / 1000 is in and 1775 / 1000 is out. Portrait sizes fall below 1, so
// a tablet held upright does not count.
TEST(StaticClass, IsIpadWantsATabletAspectFromFourThirdsUpTo1775) {
    struct Case {
        int width, height;
        bool ipad;
    } cases[] = {
        {1440, 1080, true},                        // exactly 4:3
        {2048, 1536, true},                        // 4:3
        {1439, 1080, false},                       // just under 4:3
        {1774, 1000, true},  {1775, 1000, false},  // 1.775 itself is out
        {1920, 1080, false},                       // 16:9
        {1000, 1000, false}, {1080, 1920, false},  // portrait phone
        {1536, 2048, false},                       // portrait tablet
    };
    for (const Case& c : cases) {
        World world;
        // The size comes from a Screen service set for each case, alongside a main camera; the
        // world without either, in an earlier test, answers false.
        world.SetService(std::make_unique<Screen>(Screen{c.width, c.height}));
        world.CreateObject("Main Camera").AddComponent<Camera>().IsMain = true;
        EXPECT_EQ(StaticClass::IsIpad(world), c.ipad) << c.width << "x" << c.height;
    }
    // The float nearest to 4 / 3, which checks that the lower bound itself is included after
    // rounding.
    EXPECT_TRUE(StaticClass::IsIpadAspect(1.3333334f));
    EXPECT_FALSE(StaticClass::IsIpadAspect(1.775f));
    EXPECT_FALSE(StaticClass::IsIpadAspect(0.5625f));
}

TEST(StaticClass, TheBootedGameOpensTheBuildsStorePageThroughItsUrlOpener) {
    testing::GameRig rig;
    World& world = rig.GetWorld();
    // The expected page is put together from the build's own values, so the test does not depend
    // on what they are.
    AppInfo build = BuildAppInfo();
    std::string page =
        build.StoreScheme + "://" + build.StoreHost + "/store/apps/details?id=" + build.Identifier;
    StaticClass::RateApp(world);
    // The rig starts with a fresh data folder and no stored link, so this opens the store page
    // again; the call after SetMoreGameLink opens the link, which gives the three entries expected
    // below.
    StaticClass::MoreGame(world);
    StaticClass::SetMoreGameLink(world, "https://games.example/more");
    StaticClass::MoreGame(world);
    UrlOpener* opener = world.GetService<UrlOpener>();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->OpenedUrls(),
              (std::vector<std::string>{page, page, "https://games.example/more"}));
    // Read through the game's own store, which shows that the setter writes to the service the
    // booted application uses.
    EXPECT_EQ(rig.Store().GetString("MoreGame"), "https://games.example/more");
    EXPECT_TRUE(rig.Log.Has(LogLevel::Info, "open url: " + page));
    EXPECT_FALSE(StaticClass::IsIpad(world)) << "the headless screen is a portrait phone";
}

}  // namespace
}  // namespace aha::game
