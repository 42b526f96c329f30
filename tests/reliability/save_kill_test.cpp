// Saves survive a kill at any moment: a save-heavy process is SIGKILLed at random points of its
// loop, and both save files must then hold exactly the old or the new state.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ReliabilitySupport.h"

namespace {

using moth::plist::Dict;

constexpr int kStages = 98;

std::string stageKey(int stage) {
    char key[16];
    std::snprintf(key, sizeof key, "clear%02d", stage);
    return key;
}

struct Saves {
    int store = 0; // the one value every churned store key holds
    Dict stages;   // the stage-record file
};

// Reads both files; fails the test when either is missing, unreadable or mixed.
Saves readSaves(const reltest::TempDir& data, int trial) {
    Saves s;
    std::optional<Dict> store = reltest::readDict(data.file("store.plist"));
    std::optional<Dict> stages = reltest::readDict(data.file("FindWord.plist"));
    EXPECT_TRUE(store) << "trial " << trial << ": store.plist is missing or corrupt";
    EXPECT_TRUE(stages) << "trial " << trial << ": FindWord.plist is missing or corrupt";
    if (!store || !stages) return s;
    auto number = [&](const char* key) {
        auto it = store->find(key);
        return it == store->end() ? -1 : static_cast<int>(it->second.asInt(-1));
    };
    s.store = number("BestScore");
    // One flush carries all four: a file holding two generations would be a torn save.
    EXPECT_EQ(number("BestDistance"), s.store) << "trial " << trial;
    EXPECT_EQ(number("TotalCoinKey"), s.store) << "trial " << trial;
    EXPECT_EQ(number("LifeKey"), s.store) << "trial " << trial;
    EXPECT_EQ(stages->size(), static_cast<std::size_t>(kStages)) << "trial " << trial;
    s.stages = *stages;
    return s;
}

// The highest stage value written after `from`, or `from` when none was.
int lastStageWrite(const Dict& stages, int from) {
    int last = from;
    for (const auto& [key, value] : stages) last = std::max<int>(last, value.asInt(0));
    return last;
}

// Reads one line from the churn's output; false at its end.
bool readLine(int fd, std::string& line) {
    line.clear();
    for (char c; read(fd, &c, 1) == 1;) {
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

// Starts the churn, lets it finish `saves` rounds, then kills it `delay` later: the kill lands
// anywhere in the round that follows (or in the start-up, for no rounds and no delay).
void runAndKill(const std::string& dataDir, int saves, std::chrono::microseconds delay) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl(VELMOTH_SAVE_CHURN, VELMOTH_SAVE_CHURN, dataDir.c_str(), VELMOTH_ASSET_DIR,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    EXPECT_TRUE(readLine(fds[0], line) && line == "ready") << line;
    for (int i = 0; i < saves; ++i) EXPECT_TRUE(readLine(fds[0], line)) << "round " << i;
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the churn ended before it was killed";
}

} // namespace

TEST(SaveKill, EverySaveIsWholeOldOrWholeNewAfterAKillAtARandomMoment) {
    reltest::TempDir data;
    // The first saves: defaults, the fresh stage file and a few rounds.
    reltest::RunResult first = reltest::runProgram(
        {VELMOTH_SAVE_CHURN, data.path.string(), VELMOTH_ASSET_DIR, "--iterations", "3"},
        data.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.err;

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    std::uniform_int_distribution<int> rounds(0, 2);
    constexpr int kTrials = 200;
    int advanced = 0, saving = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        Saves before = readSaves(data, trial);
        ASSERT_FALSE(testing::Test::HasFailure());
        const int saves = rounds(rng);
        if (saves > 0) ++saving;
        runAndKill(data.path.string(), saves, std::chrono::microseconds(delayUs(rng)));
        Saves after = readSaves(data, trial);
        ASSERT_FALSE(testing::Test::HasFailure());

        // Iteration i saves the store with i, then stage (i % 98) + 1 with "i": after the kill
        // the stage file holds every write up to some m, and the store m or m + 1.
        const int m = lastStageWrite(after.stages, before.store);
        Dict expected = before.stages;
        for (int i = before.store + 1; i <= m; ++i)
            expected[stageKey(i % kStages + 1)] = std::to_string(i);
        ASSERT_EQ(after.stages, expected)
            << "trial " << trial << ": a stage write was lost or mixed";
        ASSERT_TRUE(after.store == m || after.store == m + 1)
            << "trial " << trial << ": store " << after.store << ", stage file up to " << m;
        if (after.store > before.store) ++advanced;
    }
    // Every run let through a round has saved before it was killed.
    EXPECT_GE(advanced, saving);
    // Read by scripts/reliability-report.
    std::printf("kill trials: %d; runs that saved before the kill: %d; torn or lost saves: %d\n",
                kTrials, advanced, testing::Test::HasFailure() ? 1 : 0);
}
