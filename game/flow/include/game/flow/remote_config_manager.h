#pragma once
// The two remotely tuned values: the minimum time between interstitials and the switch that
// selects the alternate Classic levels. Both start as editor values and are replaced when the
// remote configuration service answers; nothing waits for it.

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/services/remote_config.h"

namespace aha::game {

class RemoteConfigManager final : public Component {
    AHA_COMPONENT(RemoteConfigManager)
public:
    // This World's manager (the first one created; later copies destroy themselves), or nullptr.
    static RemoteConfigManager* Ins();

    bool IsFetchComplete = false;
    bool IsUseRemoteConfig = true;  // editor setting; nothing reads it
    std::string FullCappingTimeKey = "inter_capping_time";
    float fullCappingTime = 45;  // seconds between two interstitials
    // A remote capping outside 0 … this many seconds (or not finite) is refused and the current
    // value kept: an hour between two interstitials is already far beyond any sane setting.
    static constexpr double kMaxCappingSeconds = 3600;
    std::string ChangeLevelKey = "alternate_levels";
    bool IsChangeLevel = false;

    // Adds a default for `key` (the first one given for a key stands, also over the two editor
    // values). Any time; effective only before the service reports its dependencies ready and the
    // defaults are handed over.
    void SetDefault(const std::string& key, services::DefaultValue value);

    void Visit(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnDependencies(services::DependencyStatus status);
    void OnFetched();
    void ReadValues();
    services::RemoteConfig* Service() const;

    std::map<std::string, services::DefaultValue> defaults;
};

}  // namespace aha::game
