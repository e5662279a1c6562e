/*
 * Validates levels by loading each one in a headless application and gathering everything wrong
 * with it in one list of problems. ValidateAll compares the totals in the scene with the level
 * files on disk, then hands each file found to ValidateLevel. That checks the template first and
 * goes on to build the level and run CheckLevel and RunLevelChecks only if the template has no
 * problems. Zone and level checks are added from outside, so they must be registered before
 * validating starts. The runs of one validator share a data folder, which is settled on first use.
 */
#include "tools/level_validator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

#include "app/application.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/canvas.h"
#include "game/flow/level_anim_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/zone_controller.h"
#include "game/game_components.h"
#include "tools/level_checks.h"
#include "tutorial_checks.h"
#include "zone_checks.h"

namespace aha::tools {

namespace fs = std::filesystem;

// A problem of a whole file has no object, and its part is then left out together with the colon:
// "Levels/Level3.json: message".
std::string LevelProblem::Text() const {
    return File + ": " + (Object.empty() ? std::string() : Object + ": ") + Message;
}

namespace {

// Builds the path from the object upwards, putting each parent's name in front. For Touch under
// Zone0 under Level3 it goes from "Touch" to "Zone0/Touch" to "Level3/Zone0/Touch".
std::string ObjectPath(const GameObject& object) {
    // Up to the level's root: the validator holds the level under a canvas of its own.
    std::string path = object.Name;
    // The object without a parent is the validator's canvas; the loop stops there, so its name
    // stays out of the path.
    for (const GameObject* p = object.Parent(); p && p->Parent(); p = p->Parent()) {
        path.insert(0, "/");
        // Both inserts go to the front, so the slash has to be put in before the name.
        path.insert(0, p->Name);
    }
    return path;
}

// Level numbers present in a folder: LevelN.json with N a plain decimal.
std::vector<int> LevelNumbers(const fs::path& folder) {
    std::vector<int> numbers;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list rather than an exception; ValidateAll
    // then reports each expected level as missing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("Level", 0) != 0 || entry.path().extension() != ".json") continue;
        // Cuts off the five characters of "Level" and the five of ".json". Level12.json leaves
        // "12", while Level3.solution.json leaves "3.solution", which the next line turns away.
        std::string digits = name.substr(5, name.size() - 5 - 5);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        // Level03.json is not counted as level 3, since the names built from the numbers carry no
        // leading zeros.
        if (digits.size() > 1 && digits[0] == '0') continue;
        numbers.push_back(std::stoi(digits));
    }
    // ValidateAll looks numbers up with a binary search, which needs them in rising order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

// Collects the numbers in a set, so the result is sorted and free of repeats. Up to 7 zones, every
// order is replayed (5040 orders for 7); from 8 zones on, only the rising order 0, 1, 2 and so on
// is.
std::vector<int> UnorderedStepNumbers(int zoneCount) {
    std::set<int> steps;
    if (zoneCount <= 0) return {};
    std::vector<int> order(static_cast<size_t>(zoneCount));
    std::iota(order.begin(), order.end(), 0);
    // Every solving order, replaying the level's rule (0 stands for "nothing solved yet").
    do {
        int step = 0;
        for (int zone : order) {
            // With 2 zones, the order 0, 1 gives steps 0 and 1: zone 0 leaves the step at 0, so
            // zone 1 counts as a first one. The order 1, 0 gives 1 and then 1 + 0 + 2 - 1 = 2.
            // Together that makes 0, 1 and 2.
            step = step == 0 ? zone : step + zone + zoneCount - 1;
            steps.insert(step);
        }
    } while (std::next_permutation(order.begin(), order.end()) && zoneCount <= 7);
    return {steps.begin(), steps.end()};
}

LevelValidator::LevelValidator(ValidatorOptions opts) : options(std::move(opts)) {}

// The name is compared with the zone's TypeName in CheckLevel. Several checks may be added under
// one name; they run in the order they were added.
void LevelValidator::AddZoneCheck(std::string zoneType, ZoneCheck check) {
    zoneChecks.emplace_back(std::move(zoneType), std::move(check));
}

void LevelValidator::AddLevelCheck(LevelCheck check) {
    levelChecks.push_back(std::move(check));
}

// Both totals stay at -1 when the scene cannot be read or holds no controller. ValidateAll then
// reports neither missing nor surplus levels, but still validates the files it finds.
LevelValidator::Totals LevelValidator::ReadTotals(std::vector<LevelProblem>& out) {
    Totals totals;
    std::string file = options.Scene + ".json";
    std::ifstream in(fs::path(options.AssetsDir) / file);
    // A file that is missing or cannot be opened ends up here as a failed parse too, so one test
    // covers both cases.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        out.push_back({file, "", "cannot read the scene to find the level totals"});
        return totals;
    }
    // The totals live in the DynamicDataController's fields somewhere in the scene's tree.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        for (const auto& c : object.value("components", nlohmann::json::array())) {
            if (c.value("type", "") != "DynamicDataController") continue;
            const auto fields = c.value("fields", nlohmann::json::object());
            // A controller without the field gives 0, not -1: the total then counts as known, and
            // every level of the folder is beyond it.
            totals.Classic = fields.value("TotalLevelNum", 0);
            totals.Iq = fields.value("TotalLevelIQNum", 0);
        }
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& root : doc.value("objects", nlohmann::json::array())) walk(root);
    // Both totals are set together, so testing one of them tells whether a controller was found.
    if (totals.Classic < 0)
        out.push_back({file, "", "no DynamicDataController with the level totals"});
    return totals;
}

