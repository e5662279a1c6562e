#pragma once
// A fresh folder per test under the system's temp folder, removed afterwards. Tests run in
// parallel processes, so each gets its own.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace aha::test {

class TempFolder {
public:
    TempFolder() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("aha-platform-") + (info ? info->name() : "x") + "-" +
                           std::to_string(::getpid());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

// `<system temp>/<name>-<pid>`: a path of this test process's own, for folders a test names
// itself. Tests run in parallel processes (and two suites may run at once on one machine), so a
// fixed name would be shared.
inline std::string ProcessTempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
        .string();
}

// Removes `folder` when the test process ends: for data folders handed to an Application whose
// lifetime the helper that made them does not see.
inline void RemoveAtExit(const std::filesystem::path& folder) {
    static struct Sweep {
        std::vector<std::filesystem::path> folders;
        ~Sweep() {
            std::error_code ec;
            for (const auto& f : folders) std::filesystem::remove_all(f, ec);
        }
    } sweep;
    sweep.folders.push_back(folder);
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace aha::test
