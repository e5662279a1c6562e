#pragma once
// Command line of the game executable. Parse errors are returned, never thrown, so main can print
// a usage line and exit with status 2.

#include <optional>
#include <string>
#include <vector>

namespace aha::app {

enum class Backend { Window, Offscreen, Headless };

struct AppOptions {
    Backend Display = Backend::Window;
    std::string AssetsDir;  // empty: found next to the executable / current folder
    std::string DataDir;    // empty: the user's data folder
    std::string Scene = "Scenes/Game";
    std::string ScreenshotFile;  // written at ScreenshotFrame (offscreen or window)
    long ScreenshotFrame = 1;
    long Frames = 0;    // quit after this many frames; 0 runs until the window closes
    float FixedDt = 0;  // 0: real time in a window, 1/60 s headless and offscreen
    unsigned long long Seed = 0x5EED;
    bool SeedGiven = false;
    std::string ReplayFile;     // pointer script to play
    int Width = 0, Height = 0;  // offscreen / window size; 0: defaults
    bool Debug = false;
    bool ShowHelp = false;
    // Options the game layer reads (mode, level, ...), kept as name/value pairs.
    std::vector<std::pair<std::string, std::string>> GameFlags;

    bool Has(const std::string& flag) const;
    std::string Get(const std::string& flag, const std::string& fallback = {}) const;
};

struct ParseResult {
    AppOptions Options;
    std::string Error;  // empty on success
};

// `gameFlags` lists the extra flags the game accepts: "--name" takes a value, "--name!" is a
// switch.
ParseResult ParseOptions(const std::vector<std::string>& args,
                         const std::vector<std::string>& gameFlags = {});
std::string UsageText();

}  // namespace aha::app
