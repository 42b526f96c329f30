// Building the stage select: 99 stage buttons, each reading its stars from the record file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "menus/StageLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

void BM_BuildStageSelect(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from sharing, and deleting, one
    // directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("velmoth_menus_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block makes the app's destructor run before remove_all deletes the directory
        // the app was given.
        moth::HeadlessApp app(VELMOTH_ASSET_DIR, dir.string());
        Util::sharedUtil()->dataInit();
        GameSettings::sharedSettings()->setPuzzleLevel(99);
        for (auto _ : state) {
            // The scene handle goes out of scope at the end of each pass, so its release is timed
            // along with the building.
            auto scene = StageLayer::createScene();
            benchmark::DoNotOptimize(scene.get());
        }
        GameSettings::end();
        Util::end();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildStageSelect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
