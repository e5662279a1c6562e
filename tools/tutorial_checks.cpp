/*
 * Checks that the levels carrying a tutorial contain the objects that tutorial works on. One level
 * check is registered with the validator; it maps the level's file path to a tutorial kind and
 * runs the matching check, while other files pass untouched. The checks keep no state and hand
 * each problem to the report callback together with the object at fault. They go from the level to
 * its first zone and then to that zone's parts, stopping where a missing piece would leave nothing
 * further to inspect.
 */
#include "tutorial_checks.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "game/flow/level_controller.h"
#include "game/flow/zone_controller.h"
#include "game/zones/draw_zone_controller.h"
#include "game/zones/erase_zone_controller.h"
#include "tools/level_validator.h"

namespace aha::tools {
namespace {

using Report = std::function<void(GameObject&, std::string)>;

enum class Tutorial { None, Draw, Erase, HintOnly };

// Which tutorial plays on the level in `file`; the alternate Classic set plays the same ones.
Tutorial TutorialOf(const std::string& file) {
    // The whole path has to match, so "Levels/Level10.json" gives None, and a level that is moved
    // or renamed loses its check without any message.
    if (file == "Levels/Level1.json" || file == "Levelss/Level1.json") return Tutorial::Draw;
    if (file == "Levels/Level2.json" || file == "Levelss/Level2.json") return Tutorial::Erase;
    if (file == "LevelsIQ/Level1.json") return Tutorial::HintOnly;
    return Tutorial::None;
}

// The first zone the hand demonstrates on; reports and returns nullptr when there is none.
game::ZoneController* FirstZone(game::LevelController& level, const Report& report,
                                const char* tutorial) {
    // An empty list and an unset first entry both end as nullptr, so callers need a single test
    // and must not report the missing zone again.
    game::ZoneController* zone = level.Zone.empty() ? nullptr : level.Zone.front().Get();
    if (!zone)
        report(level.GetGameObject(), std::string("the ") + tutorial + " needs a first zone");
    return zone;
}

void RequireOrdered(game::LevelController& level, const Report& report, const char* tutorial) {
    // A failure here does not end the caller's check, so an unordered level that also lacks a
    // first zone gets both reports in one run.
    if (dynamic_cast<game::OrderLevelController*>(&level)) return;
    report(level.GetGameObject(),
           std::string("the ") + tutorial +
               " needs an ordered level (OrderLevelController): it plays on Zone[0]");
}

void CheckDrawTutorial(game::LevelController& level, const Report& report) {
    const char* tutorial = "draw tutorial";
    RequireOrdered(level, report, tutorial);
    game::ZoneController* zone = FirstZone(level, report, tutorial);
    if (!zone) return;
    if (!dynamic_cast<game::DrawZoneController*>(zone)) {
        report(zone->GetGameObject(), "the draw tutorial needs Zone[0] to be a draw zone");
        return;
    }
    GameObject* hint = zone->Hint.Get();
    if (!hint) {
        report(zone->GetGameObject(),
               "the draw tutorial traces a line under Hint, which is not set");
        return;
    }
    // Only the first child counts: a line on a second child is still reported. A childless Hint, a
    // first child without a LineRenderer and a line with 0 or 1 points all reach the same report.
    GameObject* first = hint->Children().empty() ? nullptr : hint->Children().front().get();
    auto* line = first ? first->GetComponent<render::LineRenderer>() : nullptr;
    if (!line || line->Points.size() < 2) {
        report(*hint,
               "the draw tutorial traces the line on the first child of Hint; it has none with two "
               "points");
    }
}

void CheckEraseTutorial(game::LevelController& level, const Report& report) {
    const char* tutorial = "erase tutorial";
    RequireOrdered(level, report, tutorial);
    game::ZoneController* zone = FirstZone(level, report, tutorial);
    if (!zone) return;
    auto* erase = dynamic_cast<game::EraseZoneController*>(zone);
    if (!erase) {
        report(zone->GetGameObject(), "the erase tutorial needs Zone[0] to be an erase zone");
        return;
    }
    // Neither test returns, so a zone lacking both Hint and Point is reported twice.
    if (!erase->Hint)
        report(zone->GetGameObject(), "the erase tutorial plays under Hint, which is not set");
    if (erase->Point.empty())
        report(zone->GetGameObject(), "the erase tutorial scratches along Point, which is empty");
}

void CheckHintOnly(game::LevelController& level, const Report& report) {
    game::ZoneController* zone = FirstZone(level, report, "first IQ level's shown hint");
    // A null zone was already reported by FirstZone. Order is not required here, unlike in the
    // other two checks.
    if (zone && !zone->Hint) {
        report(zone->GetGameObject(),
               "the first IQ level shows its hint at the start; Zone[0] has no Hint");
    }
}

}  // namespace

void AddTutorialLevelChecks(LevelValidator& validator) {
    validator.AddLevelCheck(
        [](const std::string& file, game::LevelController& level, const Report& report) {
            switch (TutorialOf(file)) {
                case Tutorial::Draw:
                    CheckDrawTutorial(level, report);
                    break;
                case Tutorial::Erase:
                    CheckEraseTutorial(level, report);
                    break;
                case Tutorial::HintOnly:
                    CheckHintOnly(level, report);
                    break;
                case Tutorial::None:
                    break;
            }
        });
}

}  // namespace aha::tools
