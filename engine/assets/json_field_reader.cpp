/*
 * Applies a JSON object to a component's fields as a visitor: the visited type names a field,
 * Claim looks up its value, and the method for that kind converts it or sends the sink a problem
 * with the field's path. Lists and records recurse through nested readers that share the sink, so
 * one bad value is reported and the visit goes on. ReportUnknownKeys must run after the visit,
 * because it judges keys by the names listed so far.
 */
#include "json_field_reader.h"

#include "json_values.h"
#include "name_suggestion.h"

namespace aha {

using nlohmann::json;

JsonFieldReader::JsonFieldReader(FieldReaderSink& s, const json& fields, const JsonPath& at,
                                 std::string ownerName)
    : sink(s), node(fields), path(at), owner(std::move(ownerName)) {}

// Used by List: the path passed in already points at the element, so problems are reported at path
// itself, with no key added.
JsonFieldReader::JsonFieldReader(FieldReaderSink& s, const json& element, const JsonPath& at,
                                 std::string ownerName, ElementTag)
    : sink(s), node(element), path(at), owner(std::move(ownerName)), elementMode(true) {}

// The name is recorded before the lookup, so a field absent from the JSON still counts as known
// and can be suggested for a misspelt key. In element mode nothing is recorded, and only the empty
// name yields the value.
const json* JsonFieldReader::Claim(std::string_view name) {
    if (elementMode) return name.empty() ? &node : nullptr;
    listed.emplace_back(name);
    auto it = node.find(name);
    return it == node.end() ? nullptr : &*it;
}

template <class T>
void JsonFieldReader::ReadLeaf(std::string_view name, T& value) {
    const json* j = Claim(name);
    if (!j) return;
    std::string error = json_values::Read(*j, value);
    if (!error.empty()) sink.FieldProblem(elementMode ? path : path.Key(name), std::move(error));
}

void JsonFieldReader::Reference(std::string_view name, const ReferenceSlot& slot) {
    const json* j = Claim(name);
    if (!j) return;
    JsonPath at = elementMode ? path : path.Key(name);
    // An explicit null clears the reference, whereas an absent key has already returned above and
    // leaves it as it was.
    if (j->is_null()) {
        slot.Clear();
        return;
    }
    // The shape is strict: {"ref": "door"} passes, while an empty id or a second key beside ref
    // ends in the problem below.
    if (j->is_object() && j->size() == 1 && j->contains("ref") && (*j)["ref"].is_string() &&
        !(*j)["ref"].get_ref<const std::string&>().empty()) {
        sink.FieldReference({slot, (*j)["ref"].get<std::string>(), j});
        return;
    }
    sink.FieldProblem(
        at, json_values::Expected(
                "a reference {\"ref\": \"id\"} to " + std::string(slot.TypeName) + " or null", *j));
}

void JsonFieldReader::List(std::string_view name, const ListSlot& slot) {
    const json* j = Claim(name);
    if (!j) return;
    JsonPath at = elementMode ? path : path.Key(name);
    if (!j->is_array()) {
        sink.FieldProblem(at, json_values::Expected("an array", *j));
        return;
    }
    // The array replaces the list: elements start from their type's defaults, not from what the
    // component's code (or a nested template) had put there.
    slot.Resize(0);
    // The list gets its full size before the first element is visited, so it is not resized while
    // elements hand their reference slots to the sink.
    slot.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        JsonFieldReader element(sink, (*j)[i], at.Index(i), owner, ElementTag{});
        slot.VisitElement(element, i);
    }
}

void JsonFieldReader::Record(std::string_view name,
                             const std::function<void(FieldVisitor&)>& fields) {
    const json* j = Claim(name);
    if (!j) return;
    JsonPath at = elementMode ? path : path.Key(name);
    if (!j->is_object()) {
        sink.FieldProblem(at, json_values::Expected("an object of the record's fields", *j));
        return;
    }
    std::string recordOwner = name.empty() ? "this record" : "record '" + std::string(name) + "'";
    JsonFieldReader record(sink, *j, at, std::move(recordOwner));
    fields(record);
    // The nested reader has its own list of names, so its unknown keys must be reported here,
    // before it goes out of scope.
    record.ReportUnknownKeys();
}

void JsonFieldReader::ReportUnknownKeys() {
    if (elementMode || !node.is_object()) return;
    std::vector<std::string_view> known(listed.begin(), listed.end());
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        bool claimed = false;
        for (std::string_view k : known) claimed = claimed || k == key;
        if (claimed) continue;
        std::string message = "unknown field '" + key + "' of " + owner;
        std::string hint = DidYouMean(key, known);
        if (!hint.empty()) {
            message += hint;
        } else if (known.empty()) {
            message += ", which has no fields";
        } else {
            // With 13 known fields, the first 12 are named and ", ..." stands for the last.
            constexpr size_t kListed = 12;
            message += "; its fields are ";
            for (size_t i = 0; i < known.size() && i < kListed; ++i) {
                message += (i ? ", " : "") + std::string(known[i]);
            }
            if (known.size() > kListed) message += ", ...";
        }
        sink.FieldProblem(path.Key(key), std::move(message));
    }
}

}  // namespace aha
