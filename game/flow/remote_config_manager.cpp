/*
 * Fetches the capping time and the level switch through a chain of callbacks: dependency check,
 * defaults, fetch, activation, then ReadValues. Each step starts the next, so a failed dependency
 * check or a missing service ends the chain and the current values stay. A failed fetch still goes
 * on to ReadValues. The callbacks hold a weak handle and look the service up again, since the
 * manager or the service may be gone by the time they run.
 */
#include "game/flow/remote_config_manager.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flow/single_instance.h"

namespace aha::game {

RemoteConfigManager* RemoteConfigManager::Ins() {
    return SingleInstance<RemoteConfigManager>::Ins();
}

// IsFetchComplete is left out because it is run-time state, not an editor setting.
void RemoteConfigManager::Visit(FieldVisitor& v) {
    v("IsUseRemoteConfig", IsUseRemoteConfig);
    v("FullCappingTimeKey", FullCappingTimeKey);
    v("fullCappingTime", fullCappingTime);
    v("ChangeLevelKey", ChangeLevelKey);
    v("IsChangeLevel", IsChangeLevel);
}

void RemoteConfigManager::SetDefault(const std::string& key, services::DefaultValue value) {
    // emplace leaves an existing key alone, so a second call for the same key changes nothing.
    defaults.emplace(key, std::move(value));
}

services::RemoteConfig* RemoteConfigManager::Service() const {
    return GetWorld().GetService<services::RemoteConfig>();
}

void RemoteConfigManager::Awake() {
    // On false this copy's root is being destroyed, so it must not start a second chain.
    if (!SingleInstance<RemoteConfigManager>::RegisterFirst(this)) return;
    services::RemoteConfig* service = Service();
    if (!service) {
        log::Error("RemoteConfig: initialisation failed: no remote configuration service");
        return;
    }
    Handle<RemoteConfigManager> self(this);
    service->CheckAndFixDependencies(WhileAlive(self, &RemoteConfigManager::OnDependencies));
}

void RemoteConfigManager::OnDestroy() {
    // Also runs for a refused copy; Unregister then leaves the slot alone because another instance
    // holds it.
    SingleInstance<RemoteConfigManager>::Unregister(this);
}

void RemoteConfigManager::OnDependencies(services::DependencyStatus status) {
    if (status != services::DependencyStatus::Available) {
        log::Error("RemoteConfig: initialisation failed (dependency status " +
                   std::to_string(static_cast<int>(status)) + ")");
        return;
    }
    log::Info("RemoteConfig: initialisation completed");
    // Each key once: a duplicate would make the table ambiguous, so the first entry stands.
    defaults.emplace(FullCappingTimeKey,
                     services::DefaultValue::Of(static_cast<double>(fullCappingTime)));
    // The editor value serves as the default, so reading a key with no remote value is meant to
    // give back what the game already uses.
    defaults.emplace(ChangeLevelKey, services::DefaultValue::Of(IsChangeLevel));
    Handle<RemoteConfigManager> self(this);
    services::RemoteConfig* service = Service();
    if (!service) return;
    // The fetch is started from the callback, so it begins only once the defaults have been taken
    // over.
    service->SetDefaults(defaults, [self] {
        if (!self) return;
        services::RemoteConfig* s = self->Service();
        if (!s) return;
        s->Fetch(0, WhileAlive(self, &RemoteConfigManager::OnFetched));
    });
}

void RemoteConfigManager::OnFetched() {
    services::RemoteConfig* service = Service();
    if (!service) return;
    services::FetchInfo info = service->Info();
    // A failed fetch is not fatal: ReadValues still runs, so IsFetchComplete is set and the values
    // the service already has are used.
    if (info.LastFetchStatus != services::FetchStatus::Success) {
        log::Info("RemoteConfig: fetch failed (" +
                  (info.LastError.empty() ? std::string("no reason given") : info.LastError) +
                  "); playing on the last activated or default values");
        ReadValues();
        return;
    }
    log::Info("RemoteConfig: fetch completed");
    Handle<RemoteConfigManager> self(this);
    // The result flag is ignored; the values are read whichever way activation went.
    service->Activate([self](bool) {
        if (self) self->ReadValues();
    });
}

void RemoteConfigManager::ReadValues() {
    // Set before anything can return, so it means the attempt is over, not that it succeeded or
    // that a value changed. It stays false when the dependency check fails.
    IsFetchComplete = true;
    services::RemoteConfig* service = Service();
    if (!service) return;
    // A remote value that does not parse keeps the current one: a typo in the console must not
    // stop the game or zero the capping time.
    services::ConfigValue capping = service->GetValue(FullCappingTimeKey);
    // With a current value of 45, a remote 30 is taken, as are the limits 0 and 3600, while 3601
    // or text leaves 45. The finite test is needed for NaN, which would pass both range
    // comparisons.
    std::optional<double> seconds = capping.AsDouble();
    if (!seconds) {
        log::Error("RemoteConfig: '" + FullCappingTimeKey + "' is not a number (\"" + capping.Text +
                   "\"); keeping " + std::to_string(fullCappingTime));
    } else if (!std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxCappingSeconds) {
        // 1e308 would become an endless capping (no ad ever), -5 one that is always over.
        log::Error("RemoteConfig: '" + FullCappingTimeKey + "' is out of range (\"" + capping.Text +
                   "\", expected 0 to " + std::to_string(static_cast<int>(kMaxCappingSeconds)) +
                   " seconds); keeping " + std::to_string(fullCappingTime));
    } else {
        fullCappingTime = static_cast<float>(*seconds);
    }
    // Read on its own, so a refused capping time does not stop the switch from being updated.
    services::ConfigValue change = service->GetValue(ChangeLevelKey);
    if (auto v = change.AsBool()) {
        IsChangeLevel = *v;
    } else {
        log::Error("RemoteConfig: '" + ChangeLevelKey + "' is not a switch (\"" + change.Text +
                   "\"); keeping " + (IsChangeLevel ? "on" : "off"));
    }
}

}  // namespace aha::game
