#pragma once
// The ad layer of a run: the embedded test ad network and its two SDKs as World services, chosen
// by the command line's --ads (off, on, no-fill, offline, slow). "off" installs nothing, so the
// scene's ad manager removes itself and the game plays without ads.

#include <cstdint>
#include <string>

namespace aha {
class World;
}

namespace aha::app {

// The error for a --ads value that is not one of the five modes; empty when it is one.
std::string CheckAdsMode(const std::string& mode);
// Installs the network (configured by <assets>/Config/TestAds.json) and both SDKs unless `mode`
// is "off". `seed` seeds the network's own random source.
void InstallAdServices(World& world, const std::string& mode, uint64_t seed,
                       const std::string& assetsRoot);

}  // namespace aha::app
