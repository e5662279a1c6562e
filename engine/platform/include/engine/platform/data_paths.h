#pragma once
// The user data folder: where the settings store and the event log live.
//
// Chosen in this order: the folder given on the command line (--data-dir), else
// $XDG_DATA_HOME/aha, else $HOME/.local/share/aha. XDG_DATA_HOME counts only when it is an
// absolute path, as the XDG rules require. Nothing is created until EnsureFolder() is called.

#include <filesystem>
#include <optional>
#include <string>

namespace aha {

// Name of our folder under the platform's data home.
inline constexpr const char* kDataFolderName = "aha";

// What the choice depends on; empty strings mean "not given". Kept apart from the process
// environment so the rule can be tested and an app can pass its own values.
struct DataFolderInputs {
    std::string Override;     // --data-dir; a relative path is taken from the working folder
    std::string XdgDataHome;  // $XDG_DATA_HOME
    std::string Home;         // $HOME
};

// The inputs from this process: `overrideDir` plus the environment variables.
DataFolderInputs DataFolderInputsFromEnvironment(const std::string& overrideDir = {});

// The chosen folder as an absolute path, or nullopt when nothing is given (no override, no
// usable XDG_DATA_HOME, no HOME); callers then keep their data in memory.
std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderInputs& inputs);

struct FolderResult {
    bool Ok = false;
    std::string Error;  // why the folder is missing, when !Ok
};

// Creates `folder` and its parents when missing. Fails when something other than a folder is in
// the way or the file system refuses; never throws, never logs (the caller knows the context).
FolderResult EnsureFolder(const std::filesystem::path& folder);

}  // namespace aha
