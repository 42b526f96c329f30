// What the end-to-end flows share: a scratch directory per process and test, a headless run of
// the real binary on a script, and readers for its dumps, logs and saves.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/Plist.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> readLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool haveAssets() {
    return fs::exists(fs::path(VELMOTH_ASSET_DIR) / "Ground_Ground.plist");
}

// Whether `wanted` appear in `lines` in this order, other lines allowed between them.
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

inline std::string join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Whether a dump shows a visible label with exactly this text.
inline bool showsText(const std::string& dump, const std::string& text) {
    const std::regex label(
        "\"visible\":true,[^{}]*\"text\":\"" +
        std::regex_replace(text, std::regex(R"([.+*?()|\[\]{}^$\\])"), R"(\$&)") + "\"");
    return std::regex_search(dump, label);
}

// Whether a dump shows a node whose own visible flag is set with this frame.
inline bool showsFrame(const std::string& dump, const std::string& frame) {
    return std::regex_search(dump,
                             std::regex("\"visible\":true,[^{}]*\"frame\":\"" + frame + "\""));
}

// Design points of the centres of the visible nodes showing this frame, in dump order; only
// those of the classes `cls` matches (a button, not also the sprite inside it).
inline std::vector<std::pair<double, double>>
centresOf(const std::string& dump, const std::string& frame, const std::string& cls = "[A-Za-z]+") {
    std::vector<std::pair<double, double>> found;
    const std::regex node(
        "\"class\":\"" + cls +
        "\",[^{}]*\"worldX\":([-0-9.e]+),\"worldY\":([-0-9.e]+),[^{}]*\"visible\":true,[^{}]*"
        "\"frame\":\"" +
        frame + "\"");
    for (std::sregex_iterator it(dump.begin(), dump.end(), node), end; it != end; ++it)
        found.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return found;
}

// A script built in any order, written sorted by time (a script's times may not go back).
class Script {
public:
    Script& at(double t, const std::string& line) {
        lines_.emplace_back(t, line);
        return *this;
    }
    std::string str() const {
        std::vector<std::pair<double, std::string>> sorted = lines_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::ostringstream s;
        for (const auto& [t, line] : sorted) s << t << " " << line << "\n";
        return s.str();
    }

private:
    std::vector<std::pair<double, std::string>> lines_;
};

inline bool hasClass(const std::string& dump, const std::string& cls) {
    return dump.find("\"class\":\"" + cls + "\"") != std::string::npos;
}

// A per-process, per-test scratch directory with a data directory that outlives single runs,
// so a second launch sees what the first one saved. Kept when the test fails.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("velmoth_e2e_" + std::to_string(getpid())) / name;
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Runs the script headless on the baked assets, seeded and on a fixed clock; the logs of this
    // run replace the last ones.
    // Returns the exit code, with stderr kept in "out.txt".
    // `extra` holds more flags, quoted where needed.
    int run(const std::string& script, long long epoch = 1700000000, int seed = 7,
            const std::string& extra = "") {
        std::ofstream(dir / "script.txt") << script;
        fs::remove(dir / "commands.log");
        fs::remove(dir / "audio.log");
        const std::string cmd =
            "'" + std::string(VELMOTH_BINARY) + "' --headless --seed " + std::to_string(seed) +
            " --epoch " + std::to_string(epoch) + " --assets '" + VELMOTH_ASSET_DIR +
            "' --data-dir '" + path("data") + "' --commands-log '" + path("commands.log") +
            "' --audio-log '" + path("audio.log") + "' --script '" + path("script.txt") + "' " +
            extra + " >'" + path("out.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return readAll(dir / "out.txt"); }

    std::vector<std::string> commands() const { return readLines(dir / "commands.log"); }
    // The audio calls of the run without the start-up preloads.
    std::vector<std::string> audio() const {
        std::vector<std::string> calls;
        for (const std::string& line : readLines(dir / "audio.log"))
            if (line.rfind("preload", 0) != 0 && line.rfind("music-volume", 0) != 0)
                calls.push_back(line);
        return calls;
    }

    std::string dump(const std::string& name) const { return readAll(dir / (name + ".json")); }
    // The script command that dumps the scene into NAME.json.
    std::string dumpTo(const std::string& name) const { return "dump " + path(name + ".json"); }
    // A script line that dumps the scene at t into NAME.json.
    std::string dumpAt(double t, const std::string& name) const {
        std::ostringstream s;
        s << t << " dump " << path(name + ".json") << "\n";
        return s.str();
    }

    moth::plist::Value store() const {
        moth::plist::ParseResult r = moth::plist::readFile(path("data/store.plist"));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.value;
    }
    moth::plist::Value stages() const {
        moth::plist::ParseResult r = moth::plist::readFile(path("data/FindWord.plist"));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.value;
    }

    fs::path dir;
};

} // namespace e2e
