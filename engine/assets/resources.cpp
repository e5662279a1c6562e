/*
 * Maps resource paths written with '/' to files under a root folder and loads them as text or
 * parsed JSON. Resolve checks and completes a path for the other methods, which then touch the
 * disk only if it was accepted. LoadJson adds a cache of parsed documents keyed by the completed
 * relative path, so the cache is valid for one root only. Failures come back as an Error text in
 * the result.
 */
#include "engine/assets/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "json_document.h"

namespace aha {

namespace fs = std::filesystem;

Resources::Resources() : Resources(DefaultRoot()) {}
Resources::Resources(fs::path rootFolder) : root(std::move(rootFolder)) {}
Resources::~Resources() = default;

fs::path Resources::DefaultRoot() {
    // The environment variable wins without a check that the folder exists; an empty value counts
    // as unset.
    if (const char* env = std::getenv("AHA_ASSETS_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    // Made absolute so that a later change of the working directory does not move the root.
    if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec);
#ifdef AHA_SOURCE_ASSETS_DIR
    if (fs::is_directory(AHA_SOURCE_ASSETS_DIR, ec)) return fs::path(AHA_SOURCE_ASSETS_DIR);
#endif
    // Nothing was found, so the relative folder is returned anyway and the problem shows up when a
    // file is looked for.
    return fs::path("assets");
}

void Resources::SetRoot(fs::path newRoot) {
    root = std::move(newRoot);
    // The keys do not contain the root, so without this a path would keep returning the document
    // from the old folder.
    cache.clear();
}

std::string Resources::CheckPath(std::string_view path) {
    if (path.empty()) return "empty resource path";
    if (path.find('\\') != std::string_view::npos) return "backslashes are not allowed; use '/'";
    if (path.find('\0') != std::string_view::npos) return "NUL characters are not allowed";
    if (path.front() == '/')
        return "absolute paths are not allowed: give a path inside the assets folder";
    if (path.find(':') != std::string_view::npos) {
        return "':' is not allowed (drive letters and URLs point outside the assets folder)";
    }
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "ui/" the second
    // round starts at 3, sees an empty part and refuses it. Only whole segments are compared, so
    // "a..b" passes.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..")
            return "'..' is not allowed: resource paths stay inside the assets folder";
        if (part.empty() || part == ".") return "empty or '.' path segments are not allowed";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

ResourcePath Resources::Resolve(std::string_view path) const {
    ResourcePath out;
    out.Error = CheckPath(path);
    if (!out.Ok()) {
        out.File = std::string(path);
        return out;
    }
    out.File = std::string(path);
    size_t lastSlash = path.rfind('/');
    std::string_view last = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
    // Only the last segment is searched for a dot, so "v1.2/intro" becomes "v1.2/intro.json" while
    // "intro.txt" stays as it is.
    if (last.find('.') == std::string_view::npos) out.File += ".json";
    out.Full = root / fs::path(out.File);
    return out;
}

bool Resources::Exists(std::string_view path) const {
    ResourcePath resolved = Resolve(path);
    std::error_code ec;
    return resolved.Ok() && fs::is_regular_file(resolved.Full, ec);
}

TextResult Resources::ReadText(std::string_view path) const {
    ResourcePath resolved = Resolve(path);
    TextResult out;
    out.File = resolved.File;
    if (!resolved.Ok()) {
        out.Error = resolved.Error;
        return out;
    }
    std::error_code ec;
    if (!fs::is_regular_file(resolved.Full, ec)) {
        out.Error = "file not found (" + resolved.Full.string() + ")";
        return out;
    }
    std::ifstream in(resolved.Full, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // This catches a file that exists but could not be opened. An empty file is no error:
    // inserting zero characters sets the fail bit on buffer, not on in.
    if (!in && !in.eof()) {
        out.Error = "cannot read " + resolved.Full.string();
        return out;
    }
    out.Text = std::move(buffer).str();
    return out;
}

JsonResult Resources::LoadJson(std::string_view path) {
    JsonResult out;
    ResourcePath resolved = Resolve(path);
    out.File = resolved.File;
    if (!resolved.Ok()) {
        out.Error = resolved.Error;
        return out;
    }
    // The lookup uses the completed name, so "ui/menu" and "ui/menu.json" share one entry. A
    // cached document is returned without looking at the disk again.
    if (auto it = cache.find(resolved.File); it != cache.end()) {
        out.Document = it->second;
        return out;
    }
    TextResult text = ReadText(path);
    if (!text.Ok()) {
        out.Error = text.Error;
        return out;
    }
    ParsedJson parsed = ParseJson(text.Text);
    if (!parsed.Document) {
        out.Error = parsed.Error;
        return out;
    }
    out.Document = parsed.Document;
    // Only parsed documents are stored, so a path that failed is read afresh on the next call. The
    // result is set first because this moves the pointer out of parsed.
    cache.emplace(resolved.File, std::move(parsed.Document));
    return out;
}

}  // namespace aha
