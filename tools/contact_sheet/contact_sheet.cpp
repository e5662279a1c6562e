// aha_contact_sheet: renders every level found in the assets offscreen, a small frame each, and
// tiles the frames into one picture: the Classic levels first, then the IQ levels, then the
// alternate Classic levels that are puzzles of their own (those that nest a regular level are
// left out). Each row holds one folder's levels in order, wrapped after --columns frames.
//
//   aha_contact_sheet OUT.png [--assets DIR] [--size WxH] [--frame N] [--columns C] [--bars]
//
// --bars shades what the gameplay screen's top bar (the top 380 of 1920 canvas units) and the
// banner (the bottom 160) cover, to check a level's layout at a glance.
//
// It reads whatever levels exist, so running it again after new levels land refreshes the sheet.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/application.h"
#include "app/level_runner.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "game/game_components.h"

namespace fs = std::filesystem;
using aha::render::Image;
using aha::render::Rgba8;

namespace {

// Defaults hold for every flag not given. An empty Assets means the default root, which Main fills
// in after parsing.
struct Options {
    std::string Out;
    std::string Assets;
    int Width = 144, Height = 256;
    long Frame = 40;
    int Columns = 13;
    bool Bars = false;
};

// One source folder of levels. Iq and Alternate go to the level runner, and Alternate also makes
// LevelNumbers skip nested levels.
struct Folder {
    const char* Name;
    bool Iq;
    bool Alternate;
};

// A plain text search, not a JSON parse, so it depends on the single space after the colon. The
// slash keeps references into "LevelsIQ/" or "Levelss/" from matching. A file that cannot be read
// gives empty text and counts as not nested.
bool NestsARegularLevel(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("\"template\": \"Levels/") != std::string::npos;
}

std::vector<int> LevelNumbers(const fs::path& dir, bool skipNested) {
    // regex_match needs the whole name to fit: "Level12.json" passes, "Level1.solution.json" and
    // "Level01.json" do not.
    static const std::regex pattern(R"(Level([1-9][0-9]*)\.json)");
    std::vector<int> out;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception, so it just adds no rows.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        std::string name = e.path().filename().string();
        if (!std::regex_match(name, m, pattern)) continue;
        if (skipNested && NestsARegularLevel(e.path())) continue;
        out.push_back(std::stoi(m[1].str()));
    }
    // Directory order is unspecified. Sorting the numbers, not the names, puts level 2 before
    // level 10.
    std::sort(out.begin(), out.end());
    return out;
}

// Plays one level offscreen for a moment and returns the frame.
std::optional<Image> Shoot(const Options& o, const Folder& folder, int level,
                           const fs::path& scratch) {
    fs::path data = scratch / "data";
    // Each level starts with an empty data folder, so nothing saved while playing one level can
    // change the picture of the next.
    fs::remove_all(data);
    fs::create_directories(data);
    fs::path shot = scratch / "frame.png";
    // Without this, a run that wrote no screenshot would leave the previous level's picture to be
    // loaded as its own.
    fs::remove(shot);

    aha::app::AppOptions a;
    a.Display = aha::app::Backend::Offscreen;
    a.Width = o.Width;
    a.Height = o.Height;
    a.AssetsDir = o.Assets;
    a.DataDir = data.string();
    // One more than the screenshot's frame number, so the default 40 runs 41 frames and the run
    // does not stop short of the shot.
    a.Frames = o.Frame + 1;
    a.ScreenshotFile = shot.string();
    a.ScreenshotFrame = o.Frame;
    aha::app::Application app(a);
    // The components and the level runner are both installed before Boot.
    app.RegisterComponents = [](aha::ComponentRegistry& r) {
        aha::game::RegisterGameComponents(r);
    };
    aha::app::LevelRunnerOptions runner;
    runner.Iq = folder.Iq;
    runner.AlternateLevels = folder.Alternate;
    runner.Level = level;
    aha::app::InstallLevelRunner(app, runner);
    // No value tells Main to report the level and go on with the next.
    if (!app.Boot()) return std::nullopt;
    app.Run();
    return Image::Load(shot.string());
}

// Returns false for anything it cannot use, and Main then prints the usage text.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop does not
        // read it again as a flag. Fails when the flag is the last argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--assets") {
            if (!value(o.Assets)) return false;
        } else if (arg == "--size") {
            // Both numbers must be read: "144x256" gives 2, while "144" alone gives 1 and is
            // refused.
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.Width, &o.Height) != 2)
                return false;
        } else if (arg == "--frame") {
            if (!value(v)) return false;
            // atol gives 0 for text that is no number, which the range check at the end refuses;
            // --columns works the same way.
            o.Frame = std::atol(v.c_str());
        } else if (arg == "--columns") {
            if (!value(v)) return false;
            o.Columns = std::atoi(v.c_str());
        } else if (arg == "--bars") {
            o.Bars = true;
        } else if (!arg.empty() && arg[0] != '-' && o.Out.empty()) {
            // Only the first bare word is the output file. A second one finds Out already set and
            // ends in the failure branch.
            o.Out = arg;
        } else {
            return false;
        }
    }
    return !o.Out.empty() && o.Width > 0 && o.Height > 0 && o.Frame > 0 && o.Columns > 0;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when there is nothing to tile or the picture cannot be saved,