// Appends to out and goes on after most problems, so that one run shows as many as possible. It
// returns early only where the later checks would have nothing to read: no level component, no
// animation driver or no skeleton data.
void LevelValidator::CheckLevel(World&, GameObject& root, const std::string& file,
                                std::vector<LevelProblem>& out) {
    // Also handed to the zone and level checks, so their problems carry the same file name and
    // path form as the ones found here.
    auto report = [&](GameObject& at, std::string message) {
        out.push_back({file, ObjectPath(at), std::move(message)});
    };
    auto* level = root.GetComponent<game::LevelController>();
    if (!level) {
        report(root,
               "the root object has no level component (OrderLevelController or "
               "NoOrderLevelController)");
        return;
    }
    int zoneCount = static_cast<int>(level->Zone.size());
    if (zoneCount == 0) report(root, "the level lists no zones");

    // Zones: ids, touch colliders, pass areas, and each kind's own data.
    for (int i = 0; i < zoneCount; ++i) {
        game::ZoneController* zone = level->Zone[static_cast<size_t>(i)].Get();
        if (!zone) {
            report(root, "Zone[" + std::to_string(i) + "] is empty");
            continue;
        }
        GameObject& zo = zone->GetGameObject();
        // The id has to equal the zone's index in the list: a zone at Zone[2] with ZoneId 1 is
        // reported.
        if (zone->ZoneId != i) {
            report(zo, "ZoneId is " + std::to_string(zone->ZoneId) + " but the zone is Zone[" +
                           std::to_string(i) + "] of the level");
        }
        bool touch = false;
        for (const auto& child : zo.Children()) {
            // Only direct children count, the same rule by which the level-wide checks gather a
            // zone's touch area.
            if (child->Layer == physics::kZoneLayer && child->GetComponent<physics::Collider2D>())
                touch = true;
        }
        if (!touch)
            report(zo,
                   "no collider on layer \"Zone\" on a direct child: the zone cannot be touched");
        for (const auto& [type, check] : zoneChecks) {
            if (type == zone->TypeName()) check(*zone, report);
        }
    }
    // These run before the animation part, because that part can return early.
    for (const LevelCheck& check : levelChecks) check(file, *level, report);
    // Colliders on "Zone" anywhere but directly under a zone are never matched to a zone.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.Layer == physics::kZoneLayer && o.GetComponent<physics::Collider2D>()) {
            GameObject* parent = o.Parent();
            // Tests the parent rather than the object, so a collider on the zone's own object is
            // reported too, unless that object in turn sits directly under a zone.
            if (!parent || !parent->GetComponent<game::ZoneController>())
                report(o, "collider on layer \"Zone\" whose parent carries no zone");
        }
        if (auto* graphic = o.GetComponent<skeleton::SkeletonGraphic>();
            graphic && graphic->RaycastTarget) {
            report(o,
                   "the level's skeleton takes pointer events (RaycastTarget): zones under it "
                   "ignore presses");
        }
        for (const auto& child : o.Children()) walk(*child);
    };
    walk(root);

    // Step animations.
    game::LevelAnimController* anim = level->Anim.Get();
    if (!anim) {
        report(root, "Anim is not set: the level has no animation driver");
        return;
    }
    // The indexes of AnimData that play can reach. An ordered level of 3 zones needs 0, 1 and 2;
    // an unordered one of 3 zones needs 0 to 5 and 7.
    std::vector<int> steps;
    if (dynamic_cast<game::NoOrderLevelController*>(level)) {
        steps = UnorderedStepNumbers(zoneCount);
    } else {
        for (int i = 0; i < zoneCount; ++i) steps.push_back(i);
    }
    for (int step : steps) {
        // The size is tested first, so the branch below can index the list without running past
        // its end.
        if (step >= static_cast<int>(anim->AnimData.size())) {
            report(anim->GetGameObject(), "AnimData has " + std::to_string(anim->AnimData.size()) +
                                              " entries; step " + std::to_string(step) +
                                              " is needed");
        } else if (anim->AnimData[static_cast<size_t>(step)].Anim.empty()) {
            report(anim->GetGameObject(),
                   "AnimData[" + std::to_string(step) + "] lists no animation");
        }
    }
    skeleton::SkeletonGraphic* graphic = anim->Anim.Get();
    if (!graphic || !graphic->HasData()) {
        // Three causes are told apart, since each needs another remedy: no graphic set, no file at
        // the path, and a file that is there but gave no data.
        if (!graphic) {
            report(anim->GetGameObject(), "the animation driver's Anim names no SkeletonGraphic");
        } else if (!fs::exists(fs::path(options.AssetsDir) /
                               (graphic->SkeletonDataPath + ".json"))) {
            report(graphic->GetGameObject(),
                   "SkeletonDataPath \"" + graphic->SkeletonDataPath + "\": there is no file " +
                       graphic->SkeletonDataPath + ".json; add it or fix the path");
        } else {
            report(graphic->GetGameObject(),
                   "the skeleton file " + graphic->SkeletonDataPath +
                       ".json cannot be read: see the log for the line at fault");
        }
        return;
    }
    const skeleton::SkeletonData& data = graphic->GetSkeleton().Data();
    if (!data.FindAnimation("quest"))
        report(graphic->GetGameObject(), "the skeleton has no \"quest\" animation");
    // Goes through all entries, also those no step needs, so a wrong name is found wherever it
    // stands.
    for (size_t s = 0; s < anim->AnimData.size(); ++s) {
        for (const std::string& name : anim->AnimData[s].Anim) {
            if (!data.FindAnimation(name)) {
                report(anim->GetGameObject(), "AnimData[" + std::to_string(s) + "] names \"" +
                                                  name + "\", which the skeleton " +
                                                  graphic->SkeletonDataPath + " lacks");
            }
        }
    }
}

