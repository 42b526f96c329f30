// The real binary on hostile content and a disk that refuses saves: a copy of the baked assets
// with damaged or missing files, played headless from the splash through the title and into
// arcade play. The game must run the script to its end and say what was wrong.
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "ReliabilitySupport.h"
#include "state/ItemTable.h"

namespace fs = std::filesystem;

namespace {

std::string cutInHalf(const std::string& s) {
    return s.substr(0, s.size() / 2);
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// Every count of levels 1-3 absurd, numIcons 0 or 1000.
std::string absurdLevels() {
    std::string body;
    for (int level = 1; level <= 3; ++level) {
        const std::string n = "0" + std::to_string(level);
        for (const PlacedKind& kind : kPlacedKinds)
            body += "<key>" + std::string(kind.column) + n + "</key><integer>" +
                    (level == 2 ? "-7" : "2147483647") + "</integer>";
        body +=
            "<key>numIcons" + n + "</key><integer>" + (level == 1 ? "0" : "1000") + "</integer>";
        body += "<key>timeDrop" + n + "</key><real>nan</real>";
    }
    return plist("<dict>" + body + "</dict>");
}

std::string absurdStory() {
    std::string body;
    for (int stage = 1; stage <= 3; ++stage) {
        const std::string n = "0" + std::to_string(stage);
        body += "<key>dropTime" + n + "</key><real>" + (stage == 1 ? "nan" : "-1") + "</real>";
        body += "<key>distance" + n + "</key><integer>2147483647</integer>";
        body += "<key>score" + n + "</key><integer>-5</integer>";
        body += "<key>time" + n + "</key><string>soon</string>";
    }
    return plist("<dict>" + body + "</dict>");
}

std::string absurdPuzzles() {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "003";
    return plist("<dict><key>wordthree0000</key><string></string>"
                 "<key>wordthree0001</key><string>" +
                 hundred +
                 "</string>"
                 "<key>wordthree0002</key><string>0a1b2c</string>"
                 "<key>wordthree0003</key><integer>12</integer></dict>");
}

std::string absurdParticles() {
    return plist("<dict><key>maxParticles</key><integer>2147483647</integer>"
                 "<key>particleLifespan</key><real>1e30</real>"
                 "<key>duration</key><real>nan</real><key>emissionRate</key><real>1e38</real>"
                 "<key>startParticleSize</key><real>-1e30</real>"
                 "<key>startColorAlpha</key><string>lots</string>"
                 "<key>textureFileName</key><string>../../../etc/passwd</string></dict>");
}

// How a file of the copy is damaged: its new content, or nothing to leave it out.
struct Damage {
    const char* file; // the start or the end of the names it applies to ("Ground_Ground", ".fnt")
    std::optional<std::string> (*content)(const std::string& good);
};

const Damage kDataDamage[] = {
    {"LevelList.plist",
     [](const std::string&) -> std::optional<std::string> { return absurdLevels(); }},
    {"LevelListCoin.plist",
     [](const std::string& g) -> std::optional<std::string> { return cutInHalf(g); }},
    {"LevelListHard.plist",
     [](const std::string&) -> std::optional<std::string> { return plist("<array/>"); }},
    {"StoryLevelList.plist",
     [](const std::string&) -> std::optional<std::string> { return absurdStory(); }},
    {"LevelListFour.plist",
     [](const std::string&) -> std::optional<std::string> { return absurdPuzzles(); }},
    {"LevelListFive.plist", [](const std::string&) -> std::optional<std::string> { return {}; }},
    {"LevelListSix.plist", [](const std::string&) -> std::optional<std::string> { return ""; }},
    // The English edition's, which the game plays under the tests' locale.
    {"LevelListFourEn.plist",
     [](const std::string&) -> std::optional<std::string> { return absurdPuzzles(); }},
    {"LevelListFiveEn.plist", [](const std::string&) -> std::optional<std::string> { return {}; }},
    {"LevelListSixEn.plist", [](const std::string&) -> std::optional<std::string> { return ""; }},
};

const Damage kPictureDamage[] = {
    {"Ground_Ground",
     [](const std::string& g) -> std::optional<std::string> { return cutInHalf(g); }},
    {"Button_Button",
     [](const std::string&) -> std::optional<std::string> {
         return plist("<dict><key>frames</key><array/></dict>");
     }},
    {"Human_Human", [](const std::string&) -> std::optional<std::string> { return {}; }},
    {".fnt",
     [](const std::string&) -> std::optional<std::string> {
         return "common lineHeight=99999999999 base=-4\nchar id=48 width=-3\n";
     }},
    {"star.plist",
     [](const std::string&) -> std::optional<std::string> { return absurdParticles(); }},
    {"remove00.plist",
     [](const std::string& g) -> std::optional<std::string> { return cutInHalf(g); }},
    {"Default.png", [](const std::string&) -> std::optional<std::string> { return ""; }},
    {"Stage_Stage.png",
     [](const std::string&) -> std::optional<std::string> {
         return std::string("\x89PNG\r\n\x1a\n", 8);
     }},
};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A copy of the baked assets (links to the good files) with the damage applied.
int damagedCopy(const fs::path& to, const Damage* damage, std::size_t count) {
    fs::create_directories(to);
    int damaged = 0;
    for (const auto& entry : fs::directory_iterator(VELMOTH_ASSET_DIR)) {
        const std::string name = entry.path().filename().string();
        const Damage* d = nullptr;
        for (std::size_t i = 0; i < count; ++i)
            if (name.rfind(damage[i].file, 0) == 0 || endsWith(name, damage[i].file))
                d = &damage[i];
        if (!d) {
            fs::create_symlink(entry.path(), to / name);
            continue;
        }
        ++damaged;
        std::optional<std::string> bad = d->content(reltest::readText(entry.path().string()));
        if (bad) std::ofstream(to / name, std::ios::binary) << *bad;
    }
    return damaged;
}

// Splash, title, taps about wherever the buttons may be (their pictures may be gone); the
// stage select; the word-find game; arcade play, digging.
constexpr const char* kTitleScript = "4.8 dump title.json\n"
                                     "5.0 tap 160 240\n5.5 tap 80 120\n6.5 tap 240 60\n"
                                     "8.0 tap 160 400\n9.0 dump later.json\n";
constexpr const char* kStageScript = "5.0 tap-frame btnPuzzle_OFF\n"
                                     "7.0 tap-frame stage_button00_OFF\n9.0 dump later.json\n";
constexpr const char* kWordScript = "5.0 tap-frame btnMinigame_OFF\n"
                                    "5.3 tap-frame findbtnFour_OFF\n7.0 tap 41 40\n"
                                    "7.2 tap 121 40\n8.0 down 41 40\n8.1 move 121 40\n"
                                    "8.2 up 121 40\n9.0 dump later.json\n";
constexpr const char* kPlayScript = "3.5 key down\n4.0 key left\n4.5 key down\n5.0 key right\n"
                                    "5.5 key down\n8.0 key pause\n8.5 dump play.json\n";

// The script with its dumps written into `dir` rather than the working directory.
std::string inDir(const std::string& script, const reltest::TempDir& dir) {
    std::string full;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const auto dump = line.find(" dump ");
        full += dump == std::string::npos
                    ? line
                    : line.substr(0, dump + 6) + dir.file(line.substr(dump + 6));
        full += "\n";
    }
    return full;
}

struct HostileCase {
    const char* name;
    bool pictures;     // the damage: pictures and effects, else the data lists
    const char* start; // arcade mode to start in ("" for the splash)
    const char* script;
    const char* said; // a piece of what stderr must say
};

} // namespace

