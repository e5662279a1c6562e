// Broken templates: each case must log exactly one error line naming the file and the JSON
// pointer, create nothing, run no hook, and be what the validator reports too.

#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "temp_assets.h"
#include "test_components.h"

namespace aha {
namespace {

using test::CountObjects;
using test::HookRecorder;

// A template whose first parts are valid and carry hook recorders, so that "no hook ran" means
// something; `child` is the object under test at /objects/0/children/1.
std::string InRoot(const std::string& child) {
    // The child text is pasted after the "plain" object, which is why the object under test has
    // index 1. The text may hold several objects separated by commas: with two, they become
    // children 1 and 2, as in the cases that use a nested template twice or refer into one. The
    // ids "root" and "plain" are taken, so a child that reuses one of them is a duplicate, and a
    // reference to "plain" is a valid one.
    return R"({"objects": [{"id": "root", "name": "Root", "components": [{"type": "HookRecorder"}],
  "children": [{"id": "plain", "name": "Plain", "components": [{"type": "HookRecorder"}]}, )" +
           child + "]}]}";
}
// `fields` of an Everything component at /objects/0/children/1/components/0/fields.
std::string Fields(const std::string& fields) {
    // The argument goes between the braces as raw text, not through a JSON writer. That lets a
    // case hold several fields, a value of the wrong kind, or the same key twice, which a map of
    // fields could not express. The Everything component is the only one on the object, so its
    // index is 0.
    return InRoot(R"({"components": [{"type": "Everything", "fields": {)" + fields + "}}]}");
}

// Must agree with the place where InRoot puts its child. Another object or a new order there would
// shift the pointer in nearly all expected lines below.
const std::string kCase = "Broken/Case.json: /objects/0/children/1";
// Matches what Fields builds. A case with another component in front spells its pointer out
// instead: the one with a SquareZone first expects /components/1/fields/Round.
const std::string kFields = kCase + "/components/0/fields";

// One row of the table: the files to write, the template to load and the complete line that must
// come out. Expected is compared for equality, so a changed word or quote in a loader message has
// to be changed here too.
struct BrokenCase {
    // Put into the failure output by the trace in the test loop, since all cases run inside one
    // test.
    const char* What;
    // Pairs of path and file text. The list is empty where the load must fail on the path itself
    // or on a file that is not there.
    std::vector<std::pair<std::string, std::string>> Files;  // relative to the root
    std::string Expected;                                    // "{root}" stands for the root folder
    // The path as a caller gives it, without ".json", while the messages about files name them
    // with it. It stands last so that only the cases that load something else need to set it.
    std::string Load = "Broken/Case";
};

// Each row must lead to exactly one problem, so the rest of its JSON has to be valid; a second
// slip in a row would add a line and fail the test. Messages inside lists and records extend the
// pointer step by step: a misspelt key in the first element of Spots is reported at kFields +
// "/Spots/0/Wieght".
std::vector<BrokenCase> Cases() {
    // The second file of the nested template cases. A problem inside it is reported under its own
    // name and pointer, followed by "(included from ...)" with the object that pulled it in. When
    // two objects include the same broken file, one line is still expected, and it names the first
    // of them, /objects/0/children/1.
    const std::string part = "Broken/Part.json";
    return {
        {"bad JSON",
         {{"Broken/Case.json",
           "{\n  \"objects\": [\n    {\"name\": \"a\" \"components\": []}\n  ]\n}"}},
         "Broken/Case.json: line 3, column 29: syntax error while parsing object - unexpected "
         "string "
         "literal; expected '}'"},
        {"JSON nested too deep",
         {{"Broken/Case.json", std::string(300, '[')}},
         "Broken/Case.json: nested deeper than 256 levels"},
        {"top level not an object",
         {{"Broken/Case.json", "[]"}},
         "Broken/Case.json: expected an object {\"objects\": [...]}, found an empty array"},
        {"no objects",
         {{"Broken/Case.json", "{}"}},
         "Broken/Case.json: missing \"objects\": the array of the template's root objects"},
        {"unknown top-level key",
         {{"Broken/Case.json", R"({"objects": [{}], "version": 1})"}},
         "Broken/Case.json: /version: unknown key 'version' in a template; allowed: objects"},
        {"unknown component type",
         {{"Broken/Case.json", InRoot(R"({"components": [{"type": "HookRecordr"}]})")}},
         kCase + "/components/0/type: unknown component type 'HookRecordr' (did you mean "
                 "'HookRecorder'?)"},
        {"component without type",
         {{"Broken/Case.json", InRoot(R"({"components": [{"fields": {}}]})")}},
         kCase + "/components/0: missing \"type\": the registered component type name"},
        {"component not an object",
         {{"Broken/Case.json", InRoot(R"({"components": ["Everything"]})")}},
         kCase + "/components/0: expected a component {\"type\": ..., \"fields\": {...}}, found "
                 "\"Everything\""},
        {"enabled not a bool",
         {{"Broken/Case.json",
           InRoot(R"({"components": [{"type": "HookRecorder", "enabled": "no"}]})")}},
         kCase + "/components/0/enabled: expected true or false, found \"no\""},
        {"unknown field, close to a real one",
         {{"Broken/Case.json", Fields(R"("Speeed": 2)")}},
         kFields + "/Speeed: unknown field 'Speeed' of Everything (did you mean 'Speed'?)"},
        {"unknown field, close to nothing",
         {{"Broken/Case.json", Fields(R"("Wibble": 2)")}},
         kFields +
             "/Wibble: unknown field 'Wibble' of Everything; its fields are Flag, Count, Speed, "
             "Label, Offset, Point, Tint, Feeling, Target, Anchor, MainZone, Round, ..."},
        {"number expected",
         {{"Broken/Case.json", Fields(R"("Speed": "fast")")}},
         kFields + "/Speed: expected a number, found \"fast\""},
        {"integer expected",
         {{"Broken/Case.json", Fields(R"("Count": 2.5)")}},
         kFields + "/Count: expected an integer, found 2.5"},
        {"bool expected",
         {{"Broken/Case.json", Fields(R"("Flag": 1)")}},
         kFields + "/Flag: expected true or false, found 1"},
        {"string expected",
         {{"Broken/Case.json", Fields(R"("Label": null)")}},
         kFields + "/Label: expected a string, found null"},
        {"Vec2 with three numbers",
         {{"Broken/Case.json", Fields(R"("Offset": [1, 2, 3])")}},
         kFields + "/Offset: expected [x, y], found [1,2,3]"},
        {"Vec3 with one number",
         {{"Broken/Case.json", Fields(R"("Point": [1])")}},
         kFields + "/Point: expected [x, y, z] or [x, y], found [1]"},
        {"colour with a short hex",
         {{"Broken/Case.json", Fields(R"("Tint": "#12345")")}},
         kFields +
             "/Tint: expected a colour [r, g, b, a], [r, g, b] or \"#RRGGBB\" / \"#RRGGBBAA\", "
             "found \"#12345\""},
        {"colour in 0..255",
         {{"Broken/Case.json", Fields(R"("Tint": [255, 0, 0])")}},
         kFields + "/Tint: expected colour components in 0..1 (or \"#RRGGBB\"), found [255,0,0]"},
        {"list not an array",
         {{"Broken/Case.json", Fields(R"("Steps": 3)")}},
         kFields + "/Steps: expected an array, found 3"},
        {"bad list element",
         {{"Broken/Case.json", Fields(R"("Steps": [1, "two"])")}},
         kFields + "/Steps/1: expected an integer, found \"two\""},
        {"record not an object",
         {{"Broken/Case.json", Fields(R"("Home": [1])")}},
         kFields + "/Home: expected an object of the record's fields, found [1]"},
        {"unknown record field",
         {{"Broken/Case.json", Fields(R"("Spots": [{"Wieght": 2}])")}},
         kFields +
             "/Spots/0/Wieght: unknown field 'Wieght' of this record (did you mean 'Weight'?)"},
        {"key written twice",
         {{"Broken/Case.json", Fields(R"("Count": 1, "Count": 2)")}},
         kFields + "/Count: key written twice in one object (the last one would silently win)"},
        {"reference not in ref form",
         {{"Broken/Case.json", Fields(R"("Target": "plain")")}},
         kFields + "/Target: expected a reference {\"ref\": \"id\"} to GameObject or null, found "
                   "\"plain\""},
        {"dangling reference",
         {{"Broken/Case.json", Fields(R"("Target": {"ref": "ghost"})")}},
         kFields + "/Target: no object or component has id 'ghost' in this template"},
        {"dangling reference with a typo",
         {{"Broken/Case.json", Fields(R"("Zones": [{"ref": "plian"}])")}},
         kFields + "/Zones/0: no object or component has id 'plian' in this template (did you mean "
                   "'plain'?)"},
        {"object without the component type",
         {{"Broken/Case.json", Fields(R"("MainZone": {"ref": "plain"})")}},
         kFields + "/MainZone: expected a Zone, object 'plain' has none"},
        {"component of another type",
         {{"Broken/Case.json", InRoot(R"({"components": [{"type": "SquareZone", "id": "sq"},
                                     {"type": "Everything", "fields": {"Round": {"ref": "sq"}}}]})")}},
         kCase +
             "/components/1/fields/Round: expected a RoundZone, component 'sq' is a SquareZone"},
        {"duplicate id",
         {{"Broken/Case.json", InRoot(R"({"id": "plain"})")}},
         kCase + "/id: duplicate id 'plain' (first at /objects/0/children/0/id)"},
        {"id not a string",
         {{"Broken/Case.json", InRoot(R"({"id": 5})")}},
         kCase + "/id: expected a non-empty string, found 5"},
        {"unknown object key",
         {{"Broken/Case.json", InRoot(R"({"childs": []})")}},
         kCase + "/childs: unknown key 'childs' in an object (did you mean 'children'?)"},
        {"transform and rect",
         {{"Broken/Case.json", InRoot(R"({"transform": {}, "rect": {}})")}},
         kCase + "/rect: an object has either \"transform\" or \"rect\", not both"},
        {"unknown transform key",
         {{"Broken/Case.json", InRoot(R"({"transform": {"positon": [1, 2]}})")}},
         kCase + "/transform/positon: unknown key 'positon' in \"transform\" (did you mean "
                 "'position'?)"},
        {"bad rect value",
         {{"Broken/Case.json", InRoot(R"({"rect": {"sizeDelta": "100"}})")}},
         kCase + "/rect/sizeDelta: expected [x, y], found \"100\""},
        {"unknown layer name",
         {{"Broken/Case.json", InRoot(R"({"layer": "Zones"})")}},
         kCase + "/layer: unknown layer 'Zones' (did you mean 'Zone'?)"},
        {"layer index out of range",
         {{"Broken/Case.json", InRoot(R"({"layer": 32})")}},
         kCase + "/layer: expected a layer index 0..31, found 32"},
        {"fields without a template",
         {{"Broken/Case.json", InRoot(R"({"fields": {}})")}},
         kCase + "/fields: \"fields\" sets fields of a nested template's root components, and this "
                 "object has no \"template\"; give each component its own \"fields\""},
        {"missing file",
         {},
         "Broken/Nope.json: file not found ({root}/Broken/Nope.json)",
         "Broken/Nope"},
        {"missing nested template",
         {{"Broken/Case.json", InRoot(R"({"template": "UI/Nope"})")}},
         kCase + "/template: template 'UI/Nope' not found ({root}/UI/Nope.json)"},
        {"broken nested template",
         {{"Broken/Case.json", InRoot(R"({"template": "Broken/Part"})")},
          {part,
           R"({"objects": [{"components": [{"type": "Everything", "fields": {"Cont": 1}}]}]})"}},
         "Broken/Part.json: /objects/0/components/0/fields/Cont: unknown field 'Cont' of "
         "Everything "
         "(did you mean 'Count'?) (included from Broken/Case.json: /objects/0/children/1)"},
        {"broken nested template used twice",
         {{"Broken/Case.json",
           InRoot(R"({"template": "Broken/Part"}, {"template": "Broken/Part"})")},
          {part, R"({"objects": [{"name": 3}]})"}},
         "Broken/Part.json: /objects/0/name: expected a string, found 3 (included from "
         "Broken/Case.json: "
         "/objects/0/children/1)"},
        {"nested template with two roots",
         {{"Broken/Case.json", InRoot(R"({"template": "Broken/Part"})")},
          {part, R"({"objects": [{}, {}]})"}},
         "Broken/Part.json: /objects: a nested template has exactly one root object, found 2 "
         "(included "
         "from Broken/Case.json: /objects/0/children/1)"},
        {"nested template including itself",
         {{"Broken/Case.json", InRoot(R"({"template": "Broken/Case"})")}},
         kCase + "/template: template 'Broken/Case' includes itself (Broken/Case.json → "
                 "Broken/Case.json)"},
        {"nested templates including each other",
         {{"Broken/Case.json", InRoot(R"({"template": "Broken/Part"})")},
          {part, R"({"objects": [{"children": [{"template": "Broken/Case"}]}]})"}},
         "Broken/Part.json: /objects/0/children/0/template: template 'Broken/Case' includes itself "
         "(Broken/Case.json → Broken/Part.json → Broken/Case.json) (included from "
         "Broken/Case.json: "
         "/objects/0/children/1)"},
        {"reference into a nested template's ids",
         {{"Broken/Case.json", InRoot(R"({"template": "Broken/Part"},
                     {"components": [{"type": "Everything", "fields": {"Target": {"ref": "inner"}}}]})")},
          {part, R"({"objects": [{"children": [{"id": "inner"}]}]})"}},
         "Broken/Case.json: /objects/0/children/2/components/0/fields/Target: no object or "
         "component has "
         "id 'inner' in this template"},
        {"override of a component the nested root lacks",
         {{"Broken/Case.json",
           InRoot(R"({"template": "Broken/Part", "fields": {"Everything": {}}})")},
          {part, R"({"objects": [{"components": [{"type": "HookRecorder"}]}]})"}},
         kCase + "/fields/Everything: the template's root has no component 'Everything'"},
        {"plain transform for a nested rect root",
         {{"Broken/Case.json",
           InRoot(R"({"template": "Broken/Part", "transform": {"position": [1, 2]}})")},
          {part, R"({"objects": [{"rect": {}}]})"}},
         kCase +
             "/transform: the nested template's root has a rect transform: set it with \"rect\""},
        {"nested template path escaping the root",
         {{"Broken/Case.json", InRoot(R"({"template": "../Outside"})")}},
         kCase +
             "/template: bad template path '../Outside': '..' is not allowed: resource paths stay "
             "inside the assets folder"},
        {"path escaping the root",
         {},
         "../Outside: '..' is not allowed: resource paths stay inside the assets folder",
         "../Outside"},
        {"absolute path",
         {},
         "/tmp/Outside: absolute paths are not allowed: give a path inside the assets folder",
         "/tmp/Outside"},
        {"backslash in a path",
         {},
         "Broken\\Case: backslashes are not allowed; use '/'",
         "Broken\\Case"},
        {"'.' segment in a path",
         {},
         "Broken/./Case: empty or '.' path segments are not allowed",
         "Broken/./Case"},
    };
}

// Replaces each occurrence and returns the changed copy; text without a match comes back as it
// was. For example, "({root}/UI/Nope.json)" with the root /tmp/a becomes "(/tmp/a/UI/Nope.json)".
// The searched string must not be empty, because an empty one is found at every position and the
// loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched string is not replaced again.
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Runs each case through Instantiate and then through Validate on the same loader, and holds both
// to the same expected string. The validator's wording and the logged wording therefore cannot
// drift apart, and a failed load must not keep the loader from reporting the problem a second
// time.
TEST(BrokenTemplates, EachLogsOneLineWithFileAndPointerAndCreatesNothing) {
    for (const BrokenCase& c : Cases()) {
        // The ASSERT checks in this loop leave the whole test, so after one of them fails the
        // remaining cases do not run; the trace tells which case it was.
        SCOPED_TRACE(c.What);
        // Folder, registry, resources, loader and world are all built anew for each case, so that
        // nothing one case wrote or loaded can change the result of the next.
        test::TempAssets assets;
        // A valid template beside the root: reaching it must fail without opening it.
        assets.Write("../Outside.json", R"({"objects": [{"name": "Outside"}]})");
        for (const auto& [path, text] : c.Files) assets.Write(path, text);
        ComponentRegistry registry;
        // Without these types the valid recorder components in InRoot would themselves be unknown,
        // and their errors would come on top of the one under test.
        test::RegisterTestComponents(registry);
        Resources resources(assets.Root());
        TemplateLoader loader(registry, resources);
        // The root is a temporary folder whose path is known only now, so the table holds a
        // placeholder for it.
        std::string expected = Replace(c.Expected, "{root}", assets.Root().string());

        World world;
        // Serves as the parent for the load. A loader that attached objects before it had checked
        // the whole template would leave children here.
        GameObject& existing = world.CreateObject("Existing");
        // The recorder's list is static and outlives the world of the previous case, so it is
        // emptied before the load.
        HookRecorder::Lines().clear();
        // Taken after "Existing" was made, so that the count compared below includes it.
        int before = CountObjects(world);
        // Created after the setup, right before the load, so that the line count below is about
        // the load alone.
        LogCapture log;
        EXPECT_EQ(loader.Instantiate(world, c.Load, &existing), nullptr);
        // Looks at the whole world, so it also catches an object created outside the given parent,
        // which the child count would miss.
        EXPECT_EQ(CountObjects(world), before);
        EXPECT_EQ(existing.ChildCount(), 0);
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(HookRecorder::Lines().empty()) << HookRecorder::Lines().front();
        std::vector<LogLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << lines[0].Text << "\n" << lines[1].Text;
        EXPECT_EQ(lines[0].Level, LogLevel::Error);
        // Compares the whole text, so file, pointer, wording and suggestion are all fixed by the
        // table.
        EXPECT_EQ(lines[0].Text, expected);

        std::vector<TemplateProblem> problems = loader.Validate(c.Load);
        // An ASSERT because the next line reads the first element.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].Text(), expected);
        // The list has not been cleared since before Instantiate, so this covers the validator's
        // run as well.
        EXPECT_TRUE(HookRecorder::Lines().empty());
    }
}

// The same promise for LoadScene, which takes no parent. The first root object is valid and
// carries a recorder and only the second is broken, so a loader that created objects while still
// reading would be caught by the first one.
TEST(BrokenTemplates, ABrokenSceneRunsNoHookAndLeavesTheWorldAlone) {
    test::TempAssets assets;
    assets.Write("Scenes/Bad.json", R"({"objects": [{"components": [{"type": "HookRecorder"}]},
                                                     {"components": [{"type": "Nope"}]}]})");
    ComponentRegistry registry;
    test::RegisterTestComponents(registry);
    Resources resources(assets.Root());
    TemplateLoader loader(registry, resources);
    World world;
    // Stands for what is in the world before the load; a failed load must neither remove it nor
    // add to it.
    world.CreateObject("Current");
    HookRecorder::Lines().clear();
    LogCapture log;
    EXPECT_FALSE(loader.LoadScene(world, "Scenes/Bad"));
    // One object means that "Current" is still alone. The count would also be 1 if the scene's
    // first root had taken its place, so the recorder check on the next line matters too.
    EXPECT_EQ(CountObjects(world), 1);
    EXPECT_TRUE(HookRecorder::Lines().empty());
    EXPECT_TRUE(
        log.Has(LogLevel::Error,
                "Scenes/Bad.json: /objects/1/components/0/type: unknown component type 'Nope'"));
}

// Two halves over one file with three problems: the validator function must return all of them,
// while a loader with a limit of 2 logs only the first two and a closing line.
TEST(BrokenTemplates, EveryProblemOfAFileIsListedInDocumentOrderAndTheLogIsCapped) {
    test::TempAssets assets;
    // Speed is written before Count on purpose of the check below, which expects Count first: the
    // order of the results does not follow the order of the keys in the file.
    assets.Write("Broken/Many.json",
                 Fields(R"("Speed": "fast", "Count": 2.5, "Target": {"ref": "ghost"})"));
    ComponentRegistry registry;
    test::RegisterTestComponents(registry);
    Resources resources(assets.Root());
    std::vector<std::string> expected = {
        "Broken/Many.json: /objects/0/children/1/components/0/fields/Count: expected an integer, "
        "found 2.5",
        "Broken/Many.json: /objects/0/children/1/components/0/fields/Speed: expected a number, "
        "found \"fast\"",
        "Broken/Many.json: /objects/0/children/1/components/0/fields/Target: no object or "
        "component has "
        "id 'ghost' in this template",
    };
    std::vector<std::string> found;
    // Needs only the registry and the resources, no World and no loader, and its result is not cut
    // by any logging limit.
    for (const TemplateProblem& p : ValidateTemplate("Broken/Many", registry, resources)) {
        found.push_back(p.Text());
    }
    EXPECT_EQ(found, expected) << "fields in Visit order, references once all objects exist";

    TemplateOptions options;
    // With 3 problems and a limit of 2, two are logged in full and 3 - 2 = 1 is left for the
    // closing line.
    options.MaxLoggedProblems = 2;
    TemplateLoader loader(registry, resources, options);
    World world;
    LogCapture log;
    EXPECT_EQ(loader.Instantiate(world, "Broken/Many"), nullptr);
    std::vector<LogLine> lines = log.Lines();
    // Two problems plus the closing line. Three is also the number of problems in the file, so the
    // size alone does not show that the limit works; the text of the last line does.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text, expected[0]);
    EXPECT_EQ(lines[1].Text, expected[1]);
    EXPECT_EQ(lines[2].Text,
              "Broken/Many.json: 1 more problems not shown (run the validator for the full list)");
}

// Loads one file with two loaders that differ only in their layer table, so the different results
// can come only from the table.
TEST(BrokenTemplates, ACallerSuppliedLayerTableReplacesTheDefaultOne) {
    test::TempAssets assets;
    assets.Write("UI/Layered.json", R"({"objects": [{"layer": "Glass"}]})");
    // Left empty, since the template has no components to look up.
    ComponentRegistry registry;
    Resources resources(assets.Root());
    World world;
    LogCapture log;
    // "Glass" is not in the default table, so the load fails. This is the counterpart that gives
    // the success below its meaning.
    EXPECT_EQ(TemplateLoader(registry, resources).Instantiate(world, "UI/Layered"), nullptr);
    TemplateOptions options;
    // Maps the name used in the file to the index that must end up in the object's Layer.
    options.Layers = {{"Glass", 12}};
    // The loader is a temporary and is gone after this statement, while the object is still read
    // below, so an object must not depend on the loader that made it.
    GameObject* object =
        TemplateLoader(registry, resources, options).Instantiate(world, "UI/Layered");
    // An ASSERT because the next line dereferences the pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Layer, 12);
}

}  // namespace
}  // namespace aha
