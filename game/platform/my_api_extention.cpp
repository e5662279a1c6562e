/*
 * Copies a text in one pass without its carriage returns, treating a missing text as empty.
 */
#include "game/platform/my_api_extention.h"

namespace aha::game {

std::string MyAPIExtention::CheckCorrect(std::optional<std::string_view> input) {
    std::string out;
    if (!input) return out;
    out.reserve(input->size());
    for (char c : *input) {
        if (c != '\r') out.push_back(c);
    }
    return out;
}

}  // namespace aha::game
