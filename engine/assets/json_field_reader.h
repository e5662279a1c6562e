#pragma once
// The FieldVisitor that applies a template's "fields" object to a component (or record).
//
// Visit lists the fields; the reader looks each one up in the JSON object, checks and converts
// its value, and remembers which keys were claimed so that afterwards every key Visit did not
// list is reported as an unknown field. References are not resolved here: the objects they name
// may not exist yet, so they are handed to the sink and assigned once the whole tree is built.
// Internal to engine/assets; brings in nlohmann-json (include from .cpp files only).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_visitor.h"
#include "json_path.h"

namespace aha {

struct PendingReference {
    ReferenceSlot Slot;                     // writes into the component's Handle field
    std::string Id;                         // the template id it names
    const nlohmann::json* Where = nullptr;  // the {"ref": ...} value, for messages
};

class FieldReaderSink {
public:
    virtual void FieldProblem(const JsonPath& at, std::string message) = 0;
    virtual void FieldReference(PendingReference reference) = 0;

protected:
    ~FieldReaderSink() = default;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `fields` must be a JSON object; `owner` names its owner in messages ("DrawZoneController").
    JsonFieldReader(FieldReaderSink& sink, const nlohmann::json& fields, const JsonPath& path,
                    std::string owner);
    // After Visit: one problem per key that no listed field claimed.
    void ReportUnknownKeys();

    void Leaf(std::string_view name, bool& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, int& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, float& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, std::string& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, Vec2& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, Vec3& value) override { ReadLeaf(name, value); }
    void Leaf(std::string_view name, Color& value) override { ReadLeaf(name, value); }
    void Reference(std::string_view name, const ReferenceSlot& slot) override;
    void List(std::string_view name, const ListSlot& slot) override;
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

private:
    // An element reader: the node itself is the value ("" names it), as in list elements.
    struct ElementTag {};
    JsonFieldReader(FieldReaderSink& sink, const nlohmann::json& element, const JsonPath& path,
                    std::string owner, ElementTag);

    // The value Visit names, or nullptr when the template leaves the field at its default.
    const nlohmann::json* Claim(std::string_view name);
    template <class T>
    void ReadLeaf(std::string_view name, T& value);

    FieldReaderSink& sink;
    const nlohmann::json& node;
    JsonPath path;
    std::string owner;
    bool elementMode = false;
    std::vector<std::string> listed;  // names Visit listed, in order
};

}  // namespace aha
