#pragma once
// Parsed JSON behind Resources::LoadJson. Brings in nlohmann-json: include it from .cpp files
// only, never from a header others include.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace aha {

class JsonDocument {  // NOLINT(bugprone-exception-escape): nlohmann::json's moves are noexcept; the
                      // check follows its debug asserts
public:
    nlohmann::json Root;
    // JSON pointers of keys written twice in one object. The parser keeps the last value, which
    // would silently drop the first: template loading refuses such files.
    std::vector<std::string> DuplicateKeys;
};

struct ParsedJson {
    std::shared_ptr<JsonDocument> Document;  // null on error
    std::string Error;                       // "line 3, column 17: syntax error while ..."
};

// Parses text with // and /* */ comments allowed (hand-written files); never throws.
ParsedJson ParseJson(std::string_view text);

// The JSON pointer of `target`, a value inside `root` (found by address: paths are rendered
// only for messages, so walking a document stays free of string work). Empty when not inside.
std::string PointerTo(const nlohmann::json& root, const nlohmann::json* target);

// A value as a message shows it: short values verbatim ("\"long\"", "2.5", "[1,2,3]"), long ones
// by kind ("an array of 40 elements", "an object").
std::string DescribeJson(const nlohmann::json& value);

}  // namespace aha
