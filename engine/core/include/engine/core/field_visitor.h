#pragma once
// Field reflection for components and plain serialisable records.
//
// A component lists its serialised fields in declaration order:
//
//     void Visit(FieldVisitor& v) override {
//         v("MinLineLength", MinLineLength);   // float
//         v("Hint", Hint);                     // Handle<GameObject>
//         v("Zone", Zone);                     // std::vector<Handle<ZoneController>>
//     }
//
// The template loader, the level validator and debug dumps are visitors. Supported field types:
// bool, int, float, std::string, Vec2, Vec3, Color, enums (stored as int), Handle<T> of a
// GameObject, Transform or component type, std::vector of any of these, and records that have a
// `void Visit(FieldVisitor&)` member. An empty name addresses the current node (list elements).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace aha {

class GameObject;
class Transform;
class Component;

// A reference field, type-erased. Assign() receives what a template id names (an object, and the
// component when the id names one) and returns false when nothing there fits the field's type.
struct ReferenceSlot {
    std::string_view TypeName;  // what the field expects, for messages
    std::function<bool(GameObject*, Component*)> Assign;
    std::function<void()> Clear;
    std::function<const Object*()> Current;  // for dumps; nullptr when empty
};

// A list field, type-erased.
struct ListSlot {
    std::function<size_t()> Size;
    std::function<void(size_t)> Resize;
    std::function<void(class FieldVisitor&, size_t)> VisitElement;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Leaf(std::string_view name, bool& value) = 0;
    virtual void Leaf(std::string_view name, int& value) = 0;
    virtual void Leaf(std::string_view name, float& value) = 0;
    virtual void Leaf(std::string_view name, std::string& value) = 0;
    virtual void Leaf(std::string_view name, Vec2& value) = 0;
    virtual void Leaf(std::string_view name, Vec3& value) = 0;
    virtual void Leaf(std::string_view name, Color& value) = 0;
    virtual void Reference(std::string_view name, const ReferenceSlot& slot) = 0;
    virtual void List(std::string_view name, const ListSlot& slot) = 0;
    virtual void Record(std::string_view name,
                        const std::function<void(FieldVisitor&)>& fields) = 0;

    template <class T>
    void operator()(std::string_view name, T& value);
};

namespace detail {

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

// Defined in field_visitor_refs.h, which knows GameObject and Component.
template <class T>
ReferenceSlot MakeReferenceSlot(Handle<T>& handle);

}  // namespace detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                  std::is_same_v<T, Vec3> || std::is_same_v<T, Color>) {
        Leaf(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        Leaf(name, raw);
        value = static_cast<T>(raw);
    } else if constexpr (detail::IsHandle<T>::value) {
        Reference(name, detail::MakeReferenceSlot(value));
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        ListSlot slot{[&value] { return value.size(); }, [&value](size_t n) { value.resize(n); },
                      [&value](FieldVisitor& v, size_t i) {
                          if constexpr (std::is_same_v<E, bool>) {
                              bool b = value[i];  // std::vector<bool> has no bool&
                              v("", b);
                              value[i] = b;
                          } else {
                              v("", value[i]);
                          }
                      }};
        List(name, slot);
    } else {
        static_assert(
            requires(T & t, FieldVisitor & v) { t.Visit(v); },
            "Field type not supported: give the record a Visit(FieldVisitor&) member.");
        Record(name, [&value](FieldVisitor& v) { value.Visit(v); });
    }
}

}  // namespace aha
