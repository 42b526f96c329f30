// Shared helpers of the reliability tests: a temporary directory, running a child process with
// its output captured, and reading the save files.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/Plist.h"

namespace reltest {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("velmoth-rel-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    }
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A plist dictionary file, or nothing when it is missing or does not read as one.
inline std::optional<moth::plist::Dict> readDict(const std::string& path) {
    moth::plist::ParseResult r = moth::plist::readFile(path);
    if (!r.ok() || !r.value.isDict()) return std::nullopt;
    return r.value.dict();
}

struct RunResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out, err;
};

// One line per hostile case for scripts/reliability-report: "reliability-case", the group,
// the case, "ok" or "FAILED" (whether the case added a failure since `failuresBefore`), and the
// first thing the game said on stderr.
int failuresSoFar();
void reportCase(const std::string& group, const std::string& name, int failuresBefore,
                const std::string& said);

// Runs a program to its end with stdout and stderr captured (through files: no pipe limits).
// A non-zero `fileSizeLimit` makes every write past that many bytes fail, as on a full disk.
RunResult runProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                     long fileSizeLimit = 0);

} // namespace reltest
