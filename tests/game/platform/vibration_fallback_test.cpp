// A failed attempt on a device without a vibration motor: the level shakes a few canvas units
// for a quarter of a second, dying away, and the low buzz plays among the sound effects; with
// the vibration switch off nothing happens, and a device with a motor only vibrates.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/platform/vibrator.h"
#include "engine/render/image.h"
#include "game/audio/sound_manager.h"
#include "game/flow/level_controller.h"
#include "tests/game/shipped_game.h"

namespace aha::game {
namespace {

using testing::ShippedGame;

int BuzzesSounding() {
    int n = 0;
    for (const auto& source : SoundManager::Ins()->SourcePool()) {
        if (source && source->IsPlaying() && source->Clip() &&
            source->Clip()->Name() == "Audio/Buzz")
            ++n;
    }
    return n;
}

float LevelOffset(ShippedGame& game) {
    return game.Gameplay().CurLevel->GetTransform().AnchoredPosition().x;
}

TEST(VibrationFallback, WithoutAMotorAFailShakesTheLevelAndBuzzesOnlyWhenVibrationIsOn) {
    for (bool vibrationOn : {true, false}) {
        SCOPED_TRACE(vibrationOn ? "vibration on" : "vibration off");
        ShippedGame game;
        ASSERT_TRUE(game.ok);
        if (!vibrationOn) DynamicDataController::Ins()->TurnOnOffVibrate();
        game.Open(TypeLevel::Classic, 4);
        float rest = LevelOffset(game);
        game.Gameplay().OnFail();
        EXPECT_EQ(BuzzesSounding(), vibrationOn ? 1 : 0);
        float widest = 0, early = 0, late = 0;
        for (int frame = 1; frame <= 15; ++frame) {  // 0.25 s
            game.Frames(1);
            float offset = std::abs(LevelOffset(game) - rest);
            widest = std::max(widest, offset);
            if (frame <= 5) early = std::max(early, offset);
            if (frame >= 10) late = std::max(late, offset);
        }
        if (vibrationOn) {
            EXPECT_GT(widest, 5.0f) << "seen";
            EXPECT_LE(widest, 14.0f) << "a few canvas units";
            EXPECT_LT(late, early) << "it dies away";
        } else {
            EXPECT_EQ(widest, 0.0f);
        }
        game.Frames(2);
        EXPECT_EQ(LevelOffset(game), rest) << "back at rest";
    }
}

TEST(VibrationFallback, RepeatedFailuresNeverWalkTheLevelOffItsPlace) {
    ShippedGame game;
    ASSERT_TRUE(game.ok);
    game.Open(TypeLevel::Classic, 4);
    float rest = LevelOffset(game);
    for (int i = 0; i < 6; ++i) {
        game.Gameplay().OnFail();
        game.Frames(4);  // mid-shake
    }
    game.Frames(20);
    EXPECT_EQ(LevelOffset(game), rest);
}

TEST(VibrationFallback, ADeviceWithAMotorOnlyVibrates) {
    ShippedGame game({.BeforeStart = [](app::Application& app) {
        app.GetWorld().SetService<Vibrator>(std::make_unique<NullVibrator>(true));
    }});
    ASSERT_TRUE(game.ok);
    game.Open(TypeLevel::Classic, 4);
    float rest = LevelOffset(game);
    game.Gameplay().OnFail();
    game.Frames(5);
    EXPECT_EQ(game.GetWorld().GetService<Vibrator>()->VibrateCount(), 1);
    EXPECT_EQ(LevelOffset(game), rest);
    EXPECT_EQ(BuzzesSounding(), 0);
}

// A strip of frames of the shake for the README (set AHA_FAIL_SHAKE_SCREENSHOT to a folder): the
// mouse hole of Classic 4 at rest and in the eight frames after a failed attempt, with a guide
// line where its edge rests.
TEST(VibrationFallback, PictureStrip) {
    const char* dir = std::getenv("AHA_FAIL_SHAKE_SCREENSHOT");
    if (!dir) GTEST_SKIP() << "AHA_FAIL_SHAKE_SCREENSHOT not set";
    ShippedGame game(
        {.Display = app::Backend::Offscreen, .Width = 540, .Height = 960, .BeforeStart = {}});
    ASSERT_TRUE(game.ok);
    game.Open(TypeLevel::Classic, 4);
    game.Frames(40);
    constexpr int kX = 60, kY = 300, kW = 120, kH = 360, kFrames = 9, kGuide = 92;
    render::Image strip(kW * kFrames + (kFrames - 1) * 4, kH, {30, 34, 48, 255});
    for (int f = 0; f < kFrames; ++f) {
        if (f == 1) game.Gameplay().OnFail();
        if (f > 0) game.Frames(1);
        render::Image frame = game.Renderer()->ReadPixels();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) strip.Set(f * (kW + 4) + x, y, frame.At(kX + x, kY + y));
            strip.Set(f * (kW + 4) + kGuide, y, {255, 209, 102, 255});
        }
    }
    EXPECT_TRUE(strip.SavePng(std::string(dir) + "/fail-shake.png"));
}

}  // namespace
}  // namespace aha::game
