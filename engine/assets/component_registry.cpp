/*
 * Keeps one factory per type name in a hash map: Register fills it, while Create, Has and Names
 * only read it, so a type has to be registered before Create can build it.
 */
#include "engine/assets/component_registry.h"

#include <algorithm>

#include "engine/core/check.h"

namespace aha {

void ComponentRegistry::Register(std::string typeName, std::type_index type, Factory factory) {
    auto it = entries.find(typeName);
    if (it != entries.end()) {
        // Two modules registering a shared type is harmless; two classes under one name is not.
        AHA_CHECK(it->second.Type == type,
                  "components: type name '" + typeName +
                      "' is already registered by another class (the first one is kept); give "
                      "each class its own AHA_COMPONENT name");
        return;
    }
    // The name is moved only here, once the lookup and the message above have finished reading it.
    entries.emplace(std::move(typeName), Entry{type, std::move(factory)});
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = entries.find(typeName);
    if (it == entries.end()) return nullptr;
    return it->second.Make();
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return entries.find(typeName) != entries.end();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& [name, entry] : entries) names.push_back(name);
    // The hash map iterates in no fixed order, so the sort is what makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace aha
