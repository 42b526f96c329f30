// Saves are durable only in one order: write the temporary file, sync it, rename it over the
// save, sync the directory. The real save path is traced with strace and every save checked,
// so a build that drops or moves a sync fails here.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

#include "ReliabilitySupport.h"

namespace {

// What is wrong with the saves of `name` in an strace log (-f, one line per call), or nothing.
// Counts the saves it checked in `saves`.
std::vector<std::string> orderProblems(const std::string& log, const std::string& name,
                                       int& saves) {
    static const std::regex call(R"(^(?:\[pid +)?(\d+)\]? *(\w+)\((.*)\) += (-?\d+))");
    static const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
    struct File {
        std::string path;
        bool written = false, synced = false, closed = false;
    };
    std::map<std::string, File> open; // "pid:fd" -> the file open there
    std::map<std::string, File> byPath;
    std::vector<std::string> problems;
    std::string pendingDir; // a rename of the save whose directory is not synced yet
    std::istringstream in(log);
    saves = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, call)) continue;
        const std::string pid = m[1], fn = m[2], args = m[3];
        const long ret = std::atol(m[4].str().c_str());
        std::vector<std::string> strings;
        for (std::sregex_iterator it(args.begin(), args.end(), quoted), end; it != end; ++it)
            strings.push_back((*it)[1]);
        const std::string fd = pid + ":" + args.substr(0, args.find(','));
        if ((fn == "openat" || fn == "open") && ret >= 0 && !strings.empty()) {
            open[pid + ":" + std::to_string(ret)] = File{strings[0]};
        } else if (fn == "write" && open.count(fd)) {
            open[fd].written = true;
        } else if ((fn == "fsync" || fn == "fdatasync") && open.count(fd)) {
            File& f = open[fd];
            f.synced = f.written || f.synced;
            if (!pendingDir.empty() && f.path == pendingDir) pendingDir.clear();
        } else if (fn == "close" && open.count(fd)) {
            File f = open[fd];
            f.closed = true;
            byPath[f.path] = f;
            open.erase(fd);
        } else if ((fn == "rename" || fn == "renameat" || fn == "renameat2") &&
                   strings.size() == 2 && ret == 0) {
            const std::string& to = strings[1];
            if (std::filesystem::path(to).filename() != name) continue;
            if (!pendingDir.empty())
                problems.push_back("the directory was not synced after a save");
            ++saves;
            const std::string& from = strings[0];
            auto it = byPath.find(from);
            if (it == byPath.end())
                problems.push_back("renamed " + from + ", which was not written and closed first");
            else if (!it->second.written)
                problems.push_back("renamed " + from + " without writing it");
            else if (!it->second.synced)
                problems.push_back("renamed " + from + " before syncing it");
            pendingDir = std::filesystem::path(to).parent_path().string();
        }
    }
    if (!pendingDir.empty()) problems.push_back("the directory was not synced after a save");
    return problems;
}

bool haveStrace() {
    return std::system("strace -V >/dev/null 2>&1") == 0;
}

} // namespace

// The checker itself, on logs with each step missing or out of place: it must refuse them.
TEST(Durability, TheOrderCheckRefusesEveryWrongOrder) {
    const std::string open = "1 openat(AT_FDCWD, \"/d/s.tmp.1\", O_WRONLY|O_CREAT) = 5\n";
    const std::string write = "1 write(5, \"<?xml\"..., 100) = 100\n";
    const std::string sync = "1 fsync(5) = 0\n";
    const std::string close = "1 close(5) = 0\n";
    const std::string rename = "1 rename(\"/d/s.tmp.1\", \"/d/s\") = 0\n";
    const std::string dir = "1 openat(AT_FDCWD, \"/d\", O_RDONLY|O_DIRECTORY) = 6\n"
                            "1 fsync(6) = 0\n";
    const struct {
        const char* what;
        std::string log;
        bool good;
    } cases[] = {
        {"write, sync, rename, sync the directory", open + write + sync + close + rename + dir,
         true},
        {"no sync of the file", open + write + close + rename + dir, false},
        {"the sync after the rename", open + write + close + rename + sync + dir, false},
        {"no sync of the directory", open + write + sync + close + rename, false},
        {"nothing written", open + sync + close + rename + dir, false},
    };
    for (const auto& c : cases) {
        int saves = 0;
        const auto problems = orderProblems(c.log, "s", saves);
        EXPECT_EQ(problems.empty(), c.good) << c.what;
        EXPECT_EQ(saves, 1) << c.what;
    }
}

// The game's own saves, traced: every save of the store and of the stage records in order.
TEST(Durability, EverySaveWritesSyncsRenamesAndSyncsTheDirectory) {
    ASSERT_TRUE(haveStrace()) << "strace is not installed (scripts/setup installs it)";
    const int failures = reltest::failuresSoFar();
    reltest::TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    const std::string log = dir.file("strace.log");
    // The leak checker cannot run under a tracer; in a sanitizer build it would fail the run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string before_options = asan ? asan : "";
    setenv("ASAN_OPTIONS", (before_options + ":detect_leaks=0").c_str(), 1);
    reltest::RunResult run = reltest::runProgram(
        {"/usr/bin/strace", "-f", "-qq", "-o", log, "-e",
         "trace=open,openat,write,fsync,fdatasync,close,rename,renameat,renameat2",
         VELMOTH_SAVE_CHURN, dir.file("data"), VELMOTH_ASSET_DIR, "--iterations", "3"},
        dir.path.string());
    if (asan)
        setenv("ASAN_OPTIONS", before_options.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string traced = reltest::readText(log);
    std::string said;
    for (const char* name : {"store.plist", "FindWord.plist"}) {
        SCOPED_TRACE(name);
        int saves = 0;
        const auto problems = orderProblems(traced, name, saves);
        // The first start's defaults, then three rounds of each.
        EXPECT_GE(saves, 4);
        for (const std::string& p : problems) ADD_FAILURE() << p;
        said += std::string(name) + ": " + std::to_string(saves) + " saves, " +
                std::to_string(problems.size()) + " out of order" + (*name == 's' ? "; " : "");
    }
    reltest::reportCase("durability", "write, sync the file, rename, sync the directory", failures,
                        said);
}
