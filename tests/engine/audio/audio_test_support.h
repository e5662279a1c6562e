#pragma once
// Helpers shared by the audio suites: generated tone files, a temporary folder, and the dummy
// SDL driver (which plays in real time, so waits here poll with generous deadlines).

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/clip_format.h"

namespace aha::audio::test {

// Tests never need a sound card; keep an explicit choice of driver if the caller made one.
inline void UseDummyDriverUnlessSet() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Interleaved samples of a sine at `amplitude` (0…1).
inline std::vector<float> Sine(double seconds, float amplitude = 0.5f, int frequency = 44100,
                               int channels = 1, double hz = 440.0) {
    auto frames = static_cast<size_t>(seconds * frequency);
    std::vector<float> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        float v =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / frequency));
        for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + c] = v;
    }
    return out;
}

// A fresh folder under the system temp dir, removed with its content at scope end.
class TempDir {
public:
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        for (int i = 0;; ++i) {
            path = base / ("aha-audio-" + std::to_string(::getpid()) + "-" + std::to_string(i));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
    std::string Root() const { return path.string(); }

    std::string Write(const std::string& name, const std::vector<std::byte>& bytes) const {
        std::string file = File(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::vector<std::byte> bytes(text.size());
        for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
        return Write(name, bytes);
    }
    std::string WriteSine(const std::string& name, double seconds, float amplitude = 0.5f,
                          int frequency = 44100, int channels = 1) const {
        return Write(
            name, EncodeWav16(Sine(seconds, amplitude, frequency, channels), frequency, channels));
    }

private:
    std::filesystem::path path;
};

// Polls `condition` every 5 ms until it holds or `seconds` of wall time pass.
inline bool WaitFor(const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::string Fixture(const std::string& name) {
    return std::string(AHA_TEST_FIXTURES) + "/audio/" + name;
}

}  // namespace aha::audio::test
