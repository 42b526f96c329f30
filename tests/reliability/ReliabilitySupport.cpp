// The reliability tests' process runner.
#include "ReliabilitySupport.h"
#include <csignal>
#include <sys/resource.h>

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace reltest {

// Runs a child program and turns the outcome of a test case into one tab-separated report line. A
// test takes failuresSoFar before a case, runs the program, then hands that count and the captured
// stderr to reportCase, which counts again: a higher number means FAILED. Outside a running test
// the count is 0.
int failuresSoFar() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    const testing::TestResult* result = info->result();
    int n = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) ++n;
    return n;
}

void reportCase(const std::string& group, const std::string& name, int failuresBefore,
                const std::string& said) {
    std::istringstream in(said);
    std::string first;
    std::getline(in, first);
    // Scratch directories differ from run to run; the report keeps the file names.
    first = std::regex_replace(first, std::regex("/[^ ]*/velmoth-rel-[0-9]+-[0-9]+/"), "");
    // Tabs separate the report's fields. The cast keeps UTF-8 bytes, negative where char is
    // signed, from passing as control characters.
    for (char& c : first)
        if (c == '\t' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    // 117 bytes and three dots make 120.
    if (first.size() > 120) first = first.substr(0, 117) + "...";
    std::printf("reliability-case\t%s\t%s\t%s\t%s\n", group.c_str(), name.c_str(),
                failuresSoFar() > failuresBefore ? "FAILED" : "ok", first.c_str());
    std::fflush(stdout);
}

RunResult runProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                     long fileSizeLimit) {
    const std::string outPath = scratchDir + "/run.out", errPath = scratchDir + "/run.err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (fileSizeLimit > 0) {
            // Ignored signals stay ignored across exec: writes fail with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit survives exec and holds for each file the program writes, its captured
            // output included.
            rlimit r{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and unflushed stdio buffers
        // copied from the test process.
        _exit(127);
    }
    RunResult r;
    int status = 0;
    // A failed fork or a program killed by a signal leaves exitCode at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = readText(outPath);
    r.err = readText(errPath);
    return r;
}

} // namespace reltest