TEST(HostileRun, TheGamePlaysOnDamagedContent) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"));
    const HostileCase runs[] = {
        {"data lists, stage select", false, "", kStageScript, "StoryLevelList.plist"},
        {"data lists, word find", false, "", kWordScript, "LevelListFour"},
        {"data lists, time attack", false, "0", kPlayScript, "LevelList.plist"},
        {"data lists, 500 m", false, "1", kPlayScript, "LevelListCoin.plist"},
        {"data lists, 1000 m", false, "2", kPlayScript, "LevelListHard.plist"},
        {"pictures, title", true, "", kTitleScript, "Ground_Ground"},
        {"pictures, play", true, "3", kPlayScript, "star.plist"},
    };
    for (const HostileCase& r : runs) {
        SCOPED_TRACE(r.name);
        const int before = reltest::failuresSoFar();
        reltest::TempDir dir;
        ASSERT_GT(r.pictures
                      ? damagedCopy(dir.path / "assets", kPictureDamage, std::size(kPictureDamage))
                      : damagedCopy(dir.path / "assets", kDataDamage, std::size(kDataDamage)),
                  0);
        std::vector<std::string> args = {
            VELMOTH_BINARY,     "--headless", "--seed",         "3",        "--assets",
            dir.file("assets"), "--data-dir", dir.file("data"), "--script", dir.file("script.txt")};
        if (*r.start) args.insert(args.end(), {"--start-arcade", r.start});
        dir.write("script.txt", inDir(r.script, dir));
        reltest::RunResult run = reltest::runProgram(args, dir.path.string());

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
        const bool title = r.script != kPlayScript;
        const std::string dump = reltest::readText(dir.file(title ? "later.json" : "play.json"));
        EXPECT_NE(dump.find(title ? "\"scene\"" : "\"class\":\"GameLayer\""), std::string::npos)
            << "the script did not reach its last dump";
        // Saves still work beside damaged content.
        EXPECT_TRUE(reltest::readDict(dir.file("data/store.plist")));
        EXPECT_TRUE(reltest::readDict(dir.file("data/FindWord.plist")));
        // The line about the file this run damaged, rather than the first complaint.
        const std::size_t at = run.err.find(r.said);
        const std::size_t line = at == std::string::npos ? 0 : run.err.rfind('\n', at) + 1;
        reltest::reportCase("binary on damaged assets", r.name, before, run.err.substr(line));
    }
}

