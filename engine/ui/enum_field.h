#pragma once
// Templates write enum fields as numbers. A number outside the enum is bad data: it is logged
// with the component, object and field, and the field takes a safe value instead of being drawn
// or laid out as junk. Components call this from Awake, when their fields are final.

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace aha::ui {

// `count` values 0..count−1 are valid; `names` lists them for the message ("0 Simple, 1 Filled").
template <class E>
void CheckEnumField(E& value, int count, E fallback, std::string_view component,
                    const GameObject& object, std::string_view field, std::string_view names) {
    int raw = static_cast<int>(value);
    if (raw >= 0 && raw < count) return;
    log::Error(std::string(component) + " '" + object.Name + "': " + std::string(field) + " " +
               std::to_string(raw) + " is not one of " + std::string(names) + "; using " +
               std::to_string(static_cast<int>(fallback)));
    value = fallback;
}

}  // namespace aha::ui
