// Skeleton JSON → SkeletonData.
//
// Sections: field reading (typed access with error reporting) · bones and slots · attachments ·
// animations · mixes · entry points.
//
// The file is read in dependency order (bones, slots, attachments, animations, mixes) so every
// name a section refers to is known when it is read. Every problem is collected with its JSON
// pointer; any error refuses the whole file, because a skeleton with a dropped bone or key would
// show wrongly in ways that are much harder to trace than a clear refusal.

#include "engine/skeleton/skeleton_loader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

namespace aha::skeleton {

namespace {

using Json = nlohmann::ordered_json;  // keeps the authored order of attachments and animations

// Compared only when the file has a "version" field; a file without one is read as this version.
constexpr int kSupportedVersion = 1;
// Keeps one badly broken file from flooding the log: 23 errors give 20 lines and then "3 more
// errors".
constexpr size_t kMaxErrorLines = 20;
// Far beyond any rig we draw; a file claiming more is refused before anything is built.
constexpr size_t kMaxBones = 10000;
constexpr size_t kMaxSlots = 10000;

// ---- field reading ----

// A double that converts to a finite float (converting a larger one is undefined).
bool FitsFloat(double value) {
    // A value such as 1e39 is a finite double but lies above the float maximum of about 3.4e38, so
    // it is refused here.
    return std::isfinite(value) &&
           std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// RFC 6901: '~' and '/' inside a key are written "~0" and "~1".
std::string PointerToken(std::string_view key) {
    // Working one character at a time means the '~' of an escape just written is never escaped
    // again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}

// Extends a pointer by one object key, with escaping, so a slot called "left/arm" yields
// "/slots/left~1arm" and not two levels.
std::string Child(const std::string& pointer, std::string_view key) {
    return pointer + "/" + PointerToken(key);
}

// Array indexes consist of digits, so they need no escaping.
std::string Child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Accepts "rrggbb" or "rrggbbaa" in either letter case, with an optional leading '#'. Anything
// else gives nullopt, which ColorField turns into an error.
std::optional<Color> ParseHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The length is tested after the '#' is gone. Eight hex digits are 32 bits, so the value below
    // cannot overflow a 32-bit unsigned.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    unsigned value = 0;
    for (char ch : text) {
        int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
        if (digit < 0) return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // The flag says whether the last two digits are alpha, which the number alone cannot tell.
    return Color::Hex(value, text.size() == 8);
}

class Reader {
public:
    explicit Reader(std::string sourceName) : source(std::move(sourceName)) {}

    void Error(const std::string& pointer, const std::string& message) {
        errors.push_back(Line(pointer, message));
    }
    // Warnings are logged at once and are not added to `errors`, so they never make a file fail.
    void Warn(const std::string& pointer, const std::string& message) {
        log::Warning(Line(pointer, message));
    }
    bool Failed() const { return !errors.empty(); }

    // Logs the collected errors (the first kMaxErrorLines of them, then a count).
    void LogErrors() const {
        // Errors appear in the order they were found. The total is compared with the limit
        // separately, so exactly 20 errors get no closing count.
        for (size_t i = 0; i < errors.size() && i < kMaxErrorLines; ++i) log::Error(errors[i]);
        if (errors.size() > kMaxErrorLines) {
            log::Error("skeleton: " + source + ": " +
                       std::to_string(errors.size() - kMaxErrorLines) + " more errors");
        }
    }

    bool ExpectObject(const Json& value, const std::string& pointer) {
        if (value.is_object()) return true;
        Error(pointer, std::string("expected an object, found ") + value.type_name());
        return false;
    }
    bool ExpectArray(const Json& value, const std::string& pointer) {
        if (value.is_array()) return true;
        Error(pointer, std::string("expected an array, found ") + value.type_name());
        return false;
    }

    // Warns about keys outside `known`: a misspelt "rotaton" would otherwise be silently ignored.
    void CheckKeys(const Json& object, const std::string& pointer,
                   std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (std::string_view k : known) found = found || k == key;
            if (!found) Warn(Child(pointer, key), "unknown field, ignored");
        }
    }

    // An optional number; absent gives `fallback`, anything else than a finite number is an error.
    float Number(const Json& object, const std::string& pointer, const char* key, float fallback) {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_number()) {
            Error(Child(pointer, key), std::string("expected a number, found ") + it->type_name());
            return fallback;
        }
        double value = it->get<double>();
        if (!FitsFloat(value)) {
            Error(Child(pointer, key), "number out of range");
            return fallback;
        }
        return static_cast<float>(value);
    }

    // Without a fallback the field is required; with one, absence is fine and gives the fallback.
    // A value of 0 or less is an error either way.
    float PositiveNumber(const Json& object, const std::string& pointer, const char* key,
                         std::optional<float> fallback) {
        if (!fallback && !object.contains(key)) {
            Error(Child(pointer, key), "missing; a number greater than 0 is required");
            return 1;
        }
        // A field of the wrong type comes back as the fallback or 1, which passes the test below,
        // so it is reported once and not twice.
        float value = Number(object, pointer, key, fallback.value_or(1));
        if (value <= 0) Error(Child(pointer, key), "must be greater than 0");
        return value;
    }

    // A string; `required` makes absence an error. A present non-string is always an error.
    std::string String(const Json& object, const std::string& pointer, const char* key,
                       bool required) {
        // Absent, wrongly typed and empty strings all come back empty. Callers test for that
        // before looking a name up, which avoids a second error about the same field.
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(Child(pointer, key), "missing; a string is required");
            return {};
        }
        if (!it->is_string()) {
            Error(Child(pointer, key), std::string("expected a string, found ") + it->type_name());
            return {};
        }
        std::string value = it->get<std::string>();
        // An empty string is refused only where the field is required; an optional one may be
        // empty and then counts as not given.
        if (required && value.empty()) Error(Child(pointer, key), "must not be empty");
        return value;
    }

