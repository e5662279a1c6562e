// The scan zone and its flying items, played through the headless game on small fixture levels
// (tests/fixtures/zones_scan). Fingers are placed in world units; the tool scans 1.5 units above
// the finger, so "finger under A" means (A.x, A.y - 1.5).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/pointer_input.h"
#include "engine/platform/vibrator.h"
#include "engine/render/image.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/flow/gameplay_controller.h"
#include "game/flow/level_controller.h"
#include "game/game_components.h"
#include "game/zones/draw_zone_controller.h"
#include "game/zones/item_fly.h"
#include "game/zones/scan_zone_components.h"
#include "game/zones/scan_zone_controller.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/game_rig.h"

namespace aha::game {
namespace {

std::vector<testing::ScenePatch> ScanScenes() {
    return {testing::GameplayScene(3, 1)};
}

// Finger positions (world units) that put the tool on Level1's points.
constexpr Vec2 kUnderA{-1.5f, -1.5f};
constexpr Vec2 kUnderB{1.5f, -1.5f};
constexpr Vec3 kToolStart{0, -4, 0};  // x, y only; z is the canvas plane's

using Report = testing::ZoneReport;

class ScanZone : public ::testing::Test {
protected:
    void Open(int level, app::Backend display = app::Backend::Headless) {
        bool offscreen = display == app::Backend::Offscreen;
        rig = std::make_unique<testing::GameRig>(
            testing::RigOptions{.Fixture = "zones_scan",
                                .Scenes = ScanScenes(),
                                .Register = RegisterScanZoneComponents,
                                .Display = display,
                                .Width = offscreen ? 540 : 0,
                                .Height = offscreen ? 960 : 0});
        game = &rig->App();
        // The rig's first frame has run: the game data read the store in its Start.
        GameplayController* gc = GameplayController::Ins();
        ASSERT_NE(gc, nullptr);
        rig->CountWins(wins);
        gc->CreateLevel(level);
        ASSERT_TRUE(gc->CurLevel);
        rig->RecordZoneReports(reports);
        game->StepFrame();
    }

    World& GetWorld() { return game->GetWorld(); }
    LevelController& Level() { return *GameplayController::Ins()->CurLevel; }
    // The scan zone under test: `scanZone` unless told otherwise.
    ScanZoneController& Zone(int id = -1) {
        auto* zone =
            dynamic_cast<ScanZoneController*>(Level().Zone.at(id < 0 ? scanZone : id).Get());
        EXPECT_NE(zone, nullptr);
        return *zone;
    }
    GameObject& Object(const std::string& path) {
        Transform* t = Level().GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->GetGameObject();
    }
    Vec2 Where(const std::string& path) { return Object(path).GetTransform().Position().xy(); }
    Vec2 ToolAt() { return Zone().ScanItem->Position().xy(); }

    Vec2 ToScreen(Vec2 w) { return Camera::Main(GetWorld())->WorldToScreenPoint(Vec3(w)).xy(); }
    void Down(Vec2 w) {
        game->Pointer().Down(ToScreen(w));
        game->StepFrame();
    }
    void MoveTo(Vec2 w) {
        game->Pointer().Move(ToScreen(w));
        game->StepFrame();
    }
    void Up() {
        game->Pointer().Up(game->Pointer().Position());
        game->StepFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->StepFrame();
    }
    // Held frames until the zone has found `count` points (at most `limit`); the frames it took.
    int RestUntilFound(int count, int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            game->StepFrame();
            if (Zone().NumPointPass() >= count) return i;
        }
        return -1;
    }
    int Vibrations() { return GetWorld().GetService<Vibrator>()->VibrateCount(); }

