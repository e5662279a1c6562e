#pragma once
// Date-times in the round-trip ("O") text form the ad manager stores its refocus time in:
//   2026-12-22T23:48:02.1234567+01:00
// four-digit year, month, day, 'T', hours, minutes, seconds, a point and seven fractional
// digits, then the local offset from UTC at that instant (or 'Z' for UTC, or nothing for a
// time of unspecified zone, read as local). Culture-independent in both directions.

#include <chrono>
#include <optional>
#include <string>

namespace aha::game {

using WallTime = std::chrono::system_clock::time_point;

// `t` as local time with the machine's offset at that instant. Pure; any thread.
std::string FormatRoundTrip(WallTime t);
// The instant the text names, or nothing when it does not follow the pattern exactly or names
// an impossible date. Pure; any thread.
std::optional<WallTime> ParseRoundTrip(const std::string& text);

}  // namespace aha::game
