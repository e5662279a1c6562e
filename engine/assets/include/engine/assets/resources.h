#pragma once
// Where the game's data files live, and a cache of their parsed JSON.
//
// Resource paths are relative to the assets root and always use '/':
//   "Levels/Level12"    → <root>/Levels/Level12.json   (a template: no extension in the last part)
//   "UI/Home"           → <root>/UI/Home.json
//   "Sprites/star.png"  → <root>/Sprites/star.png       (any other file: give its extension)
// Paths come from data (templates, config), so they are checked before anything is opened: an
// empty path, an absolute path, a backslash, a ':' (drive letters, URLs), a '..', '.' or empty
// segment are refused with a message saying why. The root itself may be anywhere.
//
// Default root (DefaultRoot): $AHA_ASSETS_DIR when set and not empty; else ./assets when the
// current directory has one; else the source tree's assets folder this build was configured
// from; else "assets". The app overrides it with --assets DIR (SetRoot).
//
// Main thread only. Parsed JSON is cached by file until ClearCache() or SetRoot(): a tool that
// watches files for changes clears it; the game never needs to.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace aha {

// Parsed JSON of one file. Opaque here: only .cpp files include engine/assets/json_document.h
// (nlohmann-json is heavy to compile).
class JsonDocument;

// A checked resource path. On success `File` is the path relative to the root with its extension
// ("Levels/Level12.json") and `Full` the file on disk; otherwise `Error` says what is wrong.
struct ResourcePath {
    std::string File;
    std::filesystem::path Full;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

struct TextResult {
    std::string File;
    std::string Text;
    std::string Error;  // the message alone; callers prefix the file
    bool Ok() const { return Error.empty(); }
};

struct JsonResult {
    std::string File;
    std::shared_ptr<const JsonDocument> Document;  // shared with the cache; never null when Ok()
    std::string Error;  // e.g. "line 3, column 17: syntax error ..." or "file not found (...)"
    bool Ok() const { return Error.empty(); }
};

class Resources {
public:
    Resources();  // DefaultRoot()
    explicit Resources(std::filesystem::path root);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    static std::filesystem::path DefaultRoot();
    const std::filesystem::path& Root() const { return root; }
    // Also clears the cache: the same path now names another file.
    void SetRoot(std::filesystem::path newRoot);

    // Empty when `path` is an acceptable resource path, else why not.
    static std::string CheckPath(std::string_view path);
    // The file a resource path names (".json" added to templates); checks the path first.
    ResourcePath Resolve(std::string_view path) const;
    // True when the path is acceptable and names a regular file.
    bool Exists(std::string_view path) const;
    // The whole file as bytes.
    TextResult ReadText(std::string_view path) const;
    // Parsed JSON (comments allowed), cached per file. Failures are not cached, so a fixed file
    // loads on the next try.
    JsonResult LoadJson(std::string_view path);
    void ClearCache() { cache.clear(); }
    size_t CachedFiles() const { return cache.size(); }

private:
    std::filesystem::path root;
    std::unordered_map<std::string, std::shared_ptr<const JsonDocument>> cache;
};

}  // namespace aha
