#pragma once
// Seedable random source. Our own generator and range reduction (not <random>'s distributions,
// whose results differ between standard libraries), so a seeded run repeats exactly on every
// platform we build for.

#include <cstdint>

namespace aha {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, max] (inclusive at both ends, as level authors expect of a float range).
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();

private:
    uint64_t state = 0;
    uint64_t inc = 0;
};

}  // namespace aha
