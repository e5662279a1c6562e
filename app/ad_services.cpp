/*
 * Connects the --ads option to the embedded test ad network. CheckAdsMode returns the message for
 * a bad mode, and InstallAdServices loads the settings, applies the mode and registers the network
 * and its two SDKs with the World.
 */
#include "app/ad_services.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/test_ad_network.h"

namespace aha::app {

std::string CheckAdsMode(const std::string& mode) {
    if (mode == "off" || services::ParseTestAdsMode(mode)) return {};
    return "--ads needs off, on, no-fill, offline or slow, not '" + mode + "'";
}

void InstallAdServices(World& world, const std::string& mode, uint64_t seed,
                       const std::string& assetsRoot) {
    std::optional<services::TestAdsMode> parsed = services::ParseTestAdsMode(mode);
    // A misspelt mode would also end here without a word, so CheckAdsMode is what reports it.
    if (!parsed) return;  // off
    std::string error;
    services::TestAdsConfig config =
        services::LoadTestAdsConfig(assetsRoot + "/Config/TestAds.json", error);
    if (!error.empty()) log::Error("test ads: " + error);
    services::ApplyTestAdsMode(config, *parsed);
    // The World takes ownership first; the reference then serves to create both SDKs.
    auto& network =
        world.SetService(std::make_unique<services::TestAdNetwork>(world, std::move(config), seed));
    world.SetService<services::MediationSdk>(network.CreateMediationSdk());
    world.SetService<services::AppOpenSdk>(network.CreateAppOpenSdk());
    log::Info("test ads: the embedded test ad network serves this run (--ads " + mode + ")");
}

}  // namespace aha::app
