/*
 * Builds a Mixer from JSON text, or returns nullptr after logging one error that names the source
 * and the JSON pointer of the fault. ParseMixer checks the nesting, parses the text and passes the
 * "groups" and "exposed" lists to ReadGroups and ReadExposed, which fill the same Mixer. One
 * Reader goes through all of these steps; the list readers return nothing, and its Failed flag
 * decides at the end whether the mixer is handed out. Groups must be read first, because exposed
 * parameters look their groups up by path.
 */
#include "engine/audio/mixer_loader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

namespace aha::audio {
namespace {

using nlohmann::json;

// Completes the "found ..." half of Expect's message, article included. The three number types
// read alike because the loader accepts any of them where it wants a number.
const char* KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        // Binary and discarded values end here; parsing JSON text with exceptions enabled yields
        // neither.
        default:
            return "something else";
    }
}

// Source is a reference, so the string must outlive the Reader; ParseMixer's parameter outlives
// its local one.
struct Reader {
    const std::string& Source;
    bool Failed = false;

    // The pointer looks like "/groups/2/path"; an empty one means the whole document and is
    // printed as "/".
    void Fail(const std::string& pointer, const std::string& message) {
        if (Failed) return;  // the first error is the useful one
        Failed = true;
        log::Error("audio: " + Source + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }
    void Expect(const std::string& pointer, const char* expected, const json& found) {
        Fail(pointer, std::string("expected ") + expected + ", found " + KindOf(found));
    }
    // The string at `key`, or nullptr after an error.
    const std::string* String(const json& obj, const std::string& pointer, const char* key) {
        // The caller must have checked that obj is an object: on any other kind find() gives
        // end(), which would be reported as a missing key.
        auto it = obj.find(key);
        std::string at = pointer + "/" + key;
        if (it == obj.end()) {
            Fail(at, "missing (expected a string)");
            return nullptr;
        }
        if (!it->is_string()) {
            Expect(at, "a string", *it);
            return nullptr;
        }
        // Points into the parsed document, so it is valid only while that document lives
        // unchanged.
        return it->get_ptr<const std::string*>();
    }
};

// Adds groups in list order and stops at the first bad entry. A parent has to come before its
// children.
void ReadGroups(Reader& r, Mixer& mixer, const json& list) {
    if (!list.is_array()) return r.Expect("/groups", "an array", list);
    for (size_t i = 0; i < list.size() && !r.Failed; ++i) {
        const json& g = list[i];
        std::string at = "/groups/" + std::to_string(i);
        if (!g.is_object()) return r.Expect(at, "an object", g);
        const std::string* path = r.String(g, at, "path");
        if (!path) return;
        // An entry without "volume" gets 0 dB.
        float volume = 0;
        if (auto v = g.find("volume"); v != g.end()) {
            if (!v->is_number()) return r.Expect(at + "/volume", "a number (dB)", *v);
            // Clamped as a double: 1e300 dB would not fit a float. The mixer clamps it again.
            volume = static_cast<float>(std::clamp(v->get<double>(), -80.0, 20.0));
        }
        // The root is taken from the mixer instead of being added, so its entry only sets a
        // default volume.
        if (*path == "Master") {
            mixer.SetDefaultVolume(*mixer.Master(), volume);
            continue;
        }
        size_t slash = path->rfind('/');
        // The slash is part of the comparison, so "Master2/Music" is refused as well as "Music".
        if (slash == std::string::npos || path->compare(0, 7, "Master/") != 0) {
            return r.Fail(at + "/path",
                          "expected a path under \"Master/\", found \"" + *path + "\"");
        }
        // For "Master/Music/Drums" the last slash is at 12: the parent is "Master/Music" and the
        // new group's name is "Drums".
        std::string parent = path->substr(0, slash);
        if (!mixer.FindGroup(parent)) {
            return r.Fail(at + "/path",
                          "parent \"" + parent + "\" is not listed before \"" + *path + "\"");
        }
        // Tested before AddGroup, so that a refusal there can be reported as a bad name.
        if (mixer.FindGroup(*path))
            return r.Fail(at + "/path", "\"" + *path + "\" is listed twice");
        if (!mixer.AddGroup(parent, path->substr(slash + 1), volume)) {
            return r.Fail(at + "/path", "invalid group name in \"" + *path + "\"");
        }
    }
}

void ReadExposed(Reader& r, Mixer& mixer, const json& list) {
    if (!list.is_array()) return r.Expect("/exposed", "an array", list);
    for (size_t i = 0; i < list.size() && !r.Failed; ++i) {
        const json& e = list[i];
        std::string at = "/exposed/" + std::to_string(i);
        if (!e.is_object()) return r.Expect(at, "an object", e);
        const std::string* name = r.String(e, at, "name");
        // Skipped when the name is missing, so the one null test below covers both strings.
        const std::string* group = name ? r.String(e, at, "group") : nullptr;
        if (!group) return;
        GroupPtr target = mixer.FindGroup(*group);
        if (!target) return r.Fail(at + "/group", "no group \"" + *group + "\"");
        // Fetched anew for each entry, so it includes the names exposed by earlier entries.
        auto exposed = mixer.ExposedParameters();
        if (std::find(exposed.begin(), exposed.end(), *name) != exposed.end()) {
            return r.Fail(at + "/name", "parameter \"" + *name + "\" is exposed twice");
        }
        if (!mixer.ExposeParameter(*name, *target)) {
            return r.Fail(at, "cannot expose \"" + *name + "\" on \"" + *group + "\"");
        }
    }
}

}  // namespace

std::shared_ptr<Mixer> ParseMixer(std::string_view text, const std::string& sourceName) {
    Reader r{sourceName};
    if (JsonNestingDepth(text, kMaxJsonNesting) > kMaxJsonNesting) {
        r.Fail("",
               "invalid JSON: nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
        return nullptr;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());  // the exception carries the position
    } catch (const json::exception& e) {
        // parse_error for bad syntax, out_of_range for a number beyond double range (1e400).
        r.Fail("", std::string("invalid JSON: ") + e.what());
        return nullptr;
    }
    if (!doc.is_object()) {
        r.Expect("", "an object", doc);
        return nullptr;
    }
    // Without a "name" key the mixer is named after its source.
    std::string mixerName = sourceName;
    if (auto n = doc.find("name"); n != doc.end()) {
        if (!n->is_string()) {
            r.Expect("/name", "a string", *n);
            return nullptr;
        }
        mixerName = n->get<std::string>();
    }
    auto mixer = Mixer::Create(mixerName);
    if (auto g = doc.find("groups"); g != doc.end()) ReadGroups(r, *mixer, *g);
    // Skipped after a failed group list, whose missing groups would make these lookups
    // meaningless.
    if (auto e = doc.find("exposed"); !r.Failed && e != doc.end()) ReadExposed(r, *mixer, *e);
    // After an error the mixer may be half filled, so it is dropped instead of returned.
    return r.Failed ? nullptr : mixer;
}

}  // namespace aha::audio
