// Instantiating a 500-object template: the size of a busy level or screen, all rect transforms,
// three components per object with a dozen fields and references between objects.
//
//   Instantiate500        parsed JSON cached (what the game does on the second load of a level)
//   Instantiate500Cold    the file read and parsed every time (first load)
//   Validate500           the level validator's trial build in a private World

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha {
namespace {

// Measures how long a template file takes to become live objects, and how long it takes to
// validate. BigTemplate writes a synthetic JSON level, and Fixture puts it in a temporary folder
// and registers the three component types it names. The benchmark functions then drive the
// Fixture's loader in a loop. Instantiated trees are counted against kObjects, so the generator's
// loop bounds and this constant have to change together.
constexpr int kObjects = 500;

class BenchItem final : public Component {
    AHA_COMPONENT(BenchItem)
public:
    int Index = 0;
    float Speed = 0;
    std::string Label;
    Vec2 Offset;
    Color Tint;
    bool Flag = false;
    std::vector<Vec2> Path;
    Handle<GameObject> Previous;
    Handle<BenchItem> Root;
    // The names passed here have to match the keys under "fields" in BigTemplate. Previous takes
    // the id of an object ("o7"), while Root takes the id of a component ("root").
    void Visit(FieldVisitor& v) override {
        v("Index", Index);
        v("Speed", Speed);
        v("Label", Label);
        v("Offset", Offset);
        v("Tint", Tint);
        v("Flag", Flag);
        v("Path", Path);
        v("Previous", Previous);
        v("Root", Root);
    }
};

class BenchImage final : public Component {
    AHA_COMPONENT(BenchImage)
public:
    std::string Sprite;
    Color Tint;
    float Fill = 1;
    // Tint is given as a number array here and as a hex string in BenchItem, so the template
    // contains both spellings of a colour.
    void Visit(FieldVisitor& v) override {
        v("Sprite", Sprite);
        v("Tint", Tint);
        v("Fill", Fill);
    }
};

class BenchMarker final : public Component {
    AHA_COMPONENT(BenchMarker)
};

// A root, 24 groups of 19 objects (and the groups themselves) and 19 objects directly under the
// root: 500 objects in all.
std::string BigTemplate() {
    // Starts at 1 because o0 is the root: 24 * 20 + 19 = 499 numbered objects, plus the root,
    // makes 500.
    int index = 1;
    auto object = [&](int i) {
        std::string id = "o" + std::to_string(i);
        // Needs i of at least 1 and ids without gaps, or the Previous reference would name an
        // object that does not exist.
        std::string prev = "o" + std::to_string(i - 1);
        return R"({"id": ")" + id + R"(", "name": "Item)" + std::to_string(i) + R"(", "layer": "UI",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [)" +
               std::to_string(i) + R"(, 2], "sizeDelta": [-10, -10]},
  "components": [
    {"type": "BenchItem", "fields": {"Index": )" +
               std::to_string(i) + R"(, "Speed": 1.5, "Label": "item",
      "Offset": [1, 2], "Tint": "#FF8000", "Flag": true, "Path": [[0, 0], [1, 1], [2, 0]],
      "Previous": {"ref": ")" +
               prev + R"("}, "Root": {"ref": "root"}}},
    {"type": "BenchImage", "fields": {"Sprite": "Sprites/star.png", "Tint": [1, 1, 1, 0.5], "Fill": 0.75}},
    {"type": "BenchMarker"}]})";
    };
    std::string groups;
    for (int g = 0; g < 24; ++g) {
        std::string children;
        // The group takes its number before its children do: group 0 is o1 with children o2 to
        // o20, so the Previous of o2 is its own parent, and group 1 is o21.
        int groupIndex = index++;
        for (int c = 0; c < 19; ++c) children += (c ? ",\n" : "") + object(index++);
        groups += std::string(g ? ",\n" : "") + R"({"id": "o)" + std::to_string(groupIndex) +
                  R"(", "rect": {}, "children": [)" + children + "]}";
    }
    // The comma can lead every entry because the groups before it have already filled the string.
    // These are o481 to o499.
    for (int c = 0; c < 19; ++c) groups += ",\n" + object(index++);
    return R"({"objects": [{"id": "o0", "name": "Root", "rect": {},
  "components": [{"type": "BenchItem", "id": "root"}],
  "children": [)" +
           groups + "]}]}";
}

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("aha-bench-assets-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder / "Levels");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(folder / "Levels/Big.json") << BigTemplate();
        registry.Register<BenchItem>();
        registry.Register<BenchImage>();
        registry.Register<BenchMarker>();
        resources.SetRoot(folder);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    ComponentRegistry registry;
    Resources resources{"."};
    // Declared after registry and resources because it is built from both: members are constructed
    // in this order and destroyed in reverse.
    TemplateLoader loader{registry, resources};
};

// Returns 0 after marking the run as failed, which tells the caller to leave its loop. The count
// covers the whole world, so it holds only if the previous tree is gone: a leftover one would make
// it 1000.
int CountAndCheck(benchmark::State& state, World& world, GameObject* root) {
    if (!root) {
        state.SkipWithError("the benchmark template did not load");
        return 0;
    }
    int n = 0;
    world.ForEachObject([&](GameObject&) { ++n; });
    if (n == kObjects) return n;
    state.SkipWithError("the benchmark template is not 500 objects");
    return 0;
}

// `cold`: the parsed file is dropped before each instantiation, so reading and parsing count.
void RunInstantiate(benchmark::State& state, bool cold) {
    // Built outside the loop, so writing the file is not timed. The cache starts empty, so even
    // the warm case reads the file on its first pass.
    Fixture f;
    World world;
    for (auto _ : state) {
        if (cold) f.resources.ClearCache();
        GameObject* root = f.loader.Instantiate(world, "Levels/Big");
        if (!CountAndCheck(state, world, root)) break;
        // Destruction is kept out of the measurement, while the object count above is part of it.
        state.PauseTiming();
        world.DestroyImmediate(*root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void Instantiate500(benchmark::State& state) {
    RunInstantiate(state, false);
}
BENCHMARK(Instantiate500)->Unit(benchmark::kMillisecond);

void Instantiate500Cold(benchmark::State& state) {
    RunInstantiate(state, true);
}
BENCHMARK(Instantiate500Cold)->Unit(benchmark::kMillisecond);

void Validate500(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        auto problems = f.loader.Validate("Levels/Big");
        if (!problems.empty()) {
            // Only the first problem is reported, and the loop must be left explicitly after
            // SkipWithError.
            state.SkipWithError(problems.front().Text().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(Validate500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aha
