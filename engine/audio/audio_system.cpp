/*
 * Serves sounds and mixers by path on top of one output device. A request is resolved against the
 * asset root, read whole into memory, then handed to the device to decode or to the mixer parser,
 * and the result is cached under the path as the caller wrote it. Mixers also go into an ordered
 * list, where the first one registered is the default for group lookups. A frame system added on
 * first install pushes time into the device.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>

#include "engine/audio/clip_format.h"
#include "engine/audio/mixer_loader.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha::audio {

// A null device is replaced by the silent one, so the other methods use the device without
// checking it.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> outputDevice, std::string root)
    : device(outputDevice ? std::move(outputDevice) : std::make_unique<NullAudioDevice>()),
      assetRoot(std::move(root)) {}

// Clips die before the device: an SDL chunk is freed while the mixer still knows its channels.
AudioSystem::~AudioSystem() {
    clips.clear();
    device.reset();
}

AudioSystem& AudioSystem::Install(World& world, std::unique_ptr<AudioDevice> device,
                                  std::string assetRoot) {
    // Must be asked before SetService, after which the lookup would find the new system and the
    // frame update would never be added.
    bool replacing = world.GetService<AudioSystem>() != nullptr;
    auto& system =
        world.SetService(std::make_unique<AudioSystem>(std::move(device), std::move(assetRoot)));
    if (replacing) return system;  // the frame system installed the first time serves it too
    // Looked up each frame rather than captured: the service may be replaced. Audio time is
    // unscaled: a sound keeps playing while game time is frozen.
    world.AddSystem(FramePhase::LateUpdate, [&world](float) {
        if (auto* audio = world.GetService<AudioSystem>()) {
            audio->Advance(world.GetTime().UnscaledDeltaTime);
        }
    });
    return system;
}

// Joins with exactly one slash: root "assets" and path "sfx/hit" give "assets/sfx/hit". An
// absolute path, or an empty root, leaves the path as it is.
std::string AudioSystem::Resolve(std::string_view path) const {
    bool absolute = !path.empty() && path.front() == '/';
    if (assetRoot.empty() || absolute) return std::string(path);
    std::string out = assetRoot;
    if (out.back() != '/') out += '/';
    out += path;
    return out;
}

// Returns nullopt only when the file cannot be opened. An empty file, or one whose size SDL cannot
// tell (negative), gives an empty vector, which LoadClip treats as found.
std::optional<std::vector<std::byte>> AudioSystem::ReadFile(const std::string& file) {
    // SDL's file access reaches packaged assets on Android as well as plain files.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<std::byte> bytes;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        // Shrinks to the bytes actually read, so a short read leaves no zero padding at the end.
        bytes.resize(SDL_RWread(rw, bytes.data(), 1, bytes.size()));
    }
    SDL_RWclose(rw);
    return bytes;
}

// Failures are cached as null too: a missing or undecodable clip is tried and reported once, then
// stays null until ForgetClips or a CreateClip of the same name.
ClipPtr AudioSystem::LoadClip(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto it = clips.find(path); it != clips.end()) return it->second;

    std::string file = Resolve(path);
    size_t slash = file.rfind('/');
    // Searches from the last slash so that a dot in a folder name does not count: "pack.v2/hit"
    // still tries .ogg, then .wav.
    bool hasExtension = file.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    std::vector<std::string> candidates;
    if (hasExtension) {
        candidates = {file};
    } else {
        candidates = {file + ".ogg", file + ".wav"};
    }
    ClipPtr clip;
    bool found = false;
    for (const std::string& candidate : candidates) {
        if (auto bytes = ReadFile(candidate)) {
            found = true;
            // The clip is named by the requested path, without root or added extension. The first
            // file that opens settles the search, even if its decoding fails.
            clip = device->DecodeOwnedClip(std::string(path), std::move(*bytes));
            break;
        }
    }
    if (!found) {
        log::Error("audio: clip '" + std::string(path) + "' not found (looked for " +
                   candidates.front() + (candidates.size() > 1 ? " and " + candidates.back() : "") +
                   ")");
    }
    clips.emplace(std::string(path), clip);
    return clip;
}

// Goes through an in-memory WAV so that generated sound takes the same decode path as files. An
// entry of the same name is replaced, while holders of the old clip keep it.
ClipPtr AudioSystem::CreateClip(const std::string& name, std::span<const float> interleaved,
                                int frequency, int channels) {
    std::vector<std::byte> wav = EncodeWav16(interleaved, frequency, channels);
    ClipPtr clip = device->DecodeOwnedClip(name, std::move(wav));
    clips[name] = clip;
    return clip;
}

void AudioSystem::ForgetClips() {
    clips.clear();
}

// Like LoadClip, remembers a null result, so a missing or unparsable mixer is not read again.
std::shared_ptr<Mixer> AudioSystem::LoadMixer(std::string_view path) {
    if (auto it = mixerFiles.find(path); it != mixerFiles.end()) return it->second;
    std::string file = Resolve(path);
    std::shared_ptr<Mixer> mixer;
    if (auto bytes = ReadFile(file)) {
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        mixer = ParseMixer(text, std::string(path));
    } else {
        log::Error("audio: mixer asset '" + std::string(path) + "' not found (looked for " + file +
                   ")");
    }
    if (mixer) AddMixer(mixer);
    mixerFiles.emplace(std::string(path), mixer);
    return mixer;
}

void AudioSystem::AddMixer(std::shared_ptr<Mixer> mixer) {
    if (!mixer) return;
    for (const auto& m : mixers) {
        if (m == mixer) return;
    }
    mixers.push_back(std::move(mixer));
}

// "Main:Sfx/Steps" looks for "Sfx/Steps" in mixers named "Main", going on to the next of that name
// if the first lacks the group. An empty reference returns null without an error.
GroupPtr AudioSystem::ResolveGroup(std::string_view reference) const {
    if (reference.empty()) return nullptr;
    std::string_view mixerName, path = reference;
    if (size_t colon = reference.find(':'); colon != std::string_view::npos) {
        mixerName = reference.substr(0, colon);
        path = reference.substr(colon + 1);
    }
    for (const auto& m : mixers) {
        if (!mixerName.empty() && m->Name() != mixerName) continue;
        if (GroupPtr g = m->FindGroup(path)) return g;
        if (mixerName.empty()) break;  // a bare path names the first mixer only
    }
    log::Error("audio: no mixer group '" + std::string(reference) + "'" +
               (mixers.empty() ? " (no mixer is registered)" : ""));
    return nullptr;
}

// The inverse of ResolveGroup: the first mixer's groups are written bare, others with their
// mixer's name. A stored bare reference therefore depends on which mixer is registered first.
std::string AudioSystem::GroupReference(const MixerGroup& group) const {
    if (!mixers.empty() && &group.GetMixer() == mixers.front().get()) return group.FullPath();
    return group.GetMixer().Name() + ":" + group.FullPath();
}

}  // namespace aha::audio