// The disk refuses every save from the first start on: the game still runs through the title
// into play, and the refusal is said once.
TEST(HostileRun, TheGamePlaysOnWhenNoSaveCanBeWritten) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"));
    for (const char* start : {"", "0"}) {
        SCOPED_TRACE(*start ? "arcade play" : "title");
        const int before = reltest::failuresSoFar();
        reltest::TempDir dir;
        fs::create_directories(dir.path / "data");
        // A full disk: no file grows past a few hundred bytes (both saves are larger), and the
        // script writes no dumps, which could not be written either.
        std::string script;
        std::istringstream lines(*start ? kPlayScript : kTitleScript);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" dump ") == std::string::npos) script += line + "\n";
        dir.write("script.txt", script);
        std::vector<std::string> args = {
            VELMOTH_BINARY,    "--headless", "--seed",         "3",        "--assets",
            VELMOTH_ASSET_DIR, "--data-dir", dir.file("data"), "--script", dir.file("script.txt")};
        if (*start) args.insert(args.end(), {"--start-arcade", start});
        reltest::RunResult run = reltest::runProgram(args, dir.path.string(), 600);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::istringstream in(run.err);
        int storeLines = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("store:") != std::string::npos) ++storeLines;
        EXPECT_EQ(storeLines, 1) << run.err;
        EXPECT_FALSE(fs::exists(dir.path / "data" / "store.plist"));
        reltest::reportCase("binary with no save possible",
                            *start ? "title into arcade play" : "splash to title", before, run.err);
    }
}
