/*
 * Builds throwaway asset folders for tests, with scenes made by patching the shipped Game.json.
 * Each GenerateScene call loads that scene anew and applies the patch in a fixed order: keep,
 * remove, change fields, add. A path that matches nothing throws, so a renamed object in the
 * shipped scene fails loudly instead of leaving a patch without effect. AssetsFolder copies a
 * fixture, writes the patched scenes over it and deletes the folder when destroyed, while
 * AssetsUntilExit keeps its folders until the process ends.
 */
#include "tests/game/fixture_assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace aha::game::testing {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json LoadShippedScene() {
    const fs::path file = fs::path(AHA_SOURCE_DIR) / "assets/Scenes/Game.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // Without exceptions a syntax error gives a discarded value, which is not an object, so it
    // ends in the same throw below as a file of the wrong shape.
    json scene = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw std::runtime_error(file.string() + " is not a scene (an object with \"objects\")");
    return scene;
}

// "Canvas/TutorialHand" gives two names and an empty path gives none, which FindObject rejects
// through its count.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    return parts;
}

// The object at a path of names, and the array holding it.
struct Found {
    // Points into the scene that was searched. Adding or erasing objects can make it stale, so
    // each patch step looks its object up again.
    json* Array = nullptr;
    size_t Index = 0;
};

// Walks the first count names down through "children", taking the first match among siblings of
// the same name. A caller whose path ends in a component type passes one less than the size. The
// whole path is used only in the error text.
Found FindObject(json& scene, const std::vector<std::string>& names, size_t count,
                 const std::string& whole) {
    json* objects = &scene["objects"];
    Found found;
    for (size_t i = 0; i < count && objects; ++i) {
        found.Array = nullptr;
        if (!objects->is_array()) break;
        for (size_t k = 0; k < objects->size(); ++k) {
            if ((*objects)[k].value("name", "") == names[i]) {
                found = {objects, k};
                break;
            }
        }
        if (!found.Array) break;
        if (i + 1 < count) {
            json& object = (*objects)[found.Index];
            auto children = object.find("children");
            objects = children == object.end() ? nullptr : &*children;
            // Forgets the parent before going down a level. If it has no children the loop ends
            // here, and the parent would otherwise be returned as the match.
            found.Array = nullptr;
        }
    }
    if (!found.Array || count == 0)
        throw std::runtime_error("the shipped scene has no object \"" + whole + "\"");
    return found;
}

}  // namespace

json GenerateScene(const ScenePatch& patch) {
    json scene = LoadShippedScene();
    if (!patch.Only.empty()) {
        // Called only for its throw: a misspelled name would otherwise just be missing from the
        // kept objects.
        for (const std::string& name : patch.Only) FindObject(scene, {name}, 1, name);
        json kept = json::array();
        for (const json& object : scene["objects"]) {
            const std::string name = object.value("name", "");
            if (std::find(patch.Only.begin(), patch.Only.end(), name) != patch.Only.end())
                kept.push_back(object);
        }
        scene["objects"] = std::move(kept);
    }
    for (const std::string& path : patch.Without) {
        std::vector<std::string> names = Split(path);
        Found f = FindObject(scene, names, names.size(), path);
        // The children go with the object. Later objects in the array move down by one, which is
        // why indexes are not collected up front.
        f.Array->erase(f.Index);
    }
    for (const auto& [path, fields] : patch.Fields) {
        std::vector<std::string> names = Split(path);
        if (names.size() < 2)
            throw std::runtime_error("\"" + path + "\" names no component (object/Type)");
        Found f = FindObject(scene, names, names.size() - 1, path);
        // A missing "components" key becomes null here, fails the array check and ends in the
        // throw below.
        json& components = (*f.Array)[f.Index]["components"];
        json* component = nullptr;
        if (components.is_array()) {
            for (json& c : components) {
                // There is no break, so of two components with the same type the last one gets the
                // fields.
                if (c.value("type", "") == names.back()) component = &c;
            }
        }
        if (!component)
            throw std::runtime_error("the shipped scene's \"" + path.substr(0, path.rfind('/')) +
                                     "\" has no " + names.back());
        // The merge works key by key: {"a": {"b": 1}} over {"a": {"c": 2}} keeps both b and c. A
        // null removes its key, and an array replaces the old one whole.
        if (!component->contains("fields")) (*component)["fields"] = json::object();
        (*component)["fields"].merge_patch(fields);
    }
    // Additions come last, so the removals cannot touch them, and a parent may be an object added
    // earlier in this list.
    for (const auto& [parent, object] : patch.Add) {
        if (parent.empty()) {
            scene["objects"].push_back(object);
            continue;
        }
        std::vector<std::string> names = Split(parent);
        Found f = FindObject(scene, names, names.size(), parent);
        json& children = (*f.Array)[f.Index]["children"];
        if (!children.is_array()) children = json::array();
        children.push_back(object);
    }
    return scene;
}

void WriteScene(const fs::path& root, const ScenePatch& patch) {
    fs::path file = root / (patch.Scene + ".json");
    fs::create_directories(file.parent_path());
    // Truncating lets a patched scene replace one of the same name that came with the fixture.
    std::ofstream out(file, std::ios::trunc);
    out << GenerateScene(patch).dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

AssetsFolder::AssetsFolder(const std::string& fixture, const std::vector<ScenePatch>& scenes) {
    // The counter separates folders within one process and the process id separates test processes
    // running side by side.
    static int count = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "aha-assets-" + fixture + "-" + (info ? info->name() : "x") + "-" +
                       std::to_string(::getpid()) + "-" + std::to_string(++count);
    // Names of parameterized tests contain slashes, which would turn the folder name into nested
    // folders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path = fs::temp_directory_path() / name;
    fs::remove_all(path);
    const fs::path from = fs::path(AHA_TEST_FIXTURES) / fixture;
    if (!fixture.empty()) {
        if (!fs::is_directory(from)) throw std::runtime_error("no fixture folder " + from.string());
        fs::copy(from, path, fs::copy_options::recursive);
    }
    // With an empty fixture name nothing was copied, so the folder has to be created here.
    fs::create_directories(path);
    for (const ScenePatch& patch : scenes) WriteScene(path, patch);
}

AssetsFolder::~AssetsFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string AssetsUntilExit(const std::string& fixture, const std::vector<ScenePatch>& scenes) {
    static std::vector<std::unique_ptr<AssetsFolder>> folders;  // removed at exit, in reverse
    folders.push_back(std::make_unique<AssetsFolder>(fixture, scenes));
    return folders.back()->Path().string();
}

// Every object listed in Without must exist in the shipped scene, or GenerateScene throws. The
// keys in Fields end in a component type, so "GameData/DynamicDataController" means that component
// on the object GameData.
ScenePatch GameplayScene(int totalLevels, int totalIQLevels) {
    return {.Without = {"AdManager", "SoundManager", "Canvas/CanvasManager", "Canvas/TutorialHand",
                        "VibrationFallback"},
            .Fields = {{"GameData/DynamicDataController",
                        {{"TotalLevelNum", totalLevels}, {"TotalLevelIQNum", totalIQLevels}}},
                       {"GameplayController/GameplayController",
                        {{"levelParent", {{"ref", "levelParent"}}}}}}};
}

}  // namespace aha::game::testing
