#include "json_document.h"

#include "json_path.h"

namespace aha {
namespace {

using nlohmann::json;

constexpr size_t kMaxDepth = 256;

// Builds the DOM like nlohmann's own parser, but also notes keys written twice in one object.
class DomBuilder {  // NOLINT(bugprone-exception-escape): nlohmann::json's moves are noexcept; the
                    // check follows its debug asserts
public:
    json Root;
    std::vector<std::string> Duplicates;
    std::string Error;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(std::move(v)); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        json& top = *open.back();
        if (top.contains(k)) Duplicates.push_back(PointerOfOpen() + "/" + EscapePointerToken(k));
        slot = &top[k];
        slotToken = EscapePointerToken(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) {
        // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 29:
        // ...", the column being that of the last character read (the end of the offending token).
        std::string what = ex.what();
        size_t at = what.find("line ");
        Error = at == std::string::npos ? "byte " + std::to_string(position) + ": " + what
                                        : what.substr(at);
        return false;
    }

private:
    // Places a value where the parser is: the root, the next array element or the current key.
    template <class V>
    json* Place(V&& value) {
        if (open.empty()) {
            Root = json(std::forward<V>(value));
            return &Root;
        }
        json& top = *open.back();
        if (top.is_array()) {
            top.push_back(json(std::forward<V>(value)));
            return &top.back();
        }
        *slot = json(std::forward<V>(value));
        return slot;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    bool Open(json container) {
        if (open.size() >= kMaxDepth) {
            // Deeper than any template needs; refusing it keeps every later walk's recursion small.
            Error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        std::string token;
        if (!open.empty()) {
            token = open.back()->is_array() ? std::to_string(open.back()->size()) : slotToken;
        }
        // The element pointer stays valid while it is open: nothing is appended to its parent
        // until it closes.
        open.push_back(Place(std::move(container)));
        tokens.push_back(std::move(token));
        return true;
    }
    bool Close() {
        open.pop_back();
        tokens.pop_back();
        return true;
    }
    std::string PointerOfOpen() const {
        std::string p;
        for (size_t i = 1; i < tokens.size(); ++i) p += "/" + tokens[i];
        return p;
    }

    std::vector<json*> open;
    std::vector<std::string> tokens;  // pointer token of each open container (root: empty)
    json* slot = nullptr;
    std::string slotToken;
};

}  // namespace

ParsedJson ParseJson(std::string_view text) {
    DomBuilder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    } catch (const std::exception& e) {  // sax_parse reports through parse_error; belt and braces
        builder.Error = e.what();
    }
    ParsedJson result;
    if (!ok) {
        result.Error = builder.Error.empty() ? "not valid JSON" : builder.Error;
        return result;
    }
    result.Document = std::make_shared<JsonDocument>();
    result.Document->Root = std::move(builder.Root);
    result.Document->DuplicateKeys = std::move(builder.Duplicates);
    return result;
}

namespace {

bool FindPath(const json& node, const json* target, std::string& path) {
    if (&node == target) return true;
    size_t mark = path.size();
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            path += "/" + EscapePointerToken(it.key());
            if (FindPath(it.value(), target, path)) return true;
            path.resize(mark);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            path += "/" + std::to_string(i);
            if (FindPath(node[i], target, path)) return true;
            path.resize(mark);
        }
    }
    return false;
}

}  // namespace

std::string PointerTo(const json& root, const json* target) {
    std::string path;
    return FindPath(root, target, path) ? path : std::string();
}

std::string DescribeJson(const json& value) {
    constexpr size_t kMaxShown = 40;
    if (value.is_object() && value.empty()) return "an empty object";
    if (value.is_array() && value.empty()) return "an empty array";
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= kMaxShown) return text;
    if (value.is_string()) return text.substr(0, kMaxShown - 4) + "...\"";
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " elements";
    if (value.is_object()) return "an object";
    return text;
}

}  // namespace aha
