#pragma once
// A decoded sound, shared and immutable.
//
// Clips are made by an AudioDevice (decoding a file or bytes) and handed out as ClipPtr; the
// AudioSystem caches them by path. A clip stays alive while any source or playing voice holds it,
// so freeing a clip never cuts a sound off mid-play.

#include <memory>
#include <string>

namespace aha::audio {

class AudioClip {
public:
    // `decoded` is the device's decoded data (an SDL_mixer chunk) or empty for the null device.
    AudioClip(std::string clipName, double seconds, int sourceFrequency, int sourceChannels,
              std::shared_ptr<void> decoded = nullptr)
        : name(std::move(clipName)),
          length(seconds),
          frequency(sourceFrequency),
          channels(sourceChannels),
          backend(std::move(decoded)) {}

    // The path (or name) it was loaded by; what an AudioSource serialises as its clip.
    const std::string& Name() const { return name; }
    // Duration in seconds.
    double Length() const { return length; }
    // Of the source file (the device may resample when it decodes).
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }

    // For the device that made it.
    void* Backend() const { return backend.get(); }

private:
    std::string name;
    double length = 0;
    int frequency = 0;
    int channels = 0;
    std::shared_ptr<void> backend;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace aha::audio