// An explicit folder is returned as given and never removed. Otherwise one private folder is made
// on the first call and used for every later level.
const std::string& LevelValidator::DataDir() {
    if (!options.DataDir.empty()) return options.DataDir;
    // Tests the pointer, not the text: after a failed attempt scratch holds an empty string, so
    // the attempt is not repeated for each level.
    if (!scratch) {
        std::string pattern = (fs::temp_directory_path() / "aha-validator-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
        // Its result points into pattern and is copied before pattern goes out of scope.
        const char* made = ::mkdtemp(pattern.data());
        // Without a private folder the runs keep their settings in memory, which is all they need.
        std::string folder = made ? std::string(made) : std::string();
        // The deleter ties the folder to the last owner, so copies of a validator taken after this
        // point can share it. A copy taken earlier makes a folder of its own.
        scratch =
            std::shared_ptr<const std::string>(new std::string(folder), [](const std::string* f) {
                // The error code keeps a failed removal from throwing inside the deleter.
                std::error_code ec;
                if (!f->empty()) fs::remove_all(*f, ec);
                delete f;
            });
    }
    return *scratch;
}

// Starts a fresh application for each level, so nothing built for one level is left in the world
// of the next. The problems hold their own strings and outlive that application.
std::vector<LevelProblem> LevelValidator::ValidateLevel(const std::string& path) {
    std::vector<LevelProblem> out;
    app::AppOptions o;
    o.Display = app::Backend::Headless;
    o.AssetsDir = options.AssetsDir;
    o.Scene = "";
    o.DataDir = DataDir();
    app::Application app(o);
    app.RegisterComponents = [](ComponentRegistry& r) { game::RegisterGameComponents(r); };
    if (!app.Boot()) {
        out.push_back({path, "", "the validator could not start"});
        return out;
    }
    World& world = app.GetWorld();
    std::string file = path + ".json";
    for (const TemplateProblem& p : world.GetService<TemplateLoader>()->Validate(path)) {
        // There is no object yet to build a path from, so the place in the template fills that
        // field.
        out.push_back({file, p.Pointer, p.Message});
    }
    // A faulty template is not built, so its other problems show only after these are mended.
    if (!out.empty()) return out;
    // Template problems are reported above; the instance itself is built quietly.
    // Under a canvas, as the game shows it, so that its parts sit where they sit in play.
    GameObject& canvas = world.CreateObject("ValidatorCanvas");
    canvas.GetTransform().MakeRect();
    canvas.AddComponent<ui::Canvas>();
    log::SetStderrEnabled(false);
    GameObject* root = Instantiate(world, path, &canvas);
    log::SetStderrEnabled(true);
    if (!root) {
        world.DestroyImmediate(canvas);
        out.push_back({file, "", "could not be instantiated"});
        return out;
    }
    CheckLevel(world, *root, file, out);
    // Runs even if CheckLevel returned early, so problems of layout and art are still listed.
    RunLevelChecks({*root, path, options.AssetsDir,
                    [&](GameObject& at, std::string message) {
                        out.push_back({file, ObjectPath(at), std::move(message)});
                    },
                    [&](const std::string& script, std::string message) {
                        out.push_back({script, "", std::move(message)});
                    }});
    auto* unordered = root->GetComponent<game::NoOrderLevelController>();
    // With a single zone there is no other order to show. Only the file's presence is tested here;
    // CheckScripts looks at its contents.
    if (options.RequireSolutions && unordered && unordered->Zone.size() > 1 &&
        !fs::exists(fs::path(options.AssetsDir) / (path + ".solution2.json"))) {
        out.push_back({file, "",
                       "an unordered level needs a second solution " + path +
                           ".solution2.json that solves its zones in another order"});
    }
    world.DestroyImmediate(canvas);
    return out;
}

// Goes folder by folder: first the gaps in the numbering, then each file found in rising order.
// With a total of 5 and files 1, 2, 3, 5 and 6, level 4 is reported missing and level 6 as beyond
// the total.
std::vector<LevelProblem> LevelValidator::ValidateAll() {
    std::vector<LevelProblem> out;
    Totals totals = ReadTotals(out);
    fs::path root(options.AssetsDir);
    for (const std::string& folder : options.Folders) {
        int total = folder == "LevelsIQ" ? totals.Iq : totals.Classic;
        std::vector<int> numbers = LevelNumbers(root / folder);
        for (int n = 1; n <= total; ++n) {
            if (!std::binary_search(numbers.begin(), numbers.end(), n)) {
                out.push_back(
                    {folder + "/Level" + std::to_string(n) + ".json", "",
                     "missing: the game expects levels 1 to " + std::to_string(total) + " here"});
            }
        }
        for (int n : numbers) {
            std::string path = folder + "/Level" + std::to_string(n);
            // Needs a known total, for with -1 every level would count as surplus. A surplus level
            // is still validated.
            if (total >= 0 && n > total) {
                out.push_back({path + ".json", "",
                               "beyond the game's " + std::to_string(total) +
                                   " levels here: it is never played"});
            }
            if (options.RequireSolutions && !fs::exists(root / (path + ".solution.json"))) {
                out.push_back({path + ".json", "",
                               "no solution script " + path + ".solution.json beside it"});
            }
            auto problems = ValidateLevel(path);
            out.insert(out.end(), problems.begin(), problems.end());
        }
    }
    return out;
}

LevelValidator MakeGameValidator(ValidatorOptions options) {
    LevelValidator validator(std::move(options));
    AddShippedZoneChecks(validator);
    // The options were moved into the validator above, so they have to be read back from it and
    // not from the parameter.
    if (validator.Options().TutorialLevels) AddTutorialLevelChecks(validator);
    return validator;
}

int RunLevelValidator(const std::string& assetsDir, const std::string& dataDir) {
    ValidatorOptions options;
    options.AssetsDir = assetsDir.empty() ? Resources::DefaultRoot().string() : assetsDir;
    options.DataDir = dataDir;
    // The validator is a temporary and gets a copy of the options, which are used again below. It
    // ends with this statement, and a private data folder goes with it before the printing starts.
    std::vector<LevelProblem> problems = MakeGameValidator(options).ValidateAll();
    for (const LevelProblem& p : problems) std::printf("%s\n", p.Text().c_str());
    if (problems.empty())
        std::printf("levels: no problems found in %s\n", options.AssetsDir.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace aha::tools
