/*
 * Converts between system-clock instants and fixed-width date-time text, working in 100 ns ticks
 * so that seven fractional digits carry over exactly. Formatting asks the C library for the local
 * calendar fields and offset; parsing checks the text by position, counts days arithmetically,
 * then uses the zone suffix to reach UTC. Nothing is cached between calls, and malformed text
 * gives an empty result, not an exception.
 */
#include "game/ads/round_trip_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace aha::game {
namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // 100 ns

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end; 1970-01-01 becomes year
    // 1969, day 306, and the final subtraction yields 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Accepts exactly n decimal digits, so signs and spaces fail; `out` is written only on success.
bool Digits(const std::string& s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

std::string FormatRoundTrip(WallTime t) {
    using namespace std::chrono;
    auto ticks = duration_cast<Ticks>(t.time_since_epoch()).count();
    int64_t secs = ticks / 10000000;
    int64_t frac = ticks % 10000000;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 tick becomes second
    // -1 with fraction 9999999.
    if (frac < 0) {
        frac += 10000000;
        --secs;
    }
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&tt, &tm);
    long offset = tm.tm_gmtoff / 60;  // minutes east of UTC
    char sign = offset < 0 ? '-' : '+';
    // The sign is printed separately, so -210 minutes comes out as "-03:30".
    if (offset < 0) offset = -offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02ld:%02ld",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(frac), sign, offset / 60, offset % 60);
    return buf;
}

std::optional<WallTime> ParseRoundTrip(const std::string& s) {
    int year, month, day, hour, minute, second, fracHi, fracLo;
    // The length test comes first because the fixed part fills indexes 0 to 26, which the later
    // checks read directly.
    if (s.size() < 27 || !Digits(s, 0, 4, year) || s[4] != '-' || !Digits(s, 5, 2, month) ||
        s[7] != '-' || !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) ||
        s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second) ||
        s[19] != '.' || !Digits(s, 20, 3, fracHi) || !Digits(s, 23, 4, fracLo)) {
        return std::nullopt;
    }
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month range must be tested before it indexes kDays; February allows 29 there, and the
    // leap test then rejects 2023-02-29.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    int64_t frac = static_cast<int64_t>(fracHi) * 10000 + fracLo;
    int64_t local =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    int64_t utc = 0;
    std::string zone = s.substr(27);
    if (zone == "Z") {
        utc = local;
    } else if (zone.empty()) {
        // No zone: a local clock reading.
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // A negative value makes mktime work out whether daylight saving applies on that date.
        tm.tm_isdst = -1;
        utc = static_cast<int64_t>(std::mktime(&tm));
    } else {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, oh) ||
            zone[3] != ':' || !Digits(zone, 4, 2, om) || oh > 14 || om > 59) {
            return std::nullopt;
        }
        int64_t offset = (int64_t{oh} * 60 + om) * 60;
        // East of UTC is ahead, so 23:48:02+01:00 becomes 22:48:02 UTC.
        utc = zone[0] == '+' ? local - offset : local + offset;
    }
    return WallTime(std::chrono::duration_cast<WallTime::duration>(Ticks(utc * 10000000 + frac)));
}

}  // namespace aha::game
