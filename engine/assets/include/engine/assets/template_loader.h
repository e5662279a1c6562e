#pragma once
// Templates: JSON files describing trees of objects with their components and field values, the
// way levels, screens and scenes are authored. Loading is all-or-nothing:
//
//   1. parse and check the whole file (and every nested template), building the tree detached:
//      objects, transforms, components, fields through each component's Visit;
//   2. assign references once every object of the file exists;
//   3. only when nothing was wrong, attach the roots with World::Attach, so Awake and OnEnable
//      run for the whole tree inside the call and Start follows in the frame loop.
//
// A broken template logs one error line per problem ("Levels/Level3.json: /objects/0/components/1
// /fields/MinLineLength: expected a number, found \"long\""), creates nothing and runs no hook.
// Nothing here throws. Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace aha {

class ComponentRegistry;
class GameObject;
class Resources;
class World;

// A layer name templates may write instead of an index. The physics module owns the real table
// and passes it in; DefaultLayerNames() is the game's table for tools and tests.
struct LayerName {
    std::string Name;
    int Index = 0;
};
// "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, "PassPoint" 6,
// "PassBox" 7, "Zone" 8, "MoveItem" 9, "FallItem" 10.
std::vector<LayerName> DefaultLayerNames();

struct TemplateOptions {
    std::vector<LayerName> Layers = DefaultLayerNames();
    // Nested templates deeper than this are refused (a guard against runaway nesting; direct
    // cycles are reported as such).
    int MaxNesting = 16;
    // Instantiate logs at most this many problems of one template, then a count of the rest.
    int MaxLoggedProblems = 20;
};

// One thing wrong with a template. Text() is the log line.
struct TemplateProblem {
    std::string File;          // relative to the assets root: "Levels/Level3.json"
    std::string Pointer;       // JSON pointer into File; empty for the file as a whole
    std::string Message;       // what was expected and what was found
    std::string IncludedFrom;  // for nested templates: "Levels/Level3.json: /objects/0/children/2"
    std::string Text() const;
};

// How many roots a template may have: an instance (a level, a screen, a part such as a button)
// has exactly one; a scene any number.
enum class TemplateUse { Instance, Scene };

enum class SceneLoadMode {
    Replace,   // World::UnloadScene() first, once the new scene has been checked
    Additive,  // keep what is there
};

struct SceneResult {
    bool Ok = false;
    std::vector<GameObject*> Roots;  // in file order; owned by the World
    explicit operator bool() const { return Ok; }
};

class TemplateLoader {
public:
    // Keeps references: both must outlive the loader (as World services they do, registered
    // before it).
    TemplateLoader(const ComponentRegistry& registry, Resources& resources,
                   TemplateOptions options = {});

    // Builds the template at `path` ("UI/Home") under `parent` (nullptr: as a root) and returns
    // its root, owned by the World; nullptr, with the problems logged, when anything is wrong.
    // `parent` may itself be a detached tree under construction: then only linking happens.
    GameObject* Instantiate(World& world, std::string_view path,
                            GameObject* parent = nullptr) const;

    // Builds every root of a scene template. With Replace the current scene is unloaded only
    // after the new one has been checked and built, so a broken scene leaves the old one in place.
    SceneResult LoadScene(World& world, std::string_view path,
                          SceneLoadMode mode = SceneLoadMode::Replace) const;

    // Every problem of the template and its nested templates, touching no World of the caller
    // (a private one holds the trial build). Empty when the template is good.
    std::vector<TemplateProblem> Validate(std::string_view path,
                                          TemplateUse use = TemplateUse::Instance) const;

    const ComponentRegistry& Registry() const { return registry; }
    Resources& GetResources() const { return resources; }
    const TemplateOptions& Options() const { return options; }

private:
    const ComponentRegistry& registry;
    Resources& resources;
    TemplateOptions options;
};

// Instantiate through the World's TemplateLoader service; logs an error and returns nullptr when
// the World has none (the app registers it at start-up).
GameObject* Instantiate(World& world, std::string_view path, GameObject* parent = nullptr);

// The level validator's entry point: TemplateLoader::Validate without a loader.
std::vector<TemplateProblem> ValidateTemplate(std::string_view path,
                                              const ComponentRegistry& registry,
                                              Resources& resources,
                                              TemplateUse use = TemplateUse::Instance,
                                              const TemplateOptions& options = {});

}  // namespace aha
