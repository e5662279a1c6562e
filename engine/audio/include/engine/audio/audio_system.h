#pragma once
// The World's audio service: the output device, the clip and mixer caches, and the resolution of
// the path strings that AudioSource serialises.
//
// Set up once per World, before any AudioSource plays:
//     auto& audio = audio::AudioSystem::Install(world, audio::OpenAudioDevice(), assetsDir);
//     auto mix = audio.LoadMixer("Audio/Mixer.json");            // or audio.AddMixer(code-made)
//     audio::ClipPtr click = audio.LoadClip("Audio/Click.wav");
// Install registers the service and a LateUpdate system that pushes unscaled time to the device
// (the null device ends voices by it). The service outlives every component of the World.
// Logic tests install a NullAudioDevice: std::make_unique<audio::NullAudioDevice>().

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace aha {
class World;
}

namespace aha::audio {

class AudioSystem {
public:
    // `assetRoot` prefixes relative paths ("Audio/Click.wav" → "<root>/Audio/Click.wav"); empty
    // uses paths as given. A null device becomes a NullAudioDevice.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device, std::string assetRoot = "");
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Makes an AudioSystem the World's service and drives it every frame.
    static AudioSystem& Install(World& world, std::unique_ptr<AudioDevice> device,
                                std::string assetRoot = "");

    AudioDevice& Device() { return *device; }
    const std::string& AssetRoot() const { return assetRoot; }

    // ---- clips ----
    // Loads (once) and caches by path. A path without an extension tries ".ogg", then ".wav".
    // Missing or undecodable: one error line per path and nullptr (the failure is cached too, so a
    // sound played every click does not flood the log).
    ClipPtr LoadClip(std::string_view path);
    // A clip from samples in −1…1 (interleaved), cached under `name`, replacing any clip there.
    ClipPtr CreateClip(const std::string& name, std::span<const float> interleaved, int frequency,
                       int channels = 1);
    // Drops cached clips (playing voices keep theirs); failed paths are tried again next time.
    void ForgetClips();

    // ---- mixers ----
    // Loads (once) a mixer JSON asset (see mixer_loader.h) and registers it. Errors: nullptr.
    std::shared_ptr<Mixer> LoadMixer(std::string_view path);
    // Registers a mixer made in code under its Name(), so group paths can name it.
    void AddMixer(std::shared_ptr<Mixer> mixer);
    // Mixers in registration order.
    const std::vector<std::shared_ptr<Mixer>>& Mixers() const { return mixers; }

    // A serialised group reference: "Master/SFX" names a group of the first registered mixer;
    // "MixerName:Master/SFX" a group of the mixer with that Name() (a loaded asset without a
    // "name" is named by its path). Empty: nullptr silently. Unknown: an error line and nullptr.
    GroupPtr ResolveGroup(std::string_view reference) const;
    // The reference string of a group, the inverse of ResolveGroup.
    std::string GroupReference(const MixerGroup& group) const;

    // Pushes unscaled seconds to the device. Called by the system that Install registers.
    void Advance(float dt) { device->Advance(dt); }

private:
    std::string Resolve(std::string_view path) const;
    // The whole file, or nullopt when it cannot be opened.
    static std::optional<std::vector<std::byte>> ReadFile(const std::string& file);

    std::unique_ptr<AudioDevice> device;
    std::string assetRoot;
    std::map<std::string, ClipPtr, std::less<>> clips;  // nullptr entries remember failures
    std::vector<std::shared_ptr<Mixer>> mixers;
    std::map<std::string, std::shared_ptr<Mixer>, std::less<>> mixerFiles;  // failures: nullptr
};

}  // namespace aha::audio
