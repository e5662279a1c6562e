// Template building: one file (and its nested templates) into a detached tree.
//
//   TemplateBuilder        the walk, with the current file's id scope
//     BuildFile            a file: load, check the top level, build roots, resolve references
//     BuildObject          an object entry: plain or a nested template, then its parts
//     BuildNested          a nested template's root (its own ids), or a placeholder on error
//     ApplyTransform       "transform" / "rect"
//     ApplyComponents      "components", fields through JsonFieldReader
//     ApplyOverrides       "fields" of a nested template's root components
//     ResolveReferences    after every object of a file exists
//   BuildTemplate          the entry point; turns exceptions into problems
//
// Problems are collected, never thrown, and the walk goes on after one so that a single run shows
// everything wrong with a file. A part that failed is marked so that later steps do not report
// the same fault again (a reference to a component of unknown type says nothing more).

#include "template_builder.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "json_document.h"
#include "json_field_reader.h"
#include "json_values.h"
#include "name_suggestion.h"

namespace aha {
namespace {

using nlohmann::json;

// These lists are what CheckKeys accepts; a key outside them is a problem and the whole template
// is refused. When a helper learns to read a new key, it must be added here too, or files using it
// stop loading.
constexpr std::string_view kObjectKeys[] = {"id",        "name",  "active",     "layer",
                                            "transform", "rect",  "components", "children",
                                            "template",  "fields"};
constexpr std::string_view kComponentKeys[] = {"type", "id", "enabled", "fields"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};
constexpr std::string_view kRectKeys[] = {"anchorMin", "anchorMax", "pivot",    "anchoredPosition",
                                          "sizeDelta", "z",         "rotation", "scale"};
constexpr std::string_view kTopKeys[] = {"objects"};
// Inclusive, and applied by ReadLayer only to a layer written as a number; an index that comes
// from options.Layers is taken as it is.
constexpr int kMaxLayer = 31;

// Null means the key is absent. A key written with the JSON value null gives a non-null pointer,
// so it goes on to the caller's type check and is reported there. The result points into the
// document and must not outlive it.
const json* Find(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// What an id names within one file.
struct IdTarget {
    // Set for a component's id as well, where it is the owning object; ApplyOverrides relies on
    // this to tell the root's components from those of its children.
    GameObject* Object = nullptr;
    Component* Comp = nullptr;    // set when the id is a component's
    // Points into the parsed document of the file being built. When a nested file's table reaches
    // ApplyOverrides, only Object and Comp are read from it.
    const json* Where = nullptr;  // the id's value in the file, for messages
    bool Broken = false;          // its entry failed; references to it are not reported again
};
using IdTable = std::unordered_map<std::string, IdTarget>;

// State that belongs to one file. It lives on the stack of BuildFile, and each nested file gets a
// fresh one, so two files may use the same id without a clash.
struct FileScope {
    std::string File;
    std::string IncludedFrom;
    // Null until the file has parsed. RegisterId and ResolveReferences dereference it, and both
    // run only after BuildFile has set it.
    const json* Document = nullptr;
    IdTable Ids;
    // Filled through FieldReference while components read their fields, and drained by
    // ResolveReferences at the end of the file.
    std::vector<PendingReference> References;
};

// What BuildFile hands back to its caller: the detached roots, the ids that an including entry's
// "fields" may name, and whether the build added no problem.
struct FileBuild {
    std::vector<std::unique_ptr<GameObject>> Roots;
    IdTable Ids;
    // Starts false so that the early returns in BuildFile count as failure without setting it.
    bool Ok = false;
};

// One builder serves one build, nested files included. It is also the sink of JsonFieldReader, so
// faults and references found inside a component's Visit are filed under whichever file is current
// at that moment.
class TemplateBuilder final : public FieldReaderSink {
public:
    // Keeps references only, so all four arguments must outlive the builder.
    TemplateBuilder(World& w, const ComponentRegistry& r, Resources& res, const TemplateOptions& o)
        : world(w), registry(r), resources(res), options(o) {}

    BuildResult Build(std::string_view path, TemplateUse use) {
        BuildResult result;
        try {
            // The roots are assigned only if BuildFile returns; when it throws, the partly built
            // tree is destroyed during unwinding and result.Roots stays empty.
            result.Roots = BuildFile(path, {}, use).Roots;
        } catch (const std::exception& e) {
            // Visit code or allocation failing; the template is refused rather than half-built.
            problems.push_back(
                {std::string(path), {}, std::string("internal error: ") + e.what(), {}});
        }
        result.Problems = std::move(problems);
        // One problem anywhere, even deep in a nested file, drops every root. This is what lets
        // the walk carry on with placeholders: they can never reach a caller.
        if (!result.Problems.empty()) result.Roots.clear();
        return result;
    }

    void FieldProblem(const JsonPath& at, std::string message) override {
        Problem(at, std::move(message));
    }
    // Only recorded here, because the id may be written further down in the file and its object
    // may not exist yet.
    void FieldReference(PendingReference reference) override {
        scope->References.push_back(std::move(reference));
    }

private:
    // ---- files ------------------------------------------------------------------------------

    FileBuild BuildFile(std::string_view path, std::string includedFrom, TemplateUse use) {
        // The list is shared by all files, so Ok compares counts. With 2 problems from an earlier
        // sibling and none added here, 2 == 2 and this file is fine; a problem in a file nested
        // below this one raises the count and fails this one too.
        size_t problemsBefore = problems.size();
        JsonResult loaded = resources.LoadJson(path);
        FileScope fileScope{loaded.File, std::move(includedFrom), nullptr, {}, {}};
        FileScope* outer = scope;
        scope = &fileScope;
        includeStack.push_back(loaded.File);
        // Undoes the scope and stack changes on each way out, early returns and exceptions
        // included. It is declared after fileScope, so it runs before fileScope dies and scope
        // never points at a dead one.
        struct Restore {
            TemplateBuilder& b;
            FileScope* outer;
            ~Restore() {
                b.scope = outer;
                b.includeStack.pop_back();
            }
        } restore{*this, outer};

        FileBuild out;
        if (!loaded.Ok()) {
            // The empty path stands for the file as a whole, as there is no tree to point into.
            Problem(JsonPath(), loaded.Error);
            return out;
        }
        // The parsed tree holds a single value per key, so repeats have to come from the loader's
        // own list. They arrive as finished pointers, not as a JsonPath, and therefore go straight
        // into the list. The walk continues after them.
        for (const std::string& pointer : loaded.Document->DuplicateKeys) {
            problems.push_back({scope->File, pointer,
                                "key written twice in one object (the last one would silently win)",
                                scope->IncludedFrom});
        }
        const json& top = loaded.Document->Root;
        // Must come before the first BuildObject, since RegisterId needs the document to describe
        // a duplicate.
        scope->Document = &top;
        JsonPath root;
        if (!top.is_object()) {
            Problem(root, json_values::Expected("an object {\"objects\": [...]}", top));
            return out;
        }
        CheckKeys(top, root, kTopKeys, "a template");
        const json* objects = Find(top, "objects");
        JsonPath objectsAt = root.Key("objects");
        if (!objects) {
            Problem(root, "missing \"objects\": the array of the template's root objects");
        } else if (!objects->is_array()) {
            Problem(objectsAt, json_values::Expected("an array of objects", *objects));
        } else {
            // Counts the entries as written, not the ones that could be built. An instance with an
            // empty array fails with "found 0", while a scene with an empty array is accepted and
            // gives no roots.
            if (use == TemplateUse::Instance && objects->size() != 1) {
                std::string found = std::to_string(objects->size());
                Problem(objectsAt,
                        scope->IncludedFrom.empty()
                            ? "an instanced template has exactly one root object, found " + found +
                                  " (a scene may have several: load it with LoadScene)"
                            : "a nested template has exactly one root object, found " + found);
            }
            // Runs even after a wrong count, so faults inside the surplus objects show up in the
            // same run. An entry that is not an object yields null and is left out.
            for (size_t i = 0; i < objects->size(); ++i) {
                if (auto object = BuildObject((*objects)[i], objectsAt.Index(i))) {
                    out.Roots.push_back(std::move(object));
                }
            }
        }
        // Has to wait for the last root, because a reference may point forward or into another
        // root. It also has to run before the ids are moved out below, since it looks them up in
        // this scope.
        ResolveReferences();
        out.Ids = std::move(fileScope.Ids);
        out.Ok = problems.size() == problemsBefore;
        return out;
    }

    // ---- objects ----------------------------------------------------------------------------

    std::unique_ptr<GameObject> BuildObject(const json& entry, const JsonPath& at) {
        // Null comes back only for an entry that is not an object. In the other cases there is an
        // object to work on, if need be a placeholder, so that settings, components and children
        // are still checked.
        if (!entry.is_object()) {
            Problem(at, json_values::Expected("an object", entry));
            return nullptr;
        }
        CheckKeys(entry, at, kObjectKeys, "an object");
        const json* nestedPath = Find(entry, "template");
        const json* overrides = Find(entry, "fields");
        std::unique_ptr<GameObject> object;
        // Kept apart from scope->Ids on purpose: the nested file's ids can be used by this entry's
        // "fields" and by nothing else in the file.
        IdTable nestedIds;
        bool broken = false;
        if (nestedPath) {
            object = BuildNested(*nestedPath, at, nestedIds, broken);
        } else {
            object = world.CreateDetached("GameObject");
            // Reported, and then ignored: the overrides step further down requires a "template" as
            // well.
            if (overrides) {
                Problem(at.Key("fields"),
                        "\"fields\" sets fields of a nested template's root components, and this "
                        "object has no \"template\"; give each component its own \"fields\"");
            }
        }
        // Comes before the children are built, so that ids are registered from parent to child and
        // a clash between them names the parent's as the first. Passing broken on keeps references
        // to a placeholder quiet.
        RegisterId(entry, at, object.get(), nullptr, broken);
        // The last argument lets a plain object take its id as its name. A nested root keeps the
        // name from its own file unless this entry writes "name".
        ApplyObjectSettings(*object, entry, at, nestedPath == nullptr);
        ApplyTransform(*object, entry, at);
        // Must stay ahead of "components". ApplyOverrides looks through the root's present
        // components, so at this point a type name can only match one that came with the nested
        // template, not one this entry is about to add. It is skipped for a placeholder, where
        // each key would be reported as missing.
        if (nestedPath && overrides && !broken)
            ApplyOverrides(*object, nestedIds, *overrides, at.Key("fields"));
        // Also allowed next to "template": the components are then added to those the nested root
        // already has.
        if (const json* components = Find(entry, "components")) {
            ApplyComponents(*object, *components, at.Key("components"));
        }
        if (const json* children = Find(entry, "children")) {
            JsonPath childrenAt = at.Key("children");
            if (!children->is_array()) {
                Problem(childrenAt, json_values::Expected("an array of objects", *children));
            } else {
                // A child that is not an object is reported and skipped, and its siblings are
                // still built. The index in the path is the one in the file, whatever was skipped
                // before it.
                for (size_t i = 0; i < children->size(); ++i) {
                    if (auto child = BuildObject((*children)[i], childrenAt.Index(i))) {
                        world.Attach(std::move(child),
                                     object.get());  // only links: detached parent
                    }
                }
            }
        }
        return object;
    }

    // name, active, layer. A plain object without a name is called after its id.
    void ApplyObjectSettings(GameObject& object, const json& entry, const JsonPath& at,
                             bool plain) {
        // An entry with "id": "door" and no "name" is called door. The id stands in only when the
        // key is absent; a "name" of the wrong type is reported and does not fall back to the id.
        if (const json* name = Find(entry, "name")) {
            Read(*name, at.Key("name"), object.Name);
        } else if (const json* id = Find(entry, "id"); plain && id && id->is_string()) {
            object.Name = id->get<std::string>();
        }
        if (const json* active = Find(entry, "active")) {
            bool value = true;
            // Applied only after a good read, so a faulty value leaves the object's state
            // untouched.
            if (Read(*active, at.Key("active"), value)) object.SetActive(value);
        }
        if (const json* layer = Find(entry, "layer")) ReadLayer(*layer, at.Key("layer"), object);
    }

    void ReadLayer(const json& value, const JsonPath& at, GameObject& object) {
        if (value.is_string()) {
            const std::string& name = value.get_ref<const std::string&>();
            // Collected during the search so that a miss can suggest a close name. On a match the
            // function returns early and the list is dropped.
            std::vector<std::string_view> names;
            for (const LayerName& layer : options.Layers) {
                if (layer.Name == name) {
                    object.Layer = layer.Index;
                    return;
                }
                names.push_back(layer.Name);
            }
            Problem(at, "unknown layer '" + name + "'" + DidYouMean(name, names));
            return;
        }
        int index = 0;
        // Tested before Read so that the message offers both forms, name and index, to someone who
        // wrote, say, true or an array.
        if (!value.is_number()) {
            Problem(at, json_values::Expected(
                            "a layer name or an index 0.." + std::to_string(kMaxLayer), value));
        } else if (Read(value, at, index)) {
            // 0 and 31 pass, -1 and 32 do not. The object's layer is written only after this
            // check.
            if (index < 0 || index > kMaxLayer) {
                Problem(at, json_values::Expected("a layer index 0.." + std::to_string(kMaxLayer),
                                                  value));
            } else {
                object.Layer = index;
            }
        }
    }

    // ---- nested templates -------------------------------------------------------------------

    // The nested template's root (its ids in `ids`), or an empty placeholder, with `broken` set,
    // so that the entry's own parts can still be checked.
    std::unique_ptr<GameObject> BuildNested(const json& value, const JsonPath& entryAt,
                                            IdTable& ids, bool& broken) {
        // The checks run from cheap to costly, and each failure ends in a placeholder. Only a path
        // that resolves, closes no cycle, stays within the depth limit, exists and has not failed
        // before is really built.
        JsonPath at = entryAt.Key("template");
        // Sets the flag and returns an object together, so no failing branch can hand back a
        // placeholder without marking it.
        auto placeholder = [&] {
            broken = true;
            return world.CreateDetached("GameObject");
        };
        if (!value.is_string()) {
            Problem(at, json_values::Expected("a template path such as \"UI/Button\"", value));
            return placeholder();
        }
        const std::string& path = value.get_ref<const std::string&>();
        ResourcePath resolved = resources.Resolve(path);
        if (!resolved.Ok()) {
            Problem(at, "bad template path '" + path + "': " + resolved.Error);
            return placeholder();
        }
        // Compares resolved file names, not the path as written. The stack holds only files still
        // under construction, so using one template twice side by side is no cycle. With A
        // building B and B asking for A, the stack is A, B and the message reads A → B → A.
        for (const std::string& file : includeStack) {
            if (file != resolved.File) continue;
            std::string message = "template '" + path + "' includes itself (";
            for (const std::string& f : includeStack) {
                message += f;
                message += " → ";
            }
            message += resolved.File;
            message += ")";
            Problem(at, message);
            return placeholder();
        }
        // The outermost file counts in the stack. With MaxNesting 2, requests made at stack sizes
        // 1 and 2 pass and one at size 3 is refused: the top file plus two nested levels.
        if (static_cast<int>(includeStack.size()) > options.MaxNesting) {
            Problem(at,
                    "templates nested more than " + std::to_string(options.MaxNesting) + " deep");
            return placeholder();
        }
        // Asked here so that a missing file is reported at the entry that names it. Such a path
        // never enters brokenFiles, so each entry naming it gets its own message.
        if (!resources.Exists(path)) {
            Problem(at, "template '" + path + "' not found (" + resolved.Full.string() + ")");
            return placeholder();
        }
        // A broken file is reported once, however often it is used.
        if (brokenFiles.count(resolved.File)) return placeholder();
        // Rendered before BuildFile switches the scope, while scope is still the including file.
        // If a scene S uses A and A uses B, B's text becomes "A: <place>, included from S:
        // <place>", innermost first.
        std::string includedFrom = scope->File + ": " + entryAt.Render();
        if (!scope->IncludedFrom.empty()) includedFrom += ", included from " + scope->IncludedFrom;
        // Instance holds for every nested file, even below a scene, because an entry stands for a
        // single object.
        FileBuild nested = BuildFile(path, std::move(includedFrom), TemplateUse::Instance);
        // A nested file with any problem is dropped whole and remembered. The size test also
        // guards the front() call below.
        if (!nested.Ok || nested.Roots.size() != 1) {
            brokenFiles.insert(resolved.File);
            return placeholder();
        }
        // The table's pointers stay good after both moves: moving a unique_ptr hands over
        // ownership and leaves the object at its address.
        ids = std::move(nested.Ids);
        return std::move(nested.Roots.front());
    }

    // "fields": { "<component id or type of the nested root>": { "Field": value, ... } }.
    // References written here name ids of this file, not of the nested one.
    void ApplyOverrides(GameObject& root, const IdTable& nestedIds, const json& overrides,
                        const JsonPath& at) {
        if (!overrides.is_object()) {
            Problem(at, json_values::Expected("an object: component id or type → its fields",
                                              overrides));
            return;
        }
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            JsonPath keyAt = at.Key(it.key());
            Component* target = nullptr;
            // The table covers the whole nested file, so a hit counts only if it is a component
            // and sits on the root itself. An id of a child's component is treated as unknown
            // here. An id is tried before a type name and wins over it.
            if (auto id = nestedIds.find(it.key());
                id != nestedIds.end() && id->second.Comp && id->second.Object == &root) {
                target = id->second.Comp;
            }
            std::vector<std::string_view> candidates;
            for (const auto& c : root.Components()) {
                // The first component of that type is taken; with two of the same type on the
                // root, the second can be reached only by its id. The loop goes on after a match
                // because it also gathers the names for the hint.
                if (!target && it.key() == c->TypeName()) target = c.get();
                candidates.push_back(c->TypeName());
            }
            if (!target) {
                Problem(keyAt, "the template's root has no component '" + it.key() + "'" +
                                   DidYouMean(it.key(), candidates));
                continue;
            }
            // The current scope is the including file's, so a reference read here is queued there
            // and resolved together with that file's own.
            ApplyFields(*target, it.value(), keyAt);
        }
    }

    // ---- transforms -------------------------------------------------------------------------

    void ApplyTransform(GameObject& object, const json& entry, const JsonPath& at) {
        const json* plain = Find(entry, "transform");
        const json* rect = Find(entry, "rect");
        Transform& t = object.GetTransform();
        // Neither of the two is applied, and the transform keeps what it had; picking one would
        // only lead to follow-up messages about the other.
        if (plain && rect) {
            Problem(at.Key("rect"), "an object has either \"transform\" or \"rect\", not both");
            return;
        }
        if (plain) {
            JsonPath tAt = at.Key("transform");
            if (!plain->is_object()) {
                Problem(tAt,
                        json_values::Expected("an object {position, rotation, scale}", *plain));
                return;
            }
            // Can happen only if the object came with a rect transform. The other direction is
            // allowed: "rect" below converts a plain transform.
            if (t.IsRect()) {
                Problem(tAt,
                        "the nested template's root has a rect transform: set it with \"rect\"");
                return;
            }
            CheckKeys(*plain, tAt, kTransformKeys, "\"transform\"");
            // Each key is optional. If it is absent or unreadable the setter is not called, so a
            // nested root keeps the value from its own file.
            if (Vec3 p; ReadKey(*plain, "position", tAt, p)) t.SetLocalPosition(p);
            ApplyRotationAndScale(t, *plain, tAt);
        }
        if (rect) {
            JsonPath rAt = at.Key("rect");
            if (!rect->is_object()) {
                Problem(rAt, json_values::Expected("an object {anchorMin, anchorMax, pivot, ...}",
                                                   *rect));
                return;
            }
            CheckKeys(*rect, rAt, kRectKeys, "\"rect\"");
            // Comes before the setters, so that a nested root with a plain transform can be given
            // rect values as well.
            t.MakeRect();
            // Reused for each key; a setter runs only when its own read succeeded, so a value left
            // from the previous key is never applied by mistake.
            Vec2 v;
            if (ReadKey(*rect, "anchorMin", rAt, v)) t.SetAnchorMin(v);
            if (ReadKey(*rect, "anchorMax", rAt, v)) t.SetAnchorMax(v);
            if (ReadKey(*rect, "pivot", rAt, v)) t.SetPivot(v);
            if (ReadKey(*rect, "sizeDelta", rAt, v)) t.SetSizeDelta(v);
            if (ReadKey(*rect, "anchoredPosition", rAt, v)) t.SetAnchoredPosition(v);
            if (float z = 0; ReadKey(*rect, "z", rAt, z)) {
                // A rect transform's z is only reachable through its local position, which would
                // also recompute the anchored position: set it, then restore that exactly.
                Vec2 anchored = t.AnchoredPosition();
                // The zeros for x and y are throwaway values, since the next line puts the saved
                // anchored position back. With "z": 5 only the depth changes.
                t.SetLocalPosition({0, 0, z});
                t.SetAnchoredPosition(anchored);
            }
            ApplyRotationAndScale(t, *rect, rAt);
        }
    }

    // Shared by both forms. Rotation is one number; scale goes through its own reader, which
    // signals success with an empty error text as json_values::Read does.
    void ApplyRotationAndScale(Transform& t, const json& keys, const JsonPath& at) {
        if (float r = 0; ReadKey(keys, "rotation", at, r)) t.SetLocalRotation(r);
        if (const json* scale = Find(keys, "scale")) {
            Vec3 s;
            std::string error = json_values::ReadScale(*scale, s);
            if (error.empty()) {
                t.SetLocalScale(s);
            } else {
                Problem(at.Key("scale"), std::move(error));
            }
        }
    }

    // ---- components -------------------------------------------------------------------------

    void ApplyComponents(GameObject& object, const json& list, const JsonPath& at) {
        if (!list.is_array()) {
            Problem(at, json_values::Expected("an array of components", list));
            return;
        }
        // A bad entry is reported and passed over, so the remaining components of the object are
        // still built and checked.
        for (size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            JsonPath cAt = at.Index(i);
            if (!entry.is_object()) {
                Problem(cAt, json_values::Expected("a component {\"type\": ..., \"fields\": {...}}",
                                                   entry));
                continue;
            }
            CheckKeys(entry, cAt, kComponentKeys, "a component");
            std::unique_ptr<Component> created = CreateComponent(entry, cAt);
            if (!created) {
                // The id is registered although there is no component: references to it then stay
                // silent, and a second use of the same id is still reported as a duplicate.
                RegisterId(entry, cAt, &object, nullptr, true);
                continue;
            }
            // The object owns the component from here on; the reference serves the id table, the
            // enabled flag and the fields.
            Component& component = object.AddComponent(std::move(created));
            RegisterId(entry, cAt, &object, &component, false);
            if (const json* enabled = Find(entry, "enabled")) {
                bool value = true;
                if (Read(*enabled, cAt.Key("enabled"), value)) component.SetEnabled(value);
            }
            if (const json* fields = Find(entry, "fields"))
                ApplyFields(component, *fields, cAt.Key("fields"));
        }
    }

    // Each null return has already filed its problem, so the caller needs no message of its own.
    std::unique_ptr<Component> CreateComponent(const json& entry, const JsonPath& at) {
        const json* type = Find(entry, "type");
        if (!type) {
            Problem(at, "missing \"type\": the registered component type name");
            return nullptr;
        }
        if (!type->is_string()) {
            Problem(at.Key("type"), json_values::Expected("a component type name", *type));
            return nullptr;
        }
        const std::string& name = type->get_ref<const std::string&>();
        std::unique_ptr<Component> component = registry.Create(name);
        if (!component) {
            std::vector<std::string> names = registry.Names();
            // The views point into the strings of names, which therefore has to live until
            // DidYouMean has run.
            std::vector<std::string_view> views(names.begin(), names.end());
            Problem(at.Key("type"),
                    "unknown component type '" + name + "'" + DidYouMean(name, views));
        }
        return component;
    }

    // Used both for a component's own "fields" and for the overrides of a nested root, so the two
    // follow the same rules.
    void ApplyFields(Component& component, const json& fields, const JsonPath& at) {
        if (!fields.is_object()) {
            Problem(at, json_values::Expected("an object of field values", fields));
            return;
        }
        JsonFieldReader reader(*this, fields, at, component.TypeName());
        // The component drives the reading: it presents its fields by name to the reader, as
        // AudioSource::Visit does.
        component.Visit(reader);
        // Must follow Visit, since only then is it known which keys the component asked for;
        // whatever is left over is unknown.
        reader.ReportUnknownKeys();
    }

    // ---- ids and references -----------------------------------------------------------------

    void RegisterId(const json& entry, const JsonPath& at, GameObject* object, Component* component,
                    bool broken) {
        // Ids are optional; an entry without one simply cannot be referred to.
        const json* id = Find(entry, "id");
        if (!id) return;
        JsonPath idAt = at.Key("id");
        if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
            Problem(idAt, json_values::Expected("a non-empty string", *id));
            return;
        }
        const std::string& name = id->get_ref<const std::string&>();
        // Objects and components share one set of ids per file. try_emplace leaves an existing
        // entry alone, so after a duplicate the first owner stays registered and references are
        // checked against it.
        auto [it, inserted] = scope->Ids.try_emplace(name, IdTarget{object, component, id, broken});
        if (!inserted) {
            Problem(idAt, "duplicate id '" + name + "' (first at " +
                              PointerTo(*scope->Document, it->second.Where) + ")");
        }
    }