    Color ColorField(const Json& object, const std::string& pointer, const char* key,
                     Color fallback) {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        // Stays empty for a non-string as well as for bad text, so both cases share the one error
        // below.
        std::optional<Color> color;
        if (it->is_string()) color = ParseHexColor(it->get_ref<const std::string&>());
        if (!color) {
            Error(Child(pointer, key), "expected a colour string \"rrggbb\" or \"rrggbbaa\"");
            return fallback;
        }
        return *color;
    }

    const std::string& Source() const { return source; }

private:
    // Puts source, pointer and message into one line. The root's pointer is the empty string,
    // which would be hard to see in a log, so it is spelled out.
    std::string Line(const std::string& pointer, const std::string& message) const {
        return "skeleton: " + source + ": " + (pointer.empty() ? "(top level)" : pointer) + ": " +
               message;
    }

    std::string source;
    std::vector<std::string> errors;
};

// Builds one SkeletonData from a parsed document.
class Loader {
    using NameIndex = std::unordered_map<std::string, int>;

public:
    // Both arguments are kept by reference and must outlive the loader; results go straight into
    // `out`.
    Loader(Reader& reader, SkeletonData& out) : r(reader), data(out) {}

    // Walks the sections in the order that later lookups depend on. A wrong version or missing
    // bones ends the reading at once, since whatever followed would mostly report consequences of
    // that.
    void Read(const Json& root) {
        if (!r.ExpectObject(root, "")) return;
        r.CheckKeys(root, "", {"version", "bones", "slots", "attachments", "animations", "mix"});
        if (root.contains("version")) {
            const Json& version = root["version"];
            // The type is tested before the conversion, so a string version becomes a normal error
            // instead of an exception. A version written as 1.0 is a floating-point number in JSON
            // terms here and is refused too.
            if (!version.is_number_integer() || version.get<int>() != kSupportedVersion) {
                r.Error("/version", "unsupported version " + version.dump() +
                                        "; this build reads " + std::to_string(kSupportedVersion));
                return;
            }
        }
        if (!root.contains("bones")) {
            r.Error("/bones", "missing; a skeleton needs at least one bone");
            return;
        }
        ReadBones(root["bones"]);
        if (root.contains("slots")) ReadSlots(root["slots"]);
        if (root.contains("attachments")) ReadAttachments(root["attachments"]);
        // Runs even when the file has no attachments section, so a slot that names a setup
        // attachment is still reported.
        ResolveSetupAttachments();
        if (root.contains("animations")) ReadAnimations(root["animations"]);
        if (root.contains("mix")) ReadMixes(root["mix"]);
    }

private:
    // ---- bones and slots ----

