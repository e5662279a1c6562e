#pragma once
// Each zone kind's own level-data checks for the validator.

namespace aha::tools {

class LevelValidator;

void AddShippedZoneChecks(LevelValidator& validator);

}  // namespace aha::tools
