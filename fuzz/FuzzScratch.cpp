// The fuzz targets' scratch directory and headless engine.
#include "FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/backends/headless/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        std::error_code ec;
        std::string base =
            fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path();
        std::string tmpl = base + "/velmoth-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        path = tmpl;
        fs::create_directories(path + "/assets");
        fs::create_directories(path + "/data");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The readers say once on stderr what was wrong with a damaged file. Under a fuzzer every input is
// damaged, so those lines would bury libFuzzer's own output and cost a write per run; a check that
// fails still prints (stdio), and VELMOTH_FUZZ_VERBOSE=1 keeps the readers' messages.
[[maybe_unused]] const bool quietReaders = [] {
    const char* verbose = std::getenv("VELMOTH_FUZZ_VERBOSE");
    if (!verbose || std::string(verbose) != "1") std::cerr.rdbuf(nullptr);
    return true;
}();

} // namespace

const std::string& FuzzScratch::root() {
    static Scratch scratch;
    return scratch.path;
}

void FuzzScratch::write(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    // Readers that keep a parsed file while its time and size stay the same would otherwise take
    // an input of the same size written within the clock's tick for the one before: each write
    // gets a time of its own.
    static std::int64_t tick = 0;
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {1'000'000'000 + ++tick / 1'000'000'000, static_cast<long>(tick % 1'000'000'000)}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

moth::HeadlessApp& FuzzScratch::app() {
    static std::unique_ptr<moth::HeadlessApp> app =
        std::make_unique<moth::HeadlessApp>(assets(), data());
    return *app;
}

void FuzzScratch::fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz: check failed: %s at %s:%d\n", what, file, line);
    std::abort();
}