    void ResolveReferences() {
        // A reference ends in one of three ways: unknown id, with a hint; a target that is broken
        // or accepts the assignment, with no message; or a target of the wrong kind.
        for (PendingReference& ref : scope->References) {
            auto it = scope->Ids.find(ref.Id);
            if (it == scope->Ids.end()) {
                std::vector<std::string_view> ids;
                for (const auto& [id, target] : scope->Ids) ids.push_back(id);
                std::sort(ids.begin(), ids.end());  // the hint must not depend on hashing
                problems.push_back({scope->File, PointerTo(*scope->Document, ref.Where),
                                    "no object or component has id '" + ref.Id +
                                        "' in this template" + DidYouMean(ref.Id, ids),
                                    scope->IncludedFrom});
                continue;
            }
            const IdTarget& target = it->second;
            // The order matters: Broken is tested first, so a slot is never given a placeholder or
            // an entry without its component.
            if (target.Broken || ref.Slot.Assign(target.Object, target.Comp)) continue;
            // If the id names a component, the message gives its actual type. Otherwise it names
            // an object in which the slot found nothing that fits.
            std::string what = target.Comp
                                   ? "component '" + ref.Id + "' is a " + target.Comp->TypeName()
                                   : "object '" + ref.Id + "' has none";
            problems.push_back({scope->File, PointerTo(*scope->Document, ref.Where),
                                "expected a " + std::string(ref.Slot.TypeName) + ", " + what,
                                scope->IncludedFrom});
        }
        scope->References.clear();
    }

