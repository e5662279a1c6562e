#pragma once
// What the fuzz targets share: quiet logs, the input as text, and a throwaway assets root for the
// targets that load templates through Resources (which reads files, not memory).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace aha::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process: thousands of inputs would otherwise print thousands of error lines.
inline void QuietLog() {
    static const bool done = [] {
        log::SetStderrEnabled(false);
        return true;
    }();
    (void)done;
}

// A fresh folder whose entries link to the shipped assets, except `ownFolder`, which is a real,
// empty folder the target writes its input into. Removed when the process exits normally.
class ScratchAssets {
public:
    explicit ScratchAssets(const std::string& ownFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "aha-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::path shipped = std::filesystem::path(AHA_SOURCE_DIR) / "assets";
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            if (entry.path().filename() == ownFolder) continue;
            std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        std::filesystem::create_directories(root / ownFolder);
        data = root.string() + "-data";
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        std::filesystem::remove_all(data, ec);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    const std::filesystem::path& Root() const { return root; }
    // A data folder beside the root, for runs that keep a store.
    const std::string& DataDir() const { return data; }
    void Write(const std::string& relative, std::string_view text) const {
        std::ofstream out(root / relative, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

private:
    std::filesystem::path root;
    std::string data;
};

}  // namespace aha::fuzz
