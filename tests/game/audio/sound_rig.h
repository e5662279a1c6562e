#pragma once
// A booted headless Application on an assets root of its own, written by the test: a scene that
// holds one SoundManager, a mixer asset and clips of known lengths (click 0.2 s, win 1 s, music
// 2 s). The null audio device ends voices by the frames stepped, so "still playing" is exact.
//
//     SoundRig rig({.Stored = {{"IsMusicOn", 0}}});
//     EXPECT_EQ(rig.Mix().GetFloat("MusicVol"), -80);

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "engine/assets/template_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_format.h"
#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "game/audio/sound_components.h"
#include "game/audio/sound_manager.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {

inline constexpr const char* kGoodMixer = R"({
  "name": "MainMix",
  "groups": [ { "path": "Master" }, { "path": "Master/Music" }, { "path": "Master/SFX" } ],
  "exposed": [ { "name": "MusicVol", "group": "Master/Music" },
               { "name": "SFXVol", "group": "Master/SFX" } ]
})";

inline constexpr const char* kManagerFields =
    R"("mainMix": "Audio/Mixer", "sfxClips": ["Audio/Click", "Audio/Win"],
       "musicClips": ["Audio/Music"])";

struct SoundRigOptions {
    // The mixer asset's text; empty writes no Audio/Mixer.json at all.
    std::string Mixer = kGoodMixer;
    // The "fields" object of the scene's SoundManager, without the braces.
    std::string Fields = kManagerFields;
    // Stored settings written before the manager starts.
    std::vector<std::pair<std::string, int>> Stored = {};
};

class SoundRig {
public:
    explicit SoundRig(const SoundRigOptions& options = {})
        : assetsWritten(WriteAssets(assets.Path(), options)),
          app(OptionsFor(assets.Path(), data.Path())) {
        app.RegisterComponents = [](ComponentRegistry& r) { RegisterSoundComponents(r); };
        if (!app.Boot()) throw std::runtime_error("the sound scene did not boot; see the log");
        for (const auto& [key, value] : options.Stored) Store().SetInt(key, value);
        Frames(1);  // start hooks: the manager reads the store and starts the music
    }

    LogCapture Log;

    World& GetWorld() { return app.GetWorld(); }
    SoundManager& Sound() { return Need(SoundManager::Ins(), "SoundManager"); }
    audio::Mixer& Mix() { return Need(Sound().MainMix().get(), "mixer"); }
    KeyValueStore& Store() { return Need(GetWorld().GetService<KeyValueStore>(), "KeyValueStore"); }
    audio::AudioDevice& Device() {
        return Need(GetWorld().GetService<audio::AudioSystem>(), "AudioSystem").Device();
    }
    float Level(const char* parameter) { return Mix().GetFloat(parameter).value_or(999.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.StepFrame();
    }
    // The same scene again, replacing the current one, as a later scene load does.
    bool ReloadScene() {
        return static_cast<bool>(Need(GetWorld().GetService<TemplateLoader>(), "TemplateLoader")
                                     .LoadScene(GetWorld(), "Scenes/Sound"));
    }

private:
    static int WriteAssets(const std::filesystem::path& dir, const SoundRigOptions& o) {
        std::filesystem::create_directories(dir / "Audio");
        std::filesystem::create_directories(dir / "Scenes");
        if (!o.Mixer.empty()) std::ofstream(dir / "Audio/Mixer.json") << o.Mixer;
        WriteClip(dir / "Audio/Click.wav", 0.2);
        WriteClip(dir / "Audio/Win.wav", 1.0);
        WriteClip(dir / "Audio/Music.wav", 2.0);
        std::ofstream(dir / "Scenes/Sound.json")
            << R"({ "objects": [ { "name": "Sound", "components": [ { "type": "SoundManager", )"
            << R"("fields": { )" << o.Fields << " } } ] } ] }";
        return 0;
    }
    static void WriteClip(const std::filesystem::path& file, double seconds) {
        std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.25f);
        std::vector<std::byte> bytes = audio::EncodeWav16(samples, 8000, 1);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static app::AppOptions OptionsFor(const std::filesystem::path& assetsDir,
                                      const std::filesystem::path& dataDir) {
        app::AppOptions o;
        o.Display = app::Backend::Headless;
        o.AssetsDir = assetsDir.string();
        o.DataDir = dataDir.string();
        o.Scene = "Scenes/Sound";
        return o;
    }
    template <class T>
    static T& Need(T* p, const char* what) {
        if (!p) throw std::runtime_error(std::string("the sound rig has no ") + what);
        return *p;
    }

    RigFolder assets;
    RigFolder data;
    int assetsWritten;  // a member so that the files exist before the application boots
    app::Application app;
};

}  // namespace aha::game::testing
