#pragma once
// The demo's click sound, made from numbers rather than a recording: two bell-like notes a fifth
// apart, the second a moment after the first.

#include <vector>

namespace aha::app {

// Mono samples in −1…1 at `sampleRate` Hz, about 0.8 s long, silent at both ends (no click when
// the voice starts or stops).
std::vector<float> SynthesiseChime(int sampleRate);

}  // namespace aha::app