    std::unique_ptr<testing::GameRig> rig;
    app::Application* game = nullptr;  // the rig's
    std::vector<Report> reports;
    int wins = 0;
    int scanZone = 0;
};

void ExpectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST_F(ScanZone, TurningOnShowsOneSlotPerPointAndLeavesTheHintAlone) {
    LogCapture log;
    Open(1);
    EXPECT_TRUE(log.Has("Raycas"));
    EXPECT_TRUE(log.Has("RunStart"));
    EXPECT_TRUE(Zone().IsOn());
    EXPECT_TRUE(Object("Zone0/Box0").ActiveSelf());
    EXPECT_TRUE(Object("Zone0/Box1").ActiveSelf());
    EXPECT_FALSE(Object("Zone0/Box2").ActiveSelf());
    EXPECT_FALSE(Object("Zone0/Hint").ActiveSelf());
    EXPECT_EQ(Zone().PointsToFind(), 2);
    EXPECT_FALSE(log.Contains("ScanZoneController on"));  // a sound template reports nothing
}

TEST_F(ScanZone, APointIsFoundOnTheHeldFrameAfterTheRestReachesSixTenths) {
    Open(1);
    Down(kUnderA);
    ExpectNear(ToolAt(), Where("Zone0/PointA"));
    EXPECT_TRUE(Zone().Touched());
    EXPECT_EQ(Zone().RestTime(), 0.0f);  // the press itself counts nothing

    int reachedAt = -1, foundAt = -1;
    for (int frame = 1; frame <= 60 && foundAt < 0; ++frame) {
        game->StepFrame();
        if (Zone().NumPointPass() == 1) {
            foundAt = frame;
        } else if (reachedAt < 0 && Zone().RestTime() >= ScanZoneController::kOvertime) {
            reachedAt = frame;
        }
    }
    ASSERT_GT(reachedAt, 0);
    EXPECT_EQ(foundAt, reachedAt + 1);
    EXPECT_GE(reachedAt, 36);  // 36 frames of 1/60 s make 0.6 s
    EXPECT_LE(reachedAt, 37);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    EXPECT_FALSE(Zone().IsPass());  // not the last point: the zone keeps counting
    EXPECT_FALSE(Zone().PointWin[0]->Enabled());
    EXPECT_TRUE(Zone().PointWin[1]->Enabled());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScanZone, RestTimeCarriesOverFromOnePointToTheNext) {
    Open(1);
    Down(kUnderA);
    Frames(18);  // 0.3 s over A
    float before = Zone().RestTime();
    EXPECT_NEAR(before, 0.3f, 1e-4f);
    MoveTo({0, -1.5f});  // the tool over nothing: the count waits
    Frames(30);
    EXPECT_EQ(Zone().RestTime(), before);
    MoveTo(kUnderB);
    int frames = RestUntilFound(1) + 1;  // counting the move frame, which rested over B too
    EXPECT_GE(frames, 17);
    EXPECT_LE(frames, 21);
    EXPECT_TRUE(Zone().PointWin[0]->Enabled()) << "A was left before its time";
    EXPECT_FALSE(Zone().PointWin[1]->Enabled());
    // Slots fill in the order of finding: B takes the first one.
    Frames(70);
    ExpectNear(Where("Zone0/PointB"), Where("Zone0/Box0"));
    ExpectNear(Where("Zone0/PointA"), {-1.5f, 0});
}

TEST_F(ScanZone, ReleasingReturnsTheToolAndKeepsTheCount) {
    Open(1);
    Vec3 start = Zone().ScanItem->Position();
    ExpectNear(start.xy(), kToolStart.xy());
    Down(kUnderA);
    EXPECT_EQ(Zone().ScanItem->Position().z, 0.0f);
    Frames(18);
    float counted = Zone().RestTime();
    Up();
    EXPECT_FALSE(Zone().Touched());
    EXPECT_FALSE(Zone().ToolHeld());
    EXPECT_FALSE(Zone().IsPass());
    ExpectNear(Zone().ScanItem->Position().xy(), start.xy());
    EXPECT_EQ(Zone().ScanItem->Position().z, start.z);
    EXPECT_EQ(Zone().RestTime(), counted);
    Frames(30);
    EXPECT_EQ(Zone().RestTime(), counted);

    Down(kUnderB);  // the tool jumps to the finger again
    ExpectNear(ToolAt(), Where("Zone0/PointB"));
    ExpectNear(Zone().OriginScanToolPos().xy(), start.xy());
    int frames = RestUntilFound(1);
    EXPECT_GE(frames, 17);
    EXPECT_LE(frames, 21);
    Up();
    ExpectNear(Zone().ScanItem->Position().xy(), start.xy());
}

TEST_F(ScanZone, AFoundPointIsNeverFoundAgain) {
    Open(1);
    Down(kUnderA);
    ASSERT_GT(RestUntilFound(1), 0);
    Frames(90);
    EXPECT_EQ(Zone().NumPointPass(), 1);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    Up();
    Down(kUnderA);
    Frames(90);
    EXPECT_EQ(Zone().NumPointPass(), 1);
    EXPECT_FALSE(Zone().PointWin[0]->Enabled());
    EXPECT_FALSE(Zone().PointWin[0]->IsRegistered());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScanZone, TheLastFindHidesThePlayObjectsAndReportsOnce) {
    Open(1);
    Level().ShowHint();
    EXPECT_TRUE(Object("Zone0/Hint").ActiveSelf());
    Down(kUnderA);
    ASSERT_GT(RestUntilFound(1), 0);
    MoveTo(kUnderB);
    ASSERT_GT(RestUntilFound(2), 0);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Cleared);
    EXPECT_EQ(reports[0].ZoneId, 0);
    EXPECT_EQ(wins, 0);  // the win waits for the step's last animation ("found" lasts 0.2 s)
    EXPECT_FALSE(Object("Zone0/Hint").ActiveSelf());
    EXPECT_FALSE(Object("Zone0/PlayZone").ActiveSelf());
    EXPECT_FALSE(Object("Zone0/Cover").ActiveSelf());
    EXPECT_FALSE(Zone().IsOn());
    // Resting over the last point afterwards counts nothing: Pass holds until the release.
    Frames(90);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(Zone().IsPass());
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    EXPECT_EQ(Zone().NumPointPass(), 2);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(Vibrations(), 0);  // the zone never reports a failure
}

