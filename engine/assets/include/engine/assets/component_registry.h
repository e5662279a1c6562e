#pragma once
// Maps the type names templates write ("DrawZoneController") to component factories.
//
// Registration is explicit: each module offers a function such as
// `void RegisterUiComponents(ComponentRegistry&)` and the app calls them at start-up. Static
// initialiser tricks would be dropped by the linker from static libraries, silently losing types.
// A component's serialised fields come from its own Visit(FieldVisitor&), not from the registry.
// Main thread only; the registry usually lives as a World service for the game's lifetime.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace aha {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers T under T::kTypeName (from AHA_COMPONENT) with a default-constructing factory.
    // Registering the same type again is harmless; a second type under a taken name is a
    // programmer error (a failed check; release keeps the first).
    template <class T>
    void Register() {
        static_assert(std::is_base_of_v<Component, T>, "Register<T>() takes component types.");
        static_assert(!std::is_abstract_v<T>,
                      "Abstract bases are not registered: fields of that type accept any derived "
                      "registered component.");
        static_assert(std::is_default_constructible_v<T>,
                      "Templates create components without arguments: give T a default "
                      "constructor, or register a factory with Register(name, type, factory).");
        Register(T::kTypeName, std::type_index(typeid(T)),
                 [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    // The general form, for components that need constructor arguments.
    void Register(std::string typeName, std::type_index type, Factory factory);

    // A new component of that type, not yet on any object; nullptr for an unknown name.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    bool Has(std::string_view typeName) const;
    // Every registered name, sorted, for messages and tools.
    std::vector<std::string> Names() const;
    size_t Size() const { return entries.size(); }

private:
    struct Entry {
        std::type_index Type;
        Factory Make;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries;
};

}  // namespace aha
