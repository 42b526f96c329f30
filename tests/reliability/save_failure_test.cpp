// A disk that refuses writes: the game plays on, says so once, and the last good saves stay.
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "ReliabilitySupport.h"

namespace {

using fixtures::linesWith;

struct Refusal {
    const char* name;
    bool goodSavesFirst; // a played game left saves before the disk started refusing
    // Makes writes fail; returns the data directory the game is given, and extra arguments.
    std::string (*refuse)(const reltest::TempDir& dir, std::vector<std::string>& args);
};

const Refusal kRefusals[] = {
    // Root may write into read-only directories, so the refusal is simulated.
    {"temporary files cannot be created", true,
     [](const reltest::TempDir& dir, std::vector<std::string>& args) {
         args.insert(args.end(), {"--refuse-temporary-files", "yes"});
         return dir.file("data");
     }},
    // Smaller than either save, larger than what the game says on stderr (a file too).
    {"the disk is full", true,
     [](const reltest::TempDir& dir, std::vector<std::string>& args) {
         args.insert(args.end(), {"--fsize-limit", "600"});
         return dir.file("data");
     }},
    {"the data directory cannot be created", false,
     [](const reltest::TempDir& dir, std::vector<std::string>&) {
         dir.write("not-a-dir", "a file where the directory should be");
         return dir.file("not-a-dir/velmoth");
     }},
};

} // namespace

TEST(SaveFailure, RefusedWritesAreSaidOnceAndTheLastGoodSavesStay) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        const int before = reltest::failuresSoFar();
        reltest::TempDir dir;
        std::filesystem::create_directory(dir.file("data"));
        std::string store, stages;
        if (r.goodSavesFirst) {
            reltest::RunResult good = reltest::runProgram(
                {VELMOTH_SAVE_CHURN, dir.file("data"), VELMOTH_ASSET_DIR, "--iterations", "2"},
                dir.path.string());
            ASSERT_EQ(good.exitCode, 0) << good.err;
            store = reltest::readText(dir.file("data/store.plist"));
            stages = reltest::readText(dir.file("data/FindWord.plist"));
            ASSERT_FALSE(store.empty());
            ASSERT_FALSE(stages.empty());
        }
        std::vector<std::string> extra;
        const std::string dataDir = r.refuse(dir, extra);
        std::vector<std::string> args = {VELMOTH_SAVE_CHURN, dataDir, VELMOTH_ASSET_DIR,
                                         "--iterations", "25"};
        args.insert(args.end(), extra.begin(), extra.end());
        reltest::RunResult run = reltest::runProgram(args, dir.path.string());

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("done"), std::string::npos) << "the game stopped saving";
        // 25 rounds of failing saves, each failure said once.
        EXPECT_EQ(linesWith(run.err, "store:"), 1) << run.err;
        EXPECT_EQ(linesWith(run.err, "FindWord.plist"), 1) << run.err;
        if (r.goodSavesFirst) {
            EXPECT_EQ(reltest::readText(dir.file("data/store.plist")), store);
            EXPECT_EQ(reltest::readText(dir.file("data/FindWord.plist")), stages);
        }
        reltest::reportCase("refused saves", r.name, before, run.err);
    }
}
