/*
 * Produces a repeatable random sequence from a seed, with every range and fraction derived from
 * NextU32.
 */
#include "engine/core/random.h"

namespace aha {

// PCG32 (XSH RR): small state, good statistical quality, identical output everywhere.
void Random::Seed(uint64_t seed) {
    state = 0;
    inc = (seed << 1u) | 1u;
    NextU32();
    state += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when `rot` is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection sampling removes the modulo bias.
    uint32_t threshold = (0u - span) % span;
    // For a span of 6 the threshold is 4: dropping 0 to 3 leaves 4294967292 values, an exact
    // multiple of 6.
    for (;;) {
        uint32_t r = NextU32();
        if (r >= threshold) return static_cast<int>(static_cast<int64_t>(min) + r % span);
    }
}

float Random::Value() {
    // The top 24 bits over 0xFFFFFF include both 0 and 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace aha
