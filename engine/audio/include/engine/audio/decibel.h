#pragma once
// Decibel ↔ linear gain conversions used by mixer groups and volume sliders.
//
// A mixer group's volume is an attenuation in dB, −80 … +20, where 0 dB leaves the level as it is.
// −80 dB is treated as silence: its gain is exactly 0, not 10^-4, so a group switched off can be
// asserted silent and sums of silent voices stay silent.

#include <algorithm>
#include <cmath>

namespace aha::audio {

inline constexpr float kMinDb = -80.0f;  // silence
inline constexpr float kMaxDb = 20.0f;   // ×10 amplitude

// Clamps to [kMinDb, kMaxDb]. NaN reads as silence, so a bad value can never amplify.
inline float ClampDb(float db) {
    if (std::isnan(db)) return kMinDb;
    return std::clamp(db, kMinDb, kMaxDb);
}

// Linear amplitude gain of a dB value: 10^(dB/20), exactly 0 at or below kMinDb.
inline float DbToGain(float db) {
    db = ClampDb(db);
    if (db <= kMinDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

// dB of a linear gain (or a 0…1 slider value): 20·log10(max(g, 0.0001)), clamped to the range,
// so 0 (and anything below 0.0001) maps to kMinDb.
inline float GainToDb(float gain) {
    if (!(gain > 0.0001f)) return kMinDb;
    return ClampDb(20.0f * std::log10(gain));
}

}  // namespace aha::audio
