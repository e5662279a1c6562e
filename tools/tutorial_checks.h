#pragma once
// What the tutorial hand needs of the first levels, for the level validator: Classic 1 (both
// sets) is an ordered level whose first zone is a draw zone with the traced line on the first
// child of its Hint; Classic 2 is an ordered level whose first zone is an erase zone with a Hint
// and erase points; IQ 1 has a hint to show on its first zone.

namespace aha::tools {

class LevelValidator;

void AddTutorialLevelChecks(LevelValidator& validator);

}  // namespace aha::tools
