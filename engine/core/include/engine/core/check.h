#pragma once
// Checks for programmer errors that stay in release builds.
//
//     if (!AHA_CHECK(handle, "Dereferenced a dead handle; test it first.")) return nullptr;
//
// AHA_CHECK(cond, message) evaluates `cond` exactly once and yields it as a bool. When it is false:
//   - debug and sanitizer builds log "check failed at <file>:<line>: <message>" and abort, so the
//     suite stops on the faulty call;
//   - release builds log the same line as an error the first time that call site fails (one flag
//     per site, thread-safe; a check inside a template has one per instantiation) and yield false,
//     so the caller takes the safe path written right after it.
// `message` is only evaluated on failure, so it may build a string with names in it.
// Bad data (templates, stored files, remote values) is never a check: it gets its own error line.

#include <atomic>
#include <string_view>

namespace aha::detail {

// Logs the failure (in release only when `reported` has not seen the current report round) and
// returns false; aborts when checks are fatal in this build. Any thread.
bool CheckFailed(std::atomic<unsigned>& reported, const char* file, int line,
                 std::string_view message);
// True when a failed check aborts (debug and sanitizer builds); false in release builds.
bool ChecksAreFatal();
// Starts a new report round: every site logs its next failure again. For tests, which share one
// process and would otherwise see only the first test's report of a site.
void ForgetCheckReports();

}  // namespace aha::detail

#define AHA_CHECK(cond, message)                                                  \
    (static_cast<bool>(cond) || ::aha::detail::CheckFailed(                       \
                                    []() -> std::atomic<unsigned>& {              \
                                        static std::atomic<unsigned> reported{0}; \
                                        return reported;                          \
                                    }(),                                          \
                                    __FILE__, __LINE__, (message)))
