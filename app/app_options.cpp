/*
 * Turns the command line into an AppOptions, or into an error message at the first argument it
 * cannot accept. ParseOptions handles its own options in one chain and checks the rest against the
 * game flags its caller names; those are kept as name and value pairs, which Has and Get search
 * later. Numbers go through two strict helpers that reject trailing text.
 */
#include "app/app_options.h"

#include <cerrno>
#include <cstdlib>

namespace aha::app {
namespace {

// The whole string must be a number: "12" gives 12, while "12x" stops at the x and fails. errno is
// cleared first because strtol sets it on overflow but never resets it. On failure out keeps its
// old value.
bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

bool AppOptions::Has(const std::string& flag) const {
    for (const auto& [name, value] : GameFlags) {
        if (name == flag) return true;
    }
    return false;
}

// The first match wins, so after "--ads on --ads off" this returns "on", unlike the built-in
// options, where a later value overwrites an earlier one.
std::string AppOptions::Get(const std::string& flag, const std::string& fallback) const {
    for (const auto& [name, value] : GameFlags) {
        if (name == flag) return value;
    }
    return fallback;
}

ParseResult ParseOptions(const std::vector<std::string>& args,
                         const std::vector<std::string>& gameFlags) {
    ParseResult r;
    AppOptions& o = r.Options;
    auto fail = [&r](std::string message) {
        r.Error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moving i past the value keeps the loop from reading it as an option of its own. It fails
        // only when nothing follows.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.ShowHelp = true;
        } else if (a == "--headless") {
            o.Display = Backend::Headless;
        } else if (a == "--offscreen") {
            o.Display = Backend::Offscreen;
        } else if (a == "--debug") {
            o.Debug = true;
        } else if (a == "--assets") {
            if (!value(o.AssetsDir)) return fail("--assets needs a folder");
        } else if (a == "--data-dir") {
            if (!value(o.DataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--scene") {
            if (!value(o.Scene)) return fail("--scene needs a template path such as Scenes/Demo");
        } else if (a == "--screenshot") {
            if (!value(o.ScreenshotFile)) return fail("--screenshot needs a file name");
        } else if (a == "--replay") {
            if (!value(o.ReplayFile)) return fail("--replay needs a script file");
        } else if (a == "--at-frame") {
            if (!value(v) || !ParseLong(v, o.ScreenshotFrame) || o.ScreenshotFrame < 1)
                return fail("--at-frame needs a frame number of 1 or more");
        } else if (a == "--frames") {
            if (!value(v) || !ParseLong(v, o.Frames) || o.Frames < 0)
                return fail("--frames needs a count of 0 or more");
        } else if (a == "--fixed-dt") {
            // Written as a negated range so that NaN, which strtof accepts and which fails both
            // comparisons, is refused too.
            if (!value(v) || !ParseFloat(v, o.FixedDt) || !(o.FixedDt > 0 && o.FixedDt <= 1))
                return fail("--fixed-dt needs seconds in (0, 1], e.g. 0.0166667");
        } else if (a == "--seed") {
            long seed = 0;
            if (!value(v) || !ParseLong(v, seed)) return fail("--seed needs an integer");
            // A negative seed is allowed and wraps: -1 becomes the largest unsigned value.
            o.Seed = static_cast<unsigned long long>(seed);
            o.SeedGiven = true;
        } else if (a == "--size") {
            long w = 0, h = 0;
            size_t x = std::string::npos;
            // A missing value leaves x at npos, so the test below stops before any substr.
            // "540x960" splits at index 3 into 540 and 960.
            if (value(v)) x = v.find('x');
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) ||
                !ParseLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT, e.g. 540x960");
            o.Width = static_cast<int>(w);
            o.Height = static_cast<int>(h);
        } else {
            bool known = false;
            for (const std::string& g : gameFlags) {
                // A trailing '!' in the caller's list marks a switch that takes no value:
                // "--resume!" would accept --resume and store "1".
                bool isSwitch = !g.empty() && g.back() == '!';
                std::string name = isSwitch ? g.substr(0, g.size() - 1) : g;
                if (a != name) continue;
                known = true;
                if (isSwitch) {
                    o.GameFlags.emplace_back(name, "1");
                } else {
                    if (!value(v)) return fail(name + " needs a value");
                    o.GameFlags.emplace_back(name, v);
                }
                break;
            }
            if (!known) return fail("unknown option " + a);
        }
    }
    return r;
}

// The game flags here are written by hand, not taken from gameFlags, so a change there needs one
// here.
std::string UsageText() {
    return "usage: aha [--headless | --offscreen] [--frames N] [--fixed-dt S] [--seed N]\n"
           "           [--screenshot FILE --at-frame N] [--size WxH] [--scene Scenes/Name]\n"
           "           [--replay SCRIPT] [--assets DIR] [--data-dir DIR] [--debug]\n"
           "           [--mode classic|iq --level N [--expect-win] [--alternate-levels]]\n"
           "           [--mode classic|iq --resume [--expect-win]]\n"
           "           [--ads off|on|no-fill|offline|slow]\n";
}

}  // namespace aha::app