TEST_F(ScanZone, WhatCountsIsWhereTheToolIsNotTheFinger) {
    Open(1);
    Down(Where("Zone0/PointA"));  // the finger on A: the tool scans empty sand above it
    Frames(90);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    EXPECT_EQ(Zone().NumPointPass(), 0);
    MoveTo(kUnderA);
    EXPECT_GT(RestUntilFound(1), 0);
}

TEST_F(ScanZone, AColliderOfNoZoneOnThePointLayerIsNotAPoint) {
    Open(1);
    Down(Where("Zone0/Stray") - Vec2{0, 1.5f});
    Frames(90);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    EXPECT_EQ(Zone().NumPointPass(), 0);
    EXPECT_TRUE(Object("Zone0/Stray").GetComponent<physics::Collider2D>()->Enabled());
}

TEST_F(ScanZone, APressOnAButtonIsIgnoredUntilTheRelease) {
    Open(1);
    Down(Where("Zone0/Button"));
    EXPECT_FALSE(Zone().Touched());
    ExpectNear(ToolAt(), kToolStart.xy());
    MoveTo(kUnderA);  // dragging on with the same finger starts nothing
    Frames(60);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    ExpectNear(ToolAt(), kToolStart.xy());
    Up();
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScanZone, FoundItemsFlyAboveTheLevelToTheirSlotInOneSecond) {
    Open(1);
    Transform& a = Object("Zone0/PointA").GetTransform();
    auto* canvas = a.GetGameObject().GetComponent<ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->OverrideSorting);
    // A slow swell already on the item is stopped, not completed, by the flight.
    tween::Scale(a, 2.0f, 10);
    Frames(2);
    Down(kUnderA);
    ASSERT_GT(RestUntilFound(1), 0);
    EXPECT_TRUE(canvas->OverrideSorting);
    float swell = a.LocalScale().x;
    EXPECT_GT(swell, 1.0f);
    EXPECT_LT(swell, 1.2f);
    Vec2 from = a.Position().xy(), to = Where("Zone0/Box0");
    Frames(30);
    // The default ease runs three quarters of the way in half the time.
    float progress = (a.Position().y - from.y) / (to.y - from.y);
    EXPECT_NEAR(progress, 0.75f, 0.04f);
    Frames(32);
    ExpectNear(a.Position().xy(), to);
    Frames(120);
    ExpectNear(a.Position().xy(), to);
    EXPECT_EQ(a.LocalScale().x, swell);
}

TEST_F(ScanZone, TheLastItemCreatedIsTheClassWideInstance) {
    Open(1);
    EXPECT_EQ(ItemFly::Ins(), Object("Zone0/PointB").GetComponent<ItemFly>());
}

TEST_F(ScanZone, AZoneWithoutPointsNeverFindsOrReports) {
    LogCapture log;
    Open(3);
    EXPECT_TRUE(log.Contains("PointWin has no points"));
    EXPECT_FALSE(Object("Zone0/box0").ActiveSelf());
    Down(Where("Zone0/unlisted") - Vec2{0, 1.5f});
    Frames(120);
    Up();
    EXPECT_EQ(Zone().NumPointPass(), 0);
    EXPECT_EQ(Zone().RestTime(), 0.0f);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(wins, 0);
}

