// The bake, step by step.
#include "Baker.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "FontBaker.h"
#include "FontLibrary.h"
#include "ImageBaker.h"
#include "LevelTables.h"
#include "ParticleBaker.h"
#include "SheetCatalog.h"
#include "SoundBaker.h"
#include "Translation.h"
#include "WordLists.h"

namespace bake {

// Loads and checks the content first, then writes the output on worker threads. A failing stage
// prints its reasons to stderr and returns 1, so bad content stops the bake before any output is
// written.
int Baker::run(const BakeOptions& o) {
    auto t0 = std::chrono::steady_clock::now();
    std::string err;
    if (!FontLibrary::init(&err)) {
        std::fprintf(stderr, "bake: %s\n", err.c_str());
        return 1;
    }
    WordLists words;
    LevelTables levels;
    std::string problems;
    // Both loads run even when the first fails, so one bake reports the problems of both. Clearing
    // err in between keeps the first report from being added twice.
    if (!words.load(o.sourceDir + "/words", o.dictionary, &err)) problems += err;
    err.clear();
    if (!levels.load(o.sourceDir + "/levels", &err)) problems += err;
    if (!problems.empty()) {
        std::fprintf(stderr, "bake: the content has problems:\n%s", problems.c_str());
        return 1;
    }
    std::vector<Sheet> sheets = SheetCatalog::build(words);
    if (std::string untold = SheetCatalog::addJapaneseTwins(sheets) + Translation::conflicts();
        !untold.empty()) {
        std::fprintf(stderr, "bake: texts without their Japanese:\n%s", untold.c_str());
        return 1;
    }
    SheetCatalog::splitLanguages(sheets);
    // Checked after the twins are added and the languages split, so it judges the sheets as they
    // will be written.
    if (std::string dup = SheetCatalog::duplicates(sheets); !dup.empty()) {
        std::fprintf(stderr, "bake: frames in more than one sheet:\n%s", dup.c_str());
        return 1;
    }

    // The tasks hold references to sheets, words and levels, so none of these may change until the
    // threads are joined.
    std::vector<std::function<bool(std::string*)>> tasks;
    std::error_code ec;
    if (!o.outDir.empty()) {
        std::filesystem::create_directories(o.outDir, ec);
        const std::string out = o.outDir;
        if (o.sounds) // longest first, with its own encoders
            tasks.push_back(
                [out, &o](std::string* e) { return SoundBaker::write(out, o.jobs, e); });
        for (const Sheet& s : sheets)
            tasks.push_back([&s, out](std::string* e) { return s.write(out, e); });
        tasks.push_back([out](std::string* e) { return FontBaker::write(out, e); });
        tasks.push_back([out](std::string* e) { return ParticleBaker::write(out, e); });
        tasks.push_back([out](std::string* e) { return ImageBaker::write(out, e); });
        tasks.push_back([out, &words](std::string* e) { return words.write(out, e); });
        tasks.push_back([out, &levels](std::string* e) { return levels.write(out, e); });
    }
    // Independent of outDir: with neither directory given, the content is still loaded and
    // checked.
    if (!o.contactSheetDir.empty()) {
        std::filesystem::create_directories(o.contactSheetDir, ec);
        for (const Sheet& s : sheets)
            tasks.push_back([&s, dir = o.contactSheetDir](std::string* e) {
                // Keeps variants of one base from overwriting each other: base "hud" with variant
                // "ja" gives hud~ja.png, and without a variant hud.png.
                const std::string v = s.variant().empty() ? "" : "~" + s.variant();
                return s.writeContactSheet(dir + "/" + s.base() + v + ".png", e);
            });
    }
    std::atomic<std::size_t> next{0};
    std::mutex mu;
    auto worker = [&] {
        // The atomic increment hands an index to one worker alone. With 3 tasks and 2 threads,
        // next ends at 5: drawing 3 and 4 is what stops the workers.
        for (std::size_t i; (i = next++) < tasks.size();) {
            std::string e;
            if (!tasks[i](&e)) {
                // The workers share problems. A failed task adds its line and the rest still run,
                // so one bake reports all the failures.
                std::lock_guard<std::mutex> lock(mu);
                problems += e + "\n";
            }
        }
    };
    std::vector<std::thread> pool;
    // A job count of 0 or less still gets one thread, or no task would run.
    for (int t = 0; t < std::max(1, o.jobs); ++t) pool.emplace_back(worker);
    // Joined before the font library is shut down under running tasks, and before problems is read
    // without the lock.
    for (auto& t : pool) t.join();
    FontLibrary::shutdown();
    if (!problems.empty()) {
        std::fprintf(stderr, "bake: failed:\n%s", problems.c_str());
        return 1;
    }
    std::size_t frames = 0;
    for (const Sheet& s : sheets) frames += s.frames().size();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("bake: %zu sheets (%zu frames), %zu puzzles, %zu sounds in %.1f s on %d threads\n",
                sheets.size(), frames, words.puzzleCount(),
                o.sounds ? SoundBaker::names().size() : 0, secs, o.jobs);
    return 0;
}

} // namespace bake