// else 0. A level without a frame is reported but does not change the result.
static int Main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: aha_contact_sheet OUT.png [--assets DIR] [--size WxH] [--frame N] "
                     "[--columns C] [--bars]\n");
        return 2;
    }
    if (o.Assets.empty()) o.Assets = aha::Resources::DefaultRoot().string();
    const Folder folders[] = {
        {"Levels", false, false}, {"LevelsIQ", true, false}, {"Levelss", false, true}};

    // The process id keeps sheets made at the same time out of each other's scratch folder.
    fs::path scratch =
        fs::temp_directory_path() / ("aha-contact-sheet-" + std::to_string(::getpid()));
    std::vector<std::vector<Image>> rows;
    int shot = 0;
    for (const Folder& folder : folders) {
        std::vector<int> numbers = LevelNumbers(fs::path(o.Assets) / folder.Name, folder.Alternate);
        std::vector<Image> row;
        for (int n : numbers) {
            // Silences the log only while a level runs; the tool's own messages use fprintf
            // directly.
            aha::log::SetStderrEnabled(false);
            std::optional<Image> frame = Shoot(o, folder, n, scratch);
            aha::log::SetStderrEnabled(true);
            if (!frame) {
                std::fprintf(stderr, "%s/Level%d: no frame\n", folder.Name, n);
                continue;
            }
            ++shot;
            row.push_back(std::move(*frame));
            // Wraps a full row: 15 levels at 13 columns become rows of 13 and 2. The comma keeps
            // both steps under the if, and clear puts the moved-from vector back into a known
            // empty state.
            if (static_cast<int>(row.size()) == o.Columns)
                rows.push_back(std::move(row)), row.clear();
        }
        if (!row.empty()) rows.push_back(std::move(row));
    }
    // The error code keeps a failed cleanup from throwing before the sheet is written.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (rows.empty()) {
        std::fprintf(stderr, "no levels found in %s\n", o.Assets.c_str());
        return 1;
    }

    constexpr int kGap = 8;
    size_t widest = 0;
    for (const auto& r : rows) widest = std::max(widest, r.size());
    // Every frame brings one gap and the extra kGap closes the far edge: 13 columns of 144 give 8
    // + 13 * 152 = 1984 pixels. Shorter rows leave the background showing.
    Image sheet(kGap + static_cast<int>(widest) * (o.Width + kGap),
                kGap + static_cast<int>(rows.size()) * (o.Height + kGap), Rgba8{30, 34, 48, 255});
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        for (size_t ci = 0; ci < rows[ri].size(); ++ci) {
            const Image& f = rows[ri][ci];
            int x0 = kGap + static_cast<int>(ci) * (o.Width + kGap);
            int y0 = kGap + static_cast<int>(ri) * (o.Height + kGap);
            // Multiplies before dividing to keep precision in integers. At height 256, top is 50
            // and bottom is 256 - 21 = 235, so rows 0 to 49 and 235 to 255 are shaded.
            const int top = o.Height * 380 / 1920, bottom = o.Height - o.Height * 160 / 1920;
            // Bounded by both sizes, so a smaller frame is not read past its edge and a larger one
            // does not spill into its neighbour.
            for (int y = 0; y < std::min(f.Height(), o.Height); ++y) {
                for (int x = 0; x < std::min(f.Width(), o.Width); ++x) {
                    Rgba8 p = f.At(x, y);
                    if (o.Bars && (y < top || y >= bottom)) {
                        // A third of the brightness keeps the covered part recognisable. The casts
                        // are needed because the division yields int, which braces will not
                        // narrow.
                        p = {static_cast<uint8_t>(p.r / 3), static_cast<uint8_t>(p.g / 3),
                             static_cast<uint8_t>(p.b / 3), 255};
                    }
                    sheet.Set(x0 + x, y0 + y, p);
                }
            }
        }
    }
    if (!sheet.SavePng(o.Out)) return 1;
    std::printf("%d levels in %zu rows written to %s\n", shot, rows.size(), o.Out.c_str());
    return 0;
}

int main(int argc, char** argv) {
    // Exceptions from below, such as file system errors or a level number too large for stoi, end
    // here as a message and exit code 1.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aha_contact_sheet: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "aha_contact_sheet: unknown error\n");
    }
    return 1;
}