TEST_F(ScanZone, ABrokenTemplateIsReportedAndStillPlaysToTheWin) {
    LogCapture log;
    Open(2);
    EXPECT_TRUE(log.Contains("PointWin[1] is empty"));
    EXPECT_TRUE(log.Contains("PointWin[4] repeats PointWin[0]"));
    EXPECT_TRUE(log.Contains("PointWin[2] ('pointB') has no ItemFly"));
    EXPECT_TRUE(log.Contains("1 Box slots for 3 points"));
    EXPECT_EQ(Zone().PointsToFind(), 3);
    EXPECT_TRUE(Object("Zone0/box0").ActiveSelf());

    Vec2 c = Where("Zone0/pointC");
    Down(Where("Zone0/pointA") - Vec2{0, 1.5f});
    EXPECT_TRUE(log.Has("scan item null"));
    ASSERT_GT(RestUntilFound(1), 0);
    EXPECT_TRUE(log.Contains("has no Canvas of its own"));
    MoveTo(Where("Zone0/pointB") - Vec2{0, 1.5f});
    ASSERT_GT(RestUntilFound(2), 0);
    MoveTo(c - Vec2{0, 1.5f});
    ASSERT_GT(RestUntilFound(3), 0);
    EXPECT_TRUE(log.Contains("no Box slot 2 for 'pointC'"));

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Cleared);
    Frames(70);
    EXPECT_EQ(wins, 1);
    ExpectNear(Where("Zone0/pointA"), Where("Zone0/box0"));
    ExpectNear(Where("Zone0/pointC"), c);
}

TEST_F(ScanZone, AZoneThatIsNotPlayingTakesNoGestureFromTheZoneUnderIt) {
    scanZone = 1;
    Open(4);
    ScanZoneController& scan = Zone();
    EXPECT_FALSE(scan.IsOn());
    Level().ShowHint();
    EXPECT_TRUE(Object("Zone0/Hint").ActiveSelf());

    // Zone 1's touch area covers the draw zone, but zone 1 is not playing yet: the press goes
    // to the draw zone (a tap, so a failed stroke) and the scan point stays hidden.
    Vec2 parked = scan.ScanItem->Position().xy();
    Down({0, 1.0f});
    scan.CheckUserInput();  // the dispatcher may call a zone that is off: it must not react
    EXPECT_FALSE(scan.Touched());
    ExpectNear(scan.ScanItem->Position().xy(), parked);
    for (int i = 0; i < 60; ++i) {
        game->StepFrame();
        scan.CheckUserInput();
    }
    Up();
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_FALSE(scan.Touched());
    EXPECT_EQ(scan.RestTime(), 0.0f);
    EXPECT_EQ(scan.NumPointPass(), 0);
    EXPECT_EQ(Level().CurStep(), 0);

    Down({-1.5f, -0.583f});
    for (int i = 1; i <= 20; ++i) MoveTo({-1.5f + 0.15f * i, -0.583f});
    Up();
    ASSERT_EQ(Level().CurStep(), 1);
    EXPECT_TRUE(scan.IsOn());
    // Turned on with the hint asked for, the scan zone still shows its hint only on request.
    EXPECT_FALSE(Object("Zone1/Hint").ActiveSelf());

    Down({0, 1.0f});
    EXPECT_TRUE(scan.Touched());
    ASSERT_GT(RestUntilFound(1), 0) << "the scan zone plays once it is on";
    ASSERT_EQ(reports.size(), 3u);  // the failed stroke, the bridge, the scan
    EXPECT_TRUE(reports[2].Cleared);
    EXPECT_EQ(reports[2].ZoneId, 1);
    Frames(30);
    EXPECT_EQ(wins, 1);
}

TEST_F(ScanZone, AFoundItemIsDrawnAboveTheCoverAndItsSlot) {
    Open(1, app::Backend::Offscreen);
    auto pixel = [this](Vec2 w) {
        render::Image frame = render::FindRenderer(GetWorld())->ReadPixels();
        Vec2 s = ToScreen(w);
        return frame.At(static_cast<int>(s.x), frame.Height() - 1 - static_cast<int>(s.y));
    };
    const render::Rgba8 sand{0xC2, 0xA8, 0x78, 0xFF}, red{0xE6, 0x39, 0x46, 0xFF},
        slot{0xF1, 0xFA, 0xEE, 0xFF};
    Vec2 a = Where("Zone0/PointA"), box = Where("Zone0/Box0");
    EXPECT_EQ(pixel(a), sand) << "the cover hides the item";
    EXPECT_EQ(pixel(box), slot);
    Down(kUnderA);
    ASSERT_GT(RestUntilFound(1), 0);
    Up();  // the tool goes home and uncovers the spot
    Frames(70);
    EXPECT_EQ(pixel(box), red) << "the item sits on top of its slot";
    EXPECT_EQ(pixel(a), sand) << "the item has left its hiding place";
}

