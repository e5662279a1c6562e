#pragma once
// Mixer asset: a tree of named groups with volumes in dB, and exposed float parameters bound to
// group volumes.
//
// Every mixer has a root group "Master". Full paths join names with '/' ("Master/Music/Stingers").
// A group's effective gain is its own 10^(dB/20) multiplied by every ancestor's; −80 dB anywhere
// on the chain silences the subtree exactly. Gains are published to atomics that playing voices
// read while mixing, so SetFloat is heard at once, with no per-frame work.
//
// Exposed parameters: SetFloat overrides the bound group's asset volume until ClearFloat hands it
// back. Values are clamped to −80 … +20 dB.
//
// Lifetime: create with Mixer::Create; group references are shared pointers that keep their mixer
// alive, so an AudioSource routed to a group never dangles. Main thread only.
//
// Define an asset in code:
//     auto mix = Mixer::Create("MainMix");
//     auto music = mix->AddGroup(*mix->Master(), "Music");
//     mix->ExposeParameter("MusicVol", *music);
// or load one from JSON (see mixer_loader.h).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aha::audio {

class Mixer;

class MixerGroup {
public:
    const std::string& Name() const { return name; }
    const std::string& FullPath() const { return fullPath; }
    // nullptr for Master.
    MixerGroup* Parent() const { return parent; }
    Mixer& GetMixer() const { return *mixer; }

    // Volume in dB as currently driven: the asset value, or a parameter's override.
    float VolumeDb() const { return volumeDb; }
    // The asset value, restored by ClearFloat.
    float DefaultVolumeDb() const { return defaultVolumeDb; }
    // Product of the chain's linear gains, Master included.
    float EffectiveGain() const { return effectiveGain->load(std::memory_order_relaxed); }
    // What a voice routed here reads while mixing.
    std::shared_ptr<const std::atomic<float>> GainSignal() const { return effectiveGain; }

private:
    friend class Mixer;
    MixerGroup() = default;

    std::string name;
    std::string fullPath;
    MixerGroup* parent = nullptr;
    Mixer* mixer = nullptr;
    float volumeDb = 0;
    float defaultVolumeDb = 0;
    std::string parameter;  // exposed parameter bound to this group's volume, or empty
    bool overridden = false;
    std::shared_ptr<std::atomic<float>> effectiveGain = std::make_shared<std::atomic<float>>(1.0f);
};

using GroupPtr = std::shared_ptr<MixerGroup>;

class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    // A mixer holding only "Master" at `masterDb`.
    static std::shared_ptr<Mixer> Create(std::string name = "Mixer", float masterDb = 0);

    const std::string& Name() const { return name; }
    GroupPtr Master();

    // Adds a child group named `groupName` (no '/', unique among its siblings) to `parent`, which
    // must belong to this mixer. Errors are logged and return nullptr.
    GroupPtr AddGroup(const MixerGroup& parent, std::string groupName, float volumeDb = 0);
    // Same, with the parent given by full path ("Master/SFX").
    GroupPtr AddGroup(std::string_view parentPath, std::string groupName, float volumeDb = 0);
    // Changes a group's asset volume (what ClearFloat returns to).
    void SetDefaultVolume(MixerGroup& group, float volumeDb);

    // Exact full path, or nullptr.
    GroupPtr FindGroup(std::string_view fullPath);
    // Every group whose full path contains `subPath` (case-sensitive; "" matches all), in creation
    // order: Master, Master/Child, Master/Child/Grandchild → "hild" gives the last two.
    std::vector<GroupPtr> FindMatchingGroups(std::string_view subPath);
    // All groups in creation order (Master first).
    std::vector<GroupPtr> Groups();

    // Binds parameter `parameterName` to `group`'s volume. False (and an error line) when the name
    // is empty or taken, the group already has a parameter, or it belongs to another mixer.
    bool ExposeParameter(std::string parameterName, const MixerGroup& group);
    // Parameter names in the order they were exposed.
    std::vector<std::string> ExposedParameters() const;

    // Drives the bound group's volume, clamped to −80 … +20 dB. False for a name that is not
    // exposed (nothing changes) or a NaN value.
    bool SetFloat(std::string_view parameterName, float db);
    // Current dB of the bound group (its asset value until SetFloat), or nullopt when not exposed.
    std::optional<float> GetFloat(std::string_view parameterName) const;
    // Returns the group to its asset volume. False for a name that is not exposed.
    bool ClearFloat(std::string_view parameterName);

    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

private:
    struct Token {
        explicit Token() = default;  // blocks `{}` from naming it outside the class
    };

public:
    Mixer(Token, std::string name, float masterDb);

private:
    GroupPtr Share(MixerGroup* group);
    MixerGroup* FindRaw(std::string_view fullPath) const;
    MixerGroup* FindParameter(std::string_view parameterName) const;
    bool Owns(const MixerGroup& group) const;
    // Recomputes the effective gain of `group` and its descendants.
    void Publish(MixerGroup& group);

    std::string name;
    std::vector<std::unique_ptr<MixerGroup>> groups;  // creation order; parents before children
    std::vector<std::string> parameterOrder;
};

}  // namespace aha::audio