    void ReadBones(const Json& bones) {
        if (!r.ExpectArray(bones, "/bones")) return;
        if (bones.empty()) r.Error("/bones", "a skeleton needs at least one bone");
        // The count is tested before any bone is built, so an oversized file costs no more than
        // its parsing.
        if (bones.size() > kMaxBones) {
            r.Error("/bones", std::to_string(bones.size()) + " bones; at most " +
                                  std::to_string(kMaxBones) + " are read");
            return;
        }
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string at = Child("/bones", i);
            const Json& b = bones[i];
            if (!r.ExpectObject(b, at)) continue;
            r.CheckKeys(b, at,
                        {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"});
            BoneData bone;
            bone.Name = r.String(b, at, "name", true);
            // The index is the position in data.Bones and not `i`; the two differ once an element
            // that is not an object has been skipped. Lookups through boneByName therefore always
            // land inside data.Bones.
            bone.Index = static_cast<int>(data.Bones.size());
            // emplace leaves an existing entry alone, so with a duplicate name later references
            // mean the first bone. An empty name was already reported by String and is not
            // registered.
            if (!bone.Name.empty() && !boneByName.emplace(bone.Name, bone.Index).second) {
                r.Error(Child(at, "name"), "a bone named \"" + bone.Name + "\" already exists");
            }
            std::string parent = r.String(b, at, "parent", false);
            if (!parent.empty()) {
                // The bone's own name is already known: "parent" naming itself is no parent.
                bone.Parent = IndexOf(boneByName, parent);
                if (bone.Parent == bone.Index) bone.Parent = -1;
                // Only bones read so far can be found, so a parent listed later fails here. This
                // keeps a parent's index below its child's, which lets
                // Skeleton::UpdateWorldTransforms finish in a single pass.
                if (bone.Parent < 0) {
                    r.Error(Child(at, "parent"), "no bone named \"" + parent +
                                                     "\" before this one (parents come first)");
                }
            }
            bone.X = r.Number(b, at, "x", 0);
            bone.Y = r.Number(b, at, "y", 0);
            bone.Rotation = r.Number(b, at, "rotation", 0);
            // Scale defaults to 1 because 0 would collapse the bone and everything attached below
            // it.
            bone.ScaleX = r.Number(b, at, "scaleX", 1);
            bone.ScaleY = r.Number(b, at, "scaleY", 1);
            bone.Length = r.Number(b, at, "length", 0);
            data.Bones.push_back(std::move(bone));
        }
    }

    // The order of this array matters beyond lookups: Skeleton::SetSlotsToSetupPose uses it as the
    // setup draw order.
    void ReadSlots(const Json& slots) {
        if (!r.ExpectArray(slots, "/slots")) return;
        if (slots.size() > kMaxSlots) {
            r.Error("/slots", std::to_string(slots.size()) + " slots; at most " +
                                  std::to_string(kMaxSlots) + " are read");
            return;
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            std::string at = Child("/slots", i);
            const Json& s = slots[i];
            if (!r.ExpectObject(s, at)) continue;
            r.CheckKeys(s, at, {"name", "bone", "color", "attachment"});
            SlotData slot;
            slot.Name = r.String(s, at, "name", true);
            slot.Index = static_cast<int>(data.Slots.size());
            if (!slot.Name.empty() && !slotByName.emplace(slot.Name, slot.Index).second) {
                r.Error(Child(at, "name"), "a slot named \"" + slot.Name + "\" already exists");
            }
            std::string bone = r.String(s, at, "bone", true);
            // An unknown bone gives -1, which becomes 0 so that the stored index is not negative.
            // The file is refused anyway through the error reported for the name.
            slot.Bone = std::max(0, IndexOf(boneByName, bone));
            if (!bone.empty() && IndexOf(boneByName, bone) < 0) {
                r.Error(Child(at, "bone"), "no bone named \"" + bone + "\"");
            }
            slot.SetupColor = r.ColorField(s, at, "color", Color::White());
            // Null and absent both mean "nothing shown at setup".
            setupNames.push_back(s.contains("attachment") && s["attachment"].is_null()
                                     ? std::string()
                                     : r.String(s, at, "attachment", false));
            // setupNames and data.Slots grow together, one entry per accepted slot, so
            // ResolveSetupAttachments can match them by index.
            data.Slots.push_back(std::move(slot));
        }
    }

    // Slots are read before the attachments they name, so the names wait in setupNames until this
    // point. Slots that named none are left as they are.
    void ResolveSetupAttachments() {
        for (size_t i = 0; i < data.Slots.size() && i < setupNames.size(); ++i) {
            if (setupNames[i].empty()) continue;
            SlotData& slot = data.Slots[i];
            slot.SetupAttachment = slot.FindAttachmentIndex(setupNames[i]);
            if (slot.SetupAttachment < 0) {
                r.Error(Child(Child("/slots", i), "attachment"),
                        "slot \"" + slot.Name + "\" has no attachment named \"" + setupNames[i] +
                            "\" under /attachments/" + PointerToken(slot.Name));
            }
        }
    }

    // ---- attachments ----

    void ReadAttachments(const Json& all) {
        ForEachNamed(all, "/attachments", "slot", slotByName,
                     [&](int slotIndex, const Json& list, const std::string& slotAt) {
                         // data.Slots no longer grows at this stage, so the reference stays valid.
                         // Attachments are appended in authored order, and their positions are the
                         // indexes that SetupAttachment and the attachment keys store.
                         SlotData& slot = data.Slots[static_cast<size_t>(slotIndex)];
                         for (const auto& [name, value] : list.items()) {
                             std::string at = Child(slotAt, name);
                             if (r.ExpectObject(value, at))
                                 slot.Attachments.push_back(ReadAttachment(value, at, name));
                         }
                     });
    }

    // Reads the fields shared by all kinds first, then those of the kind found. Known keys are
    // checked per kind, so a "radius" on an ellipse draws a warning although a rounded rectangle
    // accepts it.
    Attachment ReadAttachment(const Json& a, const std::string& at, const std::string& name) {
        Attachment out;
        out.Name = name;
        std::string type = r.String(a, at, "type", true);
        std::optional<AttachmentKind> kind;
        // Matching against AttachmentKindName keeps the spelling of the types in one place. It
        // relies on the enum values running from 0 to kAttachmentKindCount - 1, and the match is
        // case-sensitive.
        for (int k = 0; k < kAttachmentKindCount; ++k) {
            if (type == AttachmentKindName(static_cast<AttachmentKind>(k))) {
                kind = static_cast<AttachmentKind>(k);
            }
        }
        if (!kind) {
            // A missing or empty type was already reported by String, so only an unknown name adds
            // an error here.
            if (!type.empty()) {
                r.Error(Child(at, "type"), "unknown attachment type \"" + type +
                                               "\" (sprite, rectangle, roundedRectangle, ellipse, "
                                               "polygon, polyline)");
            }
            return out;
        }
        out.Kind = *kind;
        out.X = r.Number(a, at, "x", 0);
        out.Y = r.Number(a, at, "y", 0);
        out.Rotation = r.Number(a, at, "rotation", 0);
        out.Tint = r.ColorField(a, at, "color", Color::White());
        // The matrix is built once at load time. Its scale stays 1 because an attachment's size
        // comes from Width and Height, not from a scale.
        out.Local = Affine2::Trs({out.X, out.Y, 0}, out.Rotation, {1, 1, 1});
        switch (out.Kind) {
            case AttachmentKind::Sprite:
                r.CheckKeys(a, at,
                            {"type", "x", "y", "rotation", "color", "image", "width", "height"});
                out.Image = r.String(a, at, "image", true);
                ReadSize(a, at, out);
                break;
            case AttachmentKind::Rectangle:
            case AttachmentKind::Ellipse:
                r.CheckKeys(a, at, {"type", "x", "y", "rotation", "color", "width", "height"});
                ReadSize(a, at, out);
                break;
            case AttachmentKind::RoundedRectangle:
                r.CheckKeys(a, at,
                            {"type", "x", "y", "rotation", "color", "width", "height", "radius"});
                ReadSize(a, at, out);
                out.Radius = r.Number(a, at, "radius", 0);
                // Zero is allowed, unlike for width and height, and is also what an absent radius
                // gives.
                if (out.Radius < 0) r.Error(Child(at, "radius"), "must not be negative");
                break;
            case AttachmentKind::Polygon:
                r.CheckKeys(a, at, {"type", "x", "y", "rotation", "color", "points"});
                // Three points, so at least six numbers, are the least that can enclose an area; a
                // polyline below needs only two points.
                out.Points = ReadPoints(a, at, 3);
                break;
            case AttachmentKind::Polyline:
                r.CheckKeys(a, at, {"type", "x", "y", "rotation", "color", "points", "width"});
                out.Points = ReadPoints(a, at, 2);
                // For a polyline "width" is the thickness of the stroke and may be left out, while
                // ReadSize requires it for the other kinds.
                out.LineWidth = r.PositiveNumber(a, at, "width", 1.0f);
                break;
        }
        return out;
    }

    // Passing no fallback makes both fields required, so a sprite has to state its size in the
    // file too.
    void ReadSize(const Json& a, const std::string& at, Attachment& out) {
        out.Width = r.PositiveNumber(a, at, "width", std::nullopt);
        out.Height = r.PositiveNumber(a, at, "height", std::nullopt);
    }

    // Points are a flat list [x0, y0, x1, y1, ...].
    std::vector<Vec2> ReadPoints(const Json& a, const std::string& at, size_t minimum) {
        std::string pointsAt = Child(at, "points");
        std::vector<Vec2> points;
        if (!a.contains("points")) {
            r.Error(pointsAt, "missing; a list of coordinates [x0, y0, x1, y1, ...] is required");
            return points;
        }
        const Json& list = a["points"];
        if (!r.ExpectArray(list, pointsAt)) return points;
        // The whole list is checked before any point is built. The first bad element ends the
        // check with an empty result, so a list full of strings gives one error and not hundreds.
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_number()) {
                r.Error(Child(pointsAt, i),
                        std::string("expected a number, found ") + list[i].type_name());
                return {};
            }
            if (!FitsFloat(list[i].get<double>())) {
                r.Error(Child(pointsAt, i), "number out of range");
                return {};
            }
        }
        // Seven numbers fail because one has no partner; four numbers are only two points and fail
        // for a polygon, which needs three.
        if (list.size() % 2 != 0 || list.size() / 2 < minimum) {
            r.Error(pointsAt, "needs an even count of coordinates for at least " +
                                  std::to_string(minimum) + " points, found " +
                                  std::to_string(list.size()) + " numbers");
            return {};
        }
        // Each number has passed the range check above, so the conversion to float is defined. [0,
        // 0, 10, 0, 10, 5] becomes (0, 0), (10, 0) and (10, 5).
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            points.push_back({list[i].get<float>(), list[i + 1].get<float>()});
        }
        return points;
    }

    // ---- animations ----

    void ReadAnimations(const Json& all) {
        if (!r.ExpectObject(all, "/animations")) return;
        for (const auto& [name, value] : all.items()) {
            std::string at = Child("/animations", name);
            Animation animation;
            animation.Name = name;
            // Matches the animation's position in data.Animations. An animation whose value is not
            // an object is still added below, so the numbering follows the file.
            animation.Index = static_cast<int>(data.Animations.size());
            if (r.ExpectObject(value, at)) {
                r.CheckKeys(value, at, {"bones", "slots"});
                if (value.contains("bones"))
                    ReadBoneTimelines(value["bones"], Child(at, "bones"), animation);
                if (value.contains("slots"))
                    ReadSlotTimelines(value["slots"], Child(at, "slots"), animation);
            }
            // Has to come after both timeline sections, when the animation's keys are in place.
            animation.ComputeDuration();
            data.Animations.push_back(std::move(animation));
        }
    }

    // Calls body(index, value, pointer) for each member of `object` whose key names a bone or
    // slot (`names` is boneByName or slotByName); other keys are errors.
    template <class Body>
    void ForEachNamed(const Json& object, const std::string& at, const char* what,
                      const NameIndex& names, Body body) {
        if (!r.ExpectObject(object, at)) return;
        for (const auto& [name, value] : object.items()) {
            std::string itemAt = Child(at, name);
            int index = IndexOf(names, name);
            // An unknown name is reported once, and what lies under it is not read, because there
            // is no bone or slot to attach it to.
            if (index < 0) {
                r.Error(itemAt, std::string("no ") + what + " named \"" + name + "\"");
                continue;
            }
            if (r.ExpectObject(value, itemAt)) body(index, value, itemAt);
        }
    }

    // Reads the timeline `name` of `timelines` into `keys` when it is there.
    template <class K, class ReadValue>
    bool ReadTimeline(const Json& timelines, const std::string& at, const char* name,
                      std::vector<K>& keys, ReadValue readValue) {
        // The result tells the caller whether to store the timeline, so an animation carries no
        // empty timelines for things the file does not mention.
        if (!timelines.contains(name)) return false;
        ReadKeys(timelines[name], Child(at, name), keys, readValue);
        return true;
    }

    // Sorts each bone's timelines into the animation's separate lists for rotation, translation
    // and scale. Each timeline carries the bone's index, so the lists need not line up with one
    // another.
    void ReadBoneTimelines(const Json& bones, const std::string& at, Animation& animation) {
        ForEachNamed(
            bones, at, "bone", boneByName,
            [&](int bone, const Json& timelines, const std::string& boneAt) {
                r.CheckKeys(timelines, boneAt, {"rotate", "translate", "scale"});
                RotateTimeline rotate{.Bone = bone, .Keys = {}};
                if (ReadTimeline(timelines, boneAt, "rotate", rotate.Keys,
                                 [&](const Json& k, const std::string& kAt, FloatKey& key) {
                                     r.CheckKeys(k, kAt, {"time", "value", "curve"});
                                     key.Value = r.Number(k, kAt, "value", 0);
                                     key.Curve = ReadCurve(k, kAt);
                                 })) {
                    animation.Rotates.push_back(std::move(rotate));
                }
                // Translate offsets default to 0, scale factors to 1.
                auto readVec2 = [&](float identity) {
                    // `identity` is copied because it is a parameter of readVec2 and is gone by
                    // the time the returned lambda runs; the rest may be captured by reference.
                    return [&, identity](const Json& k, const std::string& kAt, Vec2Key& key) {
                        r.CheckKeys(k, kAt, {"time", "x", "y", "curve"});
                        key.Value = {r.Number(k, kAt, "x", identity),
                                     r.Number(k, kAt, "y", identity)};
                        key.Curve = ReadCurve(k, kAt);
                    };
                };
                TranslateTimeline translate{.Bone = bone, .Keys = {}};
                // The same key {"x": 3} means the offset (3, 0) here and the factors (3, 1) in the
                // scale timeline below.
                if (ReadTimeline(timelines, boneAt, "translate", translate.Keys, readVec2(0))) {
                    animation.Translates.push_back(std::move(translate));
                }
                ScaleTimeline scale{.Bone = bone, .Keys = {}};
                if (ReadTimeline(timelines, boneAt, "scale", scale.Keys, readVec2(1))) {
                    animation.Scales.push_back(std::move(scale));
                }
            });
    }

    void ReadSlotTimelines(const Json& slots, const std::string& at, Animation& animation) {
        ForEachNamed(
            slots, at, "slot", slotByName,
            [&](int slotIndex, const Json& timelines, const std::string& slotAt) {
                r.CheckKeys(timelines, slotAt, {"attachment", "color"});
                // The slot is needed to turn attachment names into indexes, since such names are
                // looked up within their own slot.
                const SlotData& slot = data.Slots[static_cast<size_t>(slotIndex)];
                AttachmentTimeline attachment{.Slot = slotIndex, .Keys = {}};
                if (ReadTimeline(timelines, slotAt, "attachment", attachment.Keys,
                                 [&](const Json& k, const std::string& kAt, AttachmentKey& key) {
                                     // Attachment keys have no "curve", as there is nothing
                                     // between two attachments to blend; writing one draws the
                                     // unknown-field warning.
                                     r.CheckKeys(k, kAt, {"time", "name"});
                                     ReadAttachmentKeyName(k, kAt, slot, key);
                                 })) {
                    animation.Attachments.push_back(std::move(attachment));
                }
                ColorTimeline color{.Slot = slotIndex, .Keys = {}};
                if (ReadTimeline(timelines, slotAt, "color", color.Keys,
                                 [&](const Json& k, const std::string& kAt, ColorKey& key) {
                                     r.CheckKeys(k, kAt, {"time", "color", "curve"});
                                     // A key without a colour means white, the same default as a
                                     // slot's setup colour.
                                     key.Value = r.ColorField(k, kAt, "color", Color::White());
                                     key.Curve = ReadCurve(k, kAt);
                                 })) {
                    animation.Colors.push_back(std::move(color));
                }
            });
    }

    void ReadAttachmentKeyName(const Json& k, const std::string& at, const SlotData& slot,
                               AttachmentKey& key) {
        // Leaving the name out is an error even though null is allowed, so hiding an attachment
        // has to be written on purpose.
        if (!k.contains("name")) {
            r.Error(Child(at, "name"), "missing; an attachment name or null is required");
            return;
        }
        if (k["name"].is_null()) return;  // shows nothing
        std::string name = r.String(k, at, "name", true);
        // String has already reported an empty or wrongly typed name.
        if (name.empty()) return;
        key.AttachmentIndex = slot.FindAttachmentIndex(name);
        if (key.AttachmentIndex < 0) {
            r.Error(Child(at, "name"),
                    "slot \"" + slot.Name + "\" has no attachment named \"" + name + "\"");
        }
    }

    // Reads a key list: an array of objects with a non-decreasing "time" (seconds, default 0);
    // `readValue` reads the rest of each key.
    template <class Key, class ReadValue>
    void ReadKeys(const Json& list, const std::string& at, std::vector<Key>& keys,
                  ReadValue readValue) {
        if (!r.ExpectArray(list, at)) return;
        // An empty list is an error in its own right, so code that plays an accepted file finds at
        // least one key in each timeline.
        if (list.empty()) r.Error(at, "a timeline needs at least one key");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string kAt = Child(at, i);
            if (!r.ExpectObject(list[i], kAt)) continue;
            Key key;
            key.Time = r.Number(list[i], kAt, "time", 0);
            if (key.Time < 0) r.Error(Child(kAt, "time"), "must not be negative");
            // Equal times are accepted: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 is reported at its
            // third key. The comparison is with the last key stored, so a skipped element does not
            // count.
            if (!keys.empty() && key.Time < keys.back().Time) {
                r.Error(Child(kAt, "time"),
                        "keys must be in time order; this one is earlier than "
                        "the key before it");
            }
            // The time is filled in first and the callback adds the rest, so the ordering rules
            // live here once for all kinds of key.
            readValue(list[i], kAt, key);
            keys.push_back(key);
        }
    }

    // An absent curve means linear. An unknown one is reported and also read as linear, so the
    // remaining keys can still be checked.
    CurveType ReadCurve(const Json& k, const std::string& at) {
        std::string curve = r.String(k, at, "curve", false);
        if (curve.empty() || curve == "linear") return CurveType::Linear;
        if (curve == "stepped") return CurveType::Stepped;
        r.Error(Child(at, "curve"), "unknown curve \"" + curve + "\" (linear, stepped)");
        return CurveType::Linear;
    }

    // ---- mixes ----

    void ReadMixes(const Json& mix) {
        // Pairs refer to animations by name, so this must run after ReadAnimations.
        if (!r.ExpectObject(mix, "/mix")) return;
        r.CheckKeys(mix, "/mix", {"default", "pairs"});
        // MixTable::Get uses this value for pairs that are not listed. When "mix" is there without
        // "default", it is 0 and such changes have no crossfade.
        data.Mixes.DefaultMix = r.Number(mix, "/mix", "default", 0);
        if (data.Mixes.DefaultMix < 0) r.Error("/mix/default", "must not be negative");
        if (!mix.contains("pairs")) return;
        const Json& pairs = mix["pairs"];
        if (!r.ExpectArray(pairs, "/mix/pairs")) return;
        for (size_t i = 0; i < pairs.size(); ++i) {
            std::string at = Child("/mix/pairs", i);
            if (!r.ExpectObject(pairs[i], at)) continue;
            r.CheckKeys(pairs[i], at, {"from", "to", "duration"});
            int from = AnimationIndex(pairs[i], at, "from");
            int to = AnimationIndex(pairs[i], at, "to");
            float duration = r.Number(pairs[i], at, "duration", 0);
            if (duration < 0) r.Error(Child(at, "duration"), "must not be negative");
            // Pairs have a direction: a duration from "walk" to "run" says nothing about "run" to
            // "walk". A pair with an unresolved name is left out, its error having been recorded
            // by AnimationIndex.
            if (from >= 0 && to >= 0) data.Mixes.Set(from, to, duration);
        }
    }

    // Gives -1 for a missing name as well as an unknown one. The error is recorded here in both
    // cases, so the caller only has to test the sign.
    int AnimationIndex(const Json& object, const std::string& at, const char* key) {
        std::string name = r.String(object, at, key, true);
        if (name.empty()) return -1;
        const Animation* animation = data.FindAnimation(name);
        if (!animation) r.Error(Child(at, key), "no animation named \"" + name + "\"");
        return animation ? animation->Index : -1;
    }

    // Returns -1 for names not in the index, including the empty string, because empty names are
    // never registered.
    static int IndexOf(const NameIndex& names, const std::string& name) {
        auto it = names.find(name);
        return it == names.end() ? -1 : it->second;
    }

    Reader& r;
    SkeletonData& data;
    std::vector<std::string> setupNames;  // per slot, resolved once attachments are read
    // Name lookups while loading: a scan per bone made a 50,000-bone file take minutes.
    NameIndex boneByName, slotByName;
};

