#include "engine/core/check.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace aha::detail {
namespace {

// Paths relative to the source tree read the same on every machine: the compiler names a file
// by its absolute path or relative to the build folder ("../../engine/core/world.cpp").
std::string_view ShortPath(std::string_view file) {
#ifdef AHA_CHECK_SOURCE_ROOT
    std::string_view root = AHA_CHECK_SOURCE_ROOT "/";
    if (file.substr(0, root.size()) == root) file.remove_prefix(root.size());
#endif
    while (file.substr(0, 3) == "../") file.remove_prefix(3);
    return file;
}

// The report round a site compares its flag with; 0 is never a round, so a fresh flag reports.
std::atomic<unsigned> reportRound{1};

}  // namespace

bool ChecksAreFatal() {
#if AHA_CHECKS_FATAL
    return true;
#else
    return false;
#endif
}

bool CheckFailed(std::atomic<unsigned>& reported, const char* file, int line,
                 std::string_view message) {
    std::string text = "check failed at " + std::string(ShortPath(file)) + ":" +
                       std::to_string(line) + ": " + std::string(message);
    if (ChecksAreFatal()) {
        // The log may be muted (benchmarks, noisy tests); the reason for an abort never is.
        log::SetStderrEnabled(true);
        log::Error(text);
        std::abort();
    }
    unsigned round = reportRound.load();
    if (reported.exchange(round) != round) log::Error(text);
    return false;
}

void ForgetCheckReports() {
    reportRound.fetch_add(1);
}

}  // namespace aha::detail
