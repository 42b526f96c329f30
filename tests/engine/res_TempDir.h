// A fresh directory per test under the system temp dir, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace restest {

// Gives a test a private directory that lives as long as the object, plus helpers to read a whole
// file and to locate the stored fixtures. The constructor creates the directory, write() fills it,
// file() and dir() hand its paths to the code under test, and the destructor deletes the tree.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("velmoth-res-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, since remove_all cannot delete entries from a directory
        // that a test made read-only. Passing ec keeps file system errors from throwing out of the
        // destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // The trailing slash lets a caller append a file name directly.
    std::string dir() const { return path.string() + "/"; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string fixtureDir() {
    return std::string(VELMOTH_FIXTURE_DIR) + "/engine/";
}

} // namespace restest