// "Skeletons/level12.json" gives "level12" and "a.b.json" gives "a.b", since only the last dot
// counts. A name that starts with its only dot, such as ".json", is kept whole instead of becoming
// empty.
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Shared by both entry points: checks nesting, parses the text, then lets the Loader fill a new
// SkeletonData. `source` is what log lines show, while `name` and `path` end up in the data. Each
// failure is logged before nullptr is returned.
std::shared_ptr<const SkeletonData> Parse(std::string_view text, const std::string& source,
                                          std::string name, std::string path) {
    Reader reader(source);
    // The depth is measured on the raw text, so a file nested too deeply is refused before the
    // parser builds a tree from it.
    if (JsonNestingDepth(text, kMaxJsonNesting) > kMaxJsonNesting) {
        log::Error("skeleton: " + source + ": not valid JSON: nested deeper than " +
                   std::to_string(kMaxJsonNesting) + " levels");
        return nullptr;
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/true);  // hand-written files carry notes
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond double range (1e400).
        // nlohmann's message carries the line and column of the fault.
        log::Error("skeleton: " + source + ": not valid JSON: " + e.what());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->Name = std::move(name);
    data->SourcePath = std::move(path);
    try {
        Loader(reader, *data).Read(root);
    } catch (const Json::exception& e) {
        // The reader checks types before it converts, so this is a guard, not a path.
        reader.Error("", std::string("unreadable: ") + e.what());
    }
    // Errors were only collected up to now. If there are any, the partly filled data is dropped
    // with the pointer and the caller gets nullptr.
    if (reader.Failed()) {
        reader.LogErrors();
        return nullptr;
    }
    // The pointer becomes one to const here, so the data is read-only for everyone who shares it.
    return data;
}

}  // namespace

// ---- entry points ----

std::shared_ptr<const SkeletonData> LoadSkeletonData(const std::string& path) {
    // Binary mode hands the bytes to the parser unchanged on every platform, with no translation
    // of line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log::Error("skeleton: " + path + ": cannot open the file");
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The full path names the file in log lines, while the data gets just the stem as its Name.
    return Parse(text.str(), path, FileStem(path), path);
}

// There is no file to point to, so SourcePath stays empty. The source name still goes through
// FileStem: "door.json" appears whole in log lines and gives the data the name "door".
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view json,
                                                      std::string_view sourceName) {
    std::string source(sourceName);
    return Parse(json, source, FileStem(source), {});
}

}  // namespace aha::skeleton
