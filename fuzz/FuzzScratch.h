// A scratch directory for the fuzz targets whose readers take files: made once per process
// (in /dev/shm when there is one, so saves cost no disk syncs) and removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace moth {
class HeadlessApp;
}

class FuzzScratch {
public:
    // The process's scratch directory, with "assets/" and "data/" below it.
    static const std::string& root();
    static std::string assets() { return root() + "/assets"; }
    static std::string data() { return root() + "/data"; }
    // Writes the fuzz input to a file (plain write: speed matters more than atomicity here).
    static void write(const std::string& path, const std::uint8_t* bytes, std::size_t size);
    // A headless engine on the scratch asset and data directories, made on first use.
    static moth::HeadlessApp& app();
    [[noreturn]] static void fail(const char* what, const char* file, int line);
};

// Stops the run as a crash when an invariant does not hold; libFuzzer saves the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) FuzzScratch::fail(#cond, __FILE__, __LINE__);                                 \
    } while (0)
