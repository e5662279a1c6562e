#pragma once
// A throw-away assets folder for tests that write their own files: <temp folder>/root, with room
// beside it for files a path must not reach.

#include <filesystem>
#include <string>

#include "tests/engine/platform/temp_folder.h"

namespace aha::test {

class TempAssets {
public:
    TempAssets() : root(folder / "root") { std::filesystem::create_directories(root); }

    // `relative` is under the root; "../x" lands beside it.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, text);
    }
    const std::filesystem::path& Root() const { return root; }

private:
    TempFolder folder;
    std::filesystem::path root;
};

}  // namespace aha::test
