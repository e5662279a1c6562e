/*
 * Chooses the user data folder and, as a separate step, creates it. Environment values are copied
 * into a DataFolderInputs, ResolveDataFolder takes the first usable one, and EnsureFolder alone
 * changes the disk.
 */
#include "engine/platform/data_paths.h"

#include <cstdlib>
#include <system_error>

namespace aha {
namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which std::string must not be built from; unset and
    // empty therefore look the same.
    return value ? std::string(value) : std::string();
}

}  // namespace

DataFolderInputs DataFolderInputsFromEnvironment(const std::string& overrideDir) {
    return {overrideDir, Environment("XDG_DATA_HOME"), Environment("HOME")};
}

std::optional<fs::path> ResolveDataFolder(const DataFolderInputs& inputs) {
    if (!inputs.Override.empty()) {
        std::error_code ec;
        // Run from /home/u, "a/../data" becomes /home/u/data. If the working folder can't be read,
        // the override is kept as given.
        fs::path folder = fs::absolute(inputs.Override, ec);
        return (ec ? fs::path(inputs.Override) : folder).lexically_normal();
    }
    if (!inputs.XdgDataHome.empty() && fs::path(inputs.XdgDataHome).is_absolute()) {
        return (fs::path(inputs.XdgDataHome) / kDataFolderName).lexically_normal();
    }
    if (!inputs.Home.empty() && fs::path(inputs.Home).is_absolute()) {
        return (fs::path(inputs.Home) / ".local" / "share" / kDataFolderName).lexically_normal();
    }
    return std::nullopt;
}

FolderResult EnsureFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return {true, {}};
    fs::create_directories(folder, ec);
    std::error_code check;
    // This second look decides, not `ec`, so a folder another process made meanwhile counts as
    // success. `check` is separate to keep the creation error for the message.
    if (fs::is_directory(folder, check)) return {true, {}};
    return {false, ec ? ec.message() : std::string("something other than a folder is in the way")};
}

}  // namespace aha
