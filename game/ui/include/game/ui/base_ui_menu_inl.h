/*
 * Unboxes one opening parameter, with a logged fallback.
 */
#pragma once
// Template part of base_ui_menu.h.

#include "engine/core/log.h"

namespace aha::game {

template <class T>
T UIParam(const UIParams& params, size_t index, T fallback, const char* screen) {
    if (index < params.size()) {
        // The pointer form of any_cast returns null on a mismatch and does not throw. Types must
        // match exactly: a long is not accepted as an int.
        if (const T* value = std::any_cast<T>(&params[index])) return *value;
    }
    log::Error(std::string(screen) + ": opening parameter " + std::to_string(index) +
               " is missing or of the wrong type");
    return fallback;
}

}  // namespace aha::game