    // ---- helpers ----------------------------------------------------------------------------

    template <size_t N>
    void CheckKeys(const json& object, const JsonPath& at, const std::string_view (&allowed)[N],
                   const char* what) {
        // Reports each unknown key separately. If a close match exists, the message carries only
        // that hint; if not, it lists all allowed keys. The array size N is deduced, so the key
        // lists need no separate count.
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (std::string_view k : allowed) known = known || k == it.key();
            if (known) continue;
            std::vector<std::string_view> candidates(std::begin(allowed), std::end(allowed));
            std::string message = "unknown key '" + it.key() + "' in " + what;
            std::string hint = DidYouMean(it.key(), candidates);
            if (hint.empty()) {
                message += "; allowed: ";
                for (size_t i = 0; i < N; ++i) message += (i ? ", " : "") + std::string(allowed[i]);
            }
            Problem(at.Key(it.key()), message + hint);
        }
    }

    template <class T>
    bool Read(const json& value, const JsonPath& at, T& out) {
        // False means the problem has already been filed; callers just skip the setter and go on.
        std::string error = json_values::Read(value, out);
        if (error.empty()) return true;
        Problem(at, std::move(error));
        return false;
    }

    template <class T>
    bool ReadKey(const json& object, std::string_view key, const JsonPath& at, T& out) {
        // False covers both an absent key and a bad value, but only the bad value leaves a problem
        // behind.
        const json* value = Find(object, key);
        return value && Read(*value, at.Key(key), out);
    }

    // Takes the file and the inclusion chain from the current scope, so it may be called only
    // while BuildFile is running.
    void Problem(const JsonPath& at, std::string message) {
        problems.push_back({scope->File, at.Render(), std::move(message), scope->IncludedFrom});
    }

    World& world;
    const ComponentRegistry& registry;
    Resources& resources;
    const TemplateOptions& options;
    // One list for all files of the build, in the order found; each entry carries its own file
    // name.
    std::vector<TemplateProblem> problems;
    FileScope* scope = nullptr;             // the file being built
    std::vector<std::string> includeStack;  // files being built, outermost first
    std::set<std::string> brokenFiles;      // nested files already reported
};

}  // namespace

BuildResult BuildTemplate(World& world, const ComponentRegistry& registry, Resources& resources,
                          const TemplateOptions& options, std::string_view path, TemplateUse use) {
    // A fresh builder for each call, so nothing, including the set of broken files, carries over
    // and a corrected file is tried again.
    return TemplateBuilder(world, registry, resources, options).Build(path, use);
}

}  // namespace aha
