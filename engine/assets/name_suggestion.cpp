/*
 * Finds the known name that a misspelt one most likely meant and words it as a hint. ClosestName
 * first looks for the smallest edit distance within a limit that grows with the name's length,
 * then falls back to a long shared beginning. DidYouMean wraps the result, or returns an empty
 * string when nothing is close.
 */
#include "name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace aha {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which non-ASCII bytes can be.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edit distance counting a swap of neighbours as one edit ("plian" → "plain"), case-insensitive:
// "minlinelength" and "MinLineLength" are one name.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. For
    // "plian" and "plain", the swap found at i = j = 4 gives d[2][2] + 1 = 1.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string_view ClosestName(std::string_view written,
                             const std::vector<std::string_view>& candidates) {
    size_t limit = std::clamp<size_t>(written.size() / 3, 1, 3);
    std::string_view best;
    // Starting one above the limit makes the strict comparison below accept distances up to the
    // limit, and on a tie the earlier candidate stays.
    size_t bestDistance = limit + 1;
    for (std::string_view candidate : candidates) {
        if (candidate == written) continue;
        size_t d = EditDistance(written, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    if (!best.empty()) return best;
    // A longer form of what was written ("childs" for "children"): same start, different end.
    size_t needed = std::max<size_t>(4, written.size() - 1);
    // "childs" is 3 edits from "children" but its limit is 2, so it gets here; needed is 5 and
    // "child" matches. Names under 4 characters cannot reach the minimum.
    for (std::string_view candidate : candidates) {
        size_t common = 0;
        while (common < written.size() && common < candidate.size() &&
               Lower(written[common]) == Lower(candidate[common])) {
            ++common;
        }
        if (common >= needed) return candidate;
    }
    return {};
}

std::string DidYouMean(std::string_view written, const std::vector<std::string_view>& candidates) {
    std::string_view best = ClosestName(written, candidates);
    if (best.empty()) return {};
    return " (did you mean '" + std::string(best) + "'?)";
}

}  // namespace aha