TEST_F(ScanZone, FieldsAreListedInDeclarationOrder) {
    struct Names final : FieldVisitor {
        std::vector<std::string> Seen;
        void Leaf(std::string_view n, bool&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, int&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, float&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, std::string&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, Vec2&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, Vec3&) override { Seen.emplace_back(n); }
        void Leaf(std::string_view n, Color&) override { Seen.emplace_back(n); }
        void Reference(std::string_view n, const ReferenceSlot&) override { Seen.emplace_back(n); }
        void List(std::string_view n, const ListSlot&) override { Seen.emplace_back(n); }
        void Record(std::string_view n, const std::function<void(FieldVisitor&)>&) override {
            Seen.emplace_back(n);
        }
    } names;
    ScanZoneController zone;
    zone.Visit(names);
    EXPECT_EQ(names.Seen,
              (std::vector<std::string>{"ZoneId", "Hint", "Bg", "InZoneCheck", "ScanItem",
                                        "PointWin", "Box", "playZone", "hideBase"}));
}

// The fixture puzzle (Level5), replayed from its solution file through the level runner, as the
// game runs every level's solution.
std::unique_ptr<app::Application> PuzzleRun(app::Backend display, bool expectWin) {
    // Each run on a data folder of its own: the second run of the determinism check must not
    // start from what the first one stored.
    static const std::string assets = testing::AssetsUntilExit("zones_scan", ScanScenes());
    app::AppOptions o = testing::OptionsUntilExit(assets, display);
    o.ReplayFile = assets + "/Levels/Level5.solution.json";
    if (display == app::Backend::Offscreen) {
        o.Width = 540;
        o.Height = 960;
    }
    auto game = std::make_unique<app::Application>(o);
    game->RegisterComponents = [](ComponentRegistry& r) {
        RegisterGameComponents(r);
        RegisterScanZoneComponents(r);
    };
    app::LevelRunnerOptions runner;
    runner.Level = 5;
    runner.ExpectWin = expectWin;
    app::InstallLevelRunner(*game, runner);
    EXPECT_TRUE(game->Boot());
    return game;
}

TEST(ScanZonePuzzle, TheSolutionWinsTheLevelTheSameWayEveryTime) {
    auto first = PuzzleRun(app::Backend::Headless, true);
    EXPECT_EQ(first->Run(), 0) << "the solution did not win the level";
    auto second = PuzzleRun(app::Backend::Headless, true);
    EXPECT_EQ(second->Run(), 0);
    EXPECT_EQ(second->FrameCount(), first->FrameCount());
}

// Mid-play: the first coin has landed in its slot and the detector sweeps towards the second.
// The frame is kept as a picture of the level (docs/zone-scan.png is one of these).
TEST(ScanZonePuzzle, MidPlayTheFoundCoinShowsInItsSlotAboveTheSand) {
    auto game = PuzzleRun(app::Backend::Offscreen, false);
    for (int i = 0; i < 150; ++i) game->StepFrame();
    World& world = game->GetWorld();
    auto& zone =
        *dynamic_cast<ScanZoneController*>(GameplayController::Ins()->CurLevel->Zone[0].Get());
    ASSERT_EQ(zone.NumPointPass(), 1);
    render::Image frame = render::FindRenderer(world)->ReadPixels();
    auto at = [&](Vec3 w) {
        Vec2 s = Camera::Main(world)->WorldToScreenPoint(w).xy();
        return frame.At(static_cast<int>(s.x), frame.Height() - 1 - static_cast<int>(s.y));
    };
    Transform* slot = GameplayController::Ins()->CurLevel->GetTransform().Find("Zone0/Slots/Slot0");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(at(slot->Position()), (render::Rgba8{0xFF, 0xD2, 0x3F, 0xFF})) << "the coin's face";
    Transform* coin2 = GameplayController::Ins()->CurLevel->GetTransform().Find("Zone0/Coin2");
    render::Rgba8 underDetector = at(coin2->Position());
    EXPECT_NE(underDetector, (render::Rgba8{0xFF, 0xD2, 0x3F, 0xFF}))
        << "the second coin is still hidden";
    EXPECT_NE(underDetector, (render::Rgba8{0xE0, 0xA8, 0x00, 0xFF}));
    aha::test::TempFolder pictures;
    EXPECT_TRUE(game->SaveScreenshot((pictures / "zone-scan.png").string()));
}

}  // namespace
}  // namespace aha::game
