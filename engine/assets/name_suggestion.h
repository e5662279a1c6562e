#pragma once
// "Did you mean ...?" for names written by hand: field names, keys, component types, ids, layers.
// Internal to engine/assets.

#include <string>
#include <string_view>
#include <vector>

namespace aha {

// The candidate closest to `written` when it is close enough to be a typo (a case difference, or
// an edit distance of at most a third of the name's length, at least 1, at most 3); else empty.
std::string_view ClosestName(std::string_view written,
                             const std::vector<std::string_view>& candidates);

// " (did you mean 'X'?)" or "".
std::string DidYouMean(std::string_view written, const std::vector<std::string_view>& candidates);

}  // namespace aha
