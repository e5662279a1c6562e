/*
 * Turns a component or a whole object tree into indented text, appending to one string that is
 * passed down by reference. DumpObject writes an object's own lines, then its components, then
 * recurses into its children. DumpComponent hands each component a DumpVisitor, and the
 * component's Visit calls back into it with the fields. Lists and records get a new visitor one
 * level deeper on the same string, so lines appear in visiting order.
 */
#include "engine/assets/field_dump.h"

#include <cstdio>

#include "engine/core/game_object.h"

namespace aha {
namespace {

std::string Number(float v) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 stays 0.5, but 1234567 becomes
    // 1.23457e+06, so floats that differ only beyond the sixth digit print alike.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

std::string Text(Vec2 v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ")";
}
std::string Text(Vec3 v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}
std::string Text(Color c) {
    return "rgba(" + Number(c.r) + ", " + Number(c.g) + ", " + Number(c.b) + ", " + Number(c.a) +
           ")";
}

// Names the target without visiting its fields, so components that refer to each other cannot send
// the dump round in circles.
std::string Describe(const Object* target) {
    if (!target) return "none";
    if (auto* object = dynamic_cast<const GameObject*>(target)) return "'" + object->Name + "'";
    if (auto* component = dynamic_cast<const Component*>(target)) {
        return std::string(component->TypeName()) + " on '" + component->GetGameObject().Name + "'";
    }
    return "?";
}

class DumpVisitor final : public FieldVisitor {
public:
    DumpVisitor(std::string& output, int depth)
        : out(output), indent(static_cast<size_t>(depth) * 2, ' ') {}

    // The FieldVisitor interface passes fields by mutable reference; the leaves here only read
    // them.
    void Leaf(std::string_view name, bool& v) override { Line(name, v ? "true" : "false"); }
    void Leaf(std::string_view name, int& v) override { Line(name, std::to_string(v)); }
    void Leaf(std::string_view name, float& v) override { Line(name, Number(v)); }
    void Leaf(std::string_view name, std::string& v) override { Line(name, "\"" + v + "\""); }
    void Leaf(std::string_view name, Vec2& v) override { Line(name, Text(v)); }
    void Leaf(std::string_view name, Vec3& v) override { Line(name, Text(v)); }
    void Leaf(std::string_view name, Color& v) override { Line(name, Text(v)); }
    void Reference(std::string_view name, const ReferenceSlot& slot) override {
        Line(name, Describe(slot.Current()));
    }
    void List(std::string_view name, const ListSlot& slot) override {
        Line(name, "[" + std::to_string(slot.Size()) + "]");
        DumpVisitor element(out, Depth() + 1);
        for (size_t i = 0; i < slot.Size(); ++i) slot.VisitElement(element, i);
    }
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override {
        Line(name, "{");
        DumpVisitor inner(out, Depth() + 1);
        fields(inner);
        // The closing brace bypasses Line, which would put a dash before it, and uses this
        // visitor's own indent to line up with the opening line.
        out += indent + "}\n";
    }

private:
    // Recovers the level from the indent's two spaces each: four spaces give 2, so a nested
    // visitor starts at 3 and indents by six.
    int Depth() const { return static_cast<int>(indent.size() / 2); }
    // List elements have no name: they are written as "- value".
    void Line(std::string_view name, const std::string& value) {
        out += indent;
        out += name.empty() ? std::string("- ") : std::string(name) + ": ";
        out += value + "\n";
    }

    // Owned by DumpFields or DumpTree and shared with the nested visitors, so it must outlive them
    // all.
    std::string& out;
    std::string indent;
};

void DumpComponent(Component& component, std::string& out, int depth) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + component.TypeName() +
           (component.Enabled() ? "" : " (disabled)") + "\n";
    DumpVisitor visitor(out, depth + 1);
    component.Visit(visitor);
}

void DumpObject(GameObject& object, std::string& out, int depth) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    const Transform& t = object.GetTransform();
    out += indent + "'" + object.Name + "'" + (object.ActiveSelf() ? "" : " (inactive)") +
           " layer " + std::to_string(object.Layer) + "\n";
    if (t.IsRect()) {
        out += indent + "  rect anchors " + Text(t.AnchorMin()) + ".." + Text(t.AnchorMax()) +
               " pivot " + Text(t.Pivot()) + " at " + Text(t.AnchoredPosition()) + " size " +
               Text(t.SizeDelta()) + "\n";
    } else {
        out += indent + "  at " + Text(t.LocalPosition()) + " rotation " +
               Number(t.LocalRotation()) + " scale " + Text(t.LocalScale()) + "\n";
    }
    for (const auto& component : object.Components()) DumpComponent(*component, out, depth + 1);
    // Children sit at the same depth as the components above them; the quoted name marks a line as
    // an object.
    for (const auto& child : object.Children()) DumpObject(*child, out, depth + 1);
}

}  // namespace

std::string DumpFields(Component& component) {
    std::string out;
    DumpComponent(component, out, 0);
    return out;
}

std::string DumpTree(GameObject& object) {
    std::string out;
    DumpObject(object, out, 0);
    return out;
}

}  // namespace aha
