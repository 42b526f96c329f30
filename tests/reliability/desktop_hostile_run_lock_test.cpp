// Two real games on one data directory, with whatever could once switch the lock off standing
// at the old lock file's name: the second must stop before it touches the saves, every time.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ReliabilitySupport.h"

namespace fs = std::filesystem;

namespace {

// A game started in the background, killed when the test is done with it.
class Running {
public:
    Running(const std::vector<std::string>& args, const std::string& errPath) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Running() { stop(); }
    pid_t pid() const { return pid_; }
    bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits until `path` exists (the first game has taken the lock and saved its first start).
bool waitFor(const fs::path& path, const Running& game) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(path)) return true;
        if (!game.alive()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(HostileInputs, NothingAtTheLockFilesNameLetsASecondInstanceIn) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    const struct {
        const char* name;
        void (*before)(const fs::path& data); // planted before the first game starts
        void (*during)(const fs::path& data); // done while it runs
    } cases[] = {
        {"a second game while the first one runs", [](const fs::path&) {}, [](const fs::path&) {}},
        {"a directory at .velmoth.lock",
         [](const fs::path& d) { fs::create_directory(d / ".velmoth.lock"); },
         [](const fs::path&) {}},
        {"a link at .velmoth.lock to a file elsewhere",
         [](const fs::path& d) {
             std::ofstream(d.parent_path() / "elsewhere") << "x";
             fs::create_symlink(d.parent_path() / "elsewhere", d / ".velmoth.lock");
         },
         [](const fs::path&) {}},
        {"a dangling link at .velmoth.lock",
         [](const fs::path& d) { fs::create_symlink(d / "nowhere", d / ".velmoth.lock"); },
         [](const fs::path&) {}},
        {"the lock file deleted while the first one runs",
         [](const fs::path& d) { std::ofstream(d / ".velmoth.lock") << ""; },
         [](const fs::path& d) { fs::remove_all(d / ".velmoth.lock"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = reltest::failuresSoFar();
        reltest::TempDir dir;
        const fs::path data = dir.path / "data";
        fs::create_directories(data);
        c.before(data);
        // The first game: up at the title for as long as the test needs it.
        dir.write("long.txt", "86400 quit\n");
        dir.write("short.txt", "6.0 quit\n");
        auto args = [&](const char* script) {
            return std::vector<std::string>{
                VELMOTH_BINARY,    "--headless", "--seed",      "2",        "--assets",
                VELMOTH_ASSET_DIR, "--data-dir", data.string(), "--script", dir.file(script)};
        };
        Running first(args("long.txt"), dir.file("first.err"));
        if (!waitFor(data / "store.plist", first)) {
            ADD_FAILURE() << "the first game never saved: "
                          << reltest::readText(dir.file("first.err"));
            reltest::reportCase("two instances", c.name, before, "the first game never saved");
            continue;
        }
        c.during(data);
        const std::string saved = reltest::readText((data / "store.plist").string());
        // A write of the first game's in flight, as its own temporary file names it.
        const fs::path inFlight =
            data / ("store.plist.tmp." + std::to_string(first.pid()) + ".999999");
        std::ofstream(inFlight) << "being written";

        reltest::RunResult second = reltest::runProgram(args("short.txt"), dir.path.string());
        EXPECT_FALSE(second.hung);
        EXPECT_EQ(second.exitCode, 1) << second.err;
        EXPECT_NE(second.err.find("is in use by another velmoth"), std::string::npos) << second.err;
        EXPECT_TRUE(first.alive()) << reltest::readText(dir.file("first.err"));
        EXPECT_EQ(reltest::readText((data / "store.plist").string()), saved);
        EXPECT_TRUE(fs::exists(inFlight)) << "the second game removed the first's temporary file";
        first.stop();

        // With the first one gone the directory is free again, whatever stands at that name,
        // and its torn write is a leftover that can go.
        reltest::RunResult third = reltest::runProgram(args("short.txt"), dir.path.string());
        EXPECT_EQ(third.exitCode, 0) << third.err;
        EXPECT_FALSE(fs::exists(inFlight)) << "a dead game's leftover was kept";
        reltest::reportCase("two instances", c.name, before, second.err);
    }
}
