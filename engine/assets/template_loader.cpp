/*
 * Turns template files into live objects in a World, or into a list of problems. Instantiate and
 * LoadScene first have the whole tree built detached by BuildTemplate, and attach it only if that
 * gave no problems, so a faulty file changes nothing in the hierarchy. Validate does the same
 * trial build in a throwaway World and keeps only the problems. The free functions at the end are
 * shortcuts: one finds the loader among the World's services, the other makes a temporary loader.
 */
#include "engine/assets/template_loader.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "template_builder.h"

namespace aha {
namespace {

void LogProblems(const std::vector<TemplateProblem>& problems, int maxLines) {
    int shown = 0;
    for (const TemplateProblem& problem : problems) {
        // With a limit of 20 and 23 problems, 20 are printed and one line says 3 more. With
        // exactly 20 the loop ends first and no such line appears.
        if (shown == maxLines) {
            log::Error(problems.front().File + ": " + std::to_string(problems.size() - shown) +
                       " more problems not shown (run the validator for the full list)");
            return;
        }
        log::Error(problem.Text());
        ++shown;
    }
}

// Checked before anything is built: a parent in another World would corrupt both hierarchies.
bool ParentFits(World& world, GameObject* parent, std::string_view path) {
    // A null parent fits every World; the object then becomes a root.
    if (!parent || &parent->GetWorld() == &world) return true;
    log::Error(std::string(path) + ": the parent object belongs to another World; nothing created");
    return false;
}

}  // namespace

// Index 3 has no name, so each index is written out instead of following from the position.
std::vector<LayerName> DefaultLayerNames() {
    return {{"Default", 0},  {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
            {"UI", 5},       {"PassPoint", 6},     {"PassBox", 7},        {"Zone", 8},
            {"MoveItem", 9}, {"FallItem", 10}};
}

// Leaves out empty parts. With all of them set it reads "file: pointer: message (included from
// ...)".
std::string TemplateProblem::Text() const {
    std::string text = File;
    if (!Pointer.empty()) text += ": " + Pointer;
    text += ": " + Message;
    if (!IncludedFrom.empty()) text += " (included from " + IncludedFrom + ")";
    return text;
}

TemplateLoader::TemplateLoader(const ComponentRegistry& r, Resources& res, TemplateOptions o)
    : registry(r), resources(res), options(std::move(o)) {}

GameObject* TemplateLoader::Instantiate(World& world, std::string_view path,
                                        GameObject* parent) const {
    if (!ParentFits(world, parent, path)) return nullptr;
    BuildResult built =
        BuildTemplate(world, registry, resources, options, path, TemplateUse::Instance);
    if (!built.Ok()) {
        LogProblems(built.Problems, options.MaxLoggedProblems);
        return nullptr;
    }
    // front() is there: for TemplateUse::Instance a result without problems has exactly one root.
    return &world.Attach(std::move(built.Roots.front()), parent);
}

SceneResult TemplateLoader::LoadScene(World& world, std::string_view path,
                                      SceneLoadMode mode) const {
    SceneResult result;
    BuildResult built =
        BuildTemplate(world, registry, resources, options, path, TemplateUse::Scene);
    if (!built.Ok()) {
        LogProblems(built.Problems, options.MaxLoggedProblems);
        return result;
    }
    // Unloading waits until the new scene is fully built, so a broken file leaves the running
    // scene in place.
    if (mode == SceneLoadMode::Replace) world.UnloadScene();
    // Every root is in the hierarchy before the first Awake, so a creation hook can find any
    // object of the scene.
    result.Roots = world.AttachAll(std::move(built.Roots));
    result.Ok = true;
    return result;
}

std::vector<TemplateProblem> TemplateLoader::Validate(std::string_view path,
                                                      TemplateUse use) const {
    // Declared before the build so that it outlives the temporary result, whose detached roots are
    // destroyed at the end of the return statement.
    World scratch;  // the trial build's objects are created and discarded here
    return BuildTemplate(scratch, registry, resources, options, path, use).Problems;
}

GameObject* Instantiate(World& world, std::string_view path, GameObject* parent) {
    const TemplateLoader* loader = world.GetService<TemplateLoader>();
    if (!loader) {
        log::Error(std::string(path) +
                   ": no TemplateLoader service in this World (the app registers one at start-up)");
        return nullptr;
    }
    return loader->Instantiate(world, path, parent);
}

std::vector<TemplateProblem> ValidateTemplate(std::string_view path,
                                              const ComponentRegistry& registry,
                                              Resources& resources, TemplateUse use,
                                              const TemplateOptions& options) {
    return TemplateLoader(registry, resources, options).Validate(path, use);
}

}  // namespace aha
