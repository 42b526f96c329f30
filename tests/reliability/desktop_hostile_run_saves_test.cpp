// The real binary on hostile saves and inputs: each damaged save is judged by what survives it
// (every record that was readable must still be there afterwards), and scripts, pictures,
// outputs and a second instance that once hung the game, ate memory or passed as success.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ReliabilitySupport.h"
#include "engine/resources/DataDirLock.h"

namespace fs = std::filesystem;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + body +
           "</dict>\n</plist>\n";
}

// The records a played game has saved, as the store writes them, and what reads them back.
struct Record {
    const char* key;
    const char* element; // as written in the plist
    double value;
};
const Record kRecords[] = {
    {"TotalCoinKey", "<real>480</real>", 480}, {"BestDistance", "<integer>212</integer>", 212},
    {"LifeKey", "<integer>7</integer>", 7},    {"BestScore", "<integer>3100</integer>", 3100},
    {"BestTime", "<real>83.5</real>", 83.5},   {"LevelKey", "<integer>12</integer>", 12},
};

// The records, some of them (`replaced`, keys in spaces) put in another form by `extra`.
std::string records(const std::string& extra = "", const std::string& replaced = "") {
    std::string body;
    for (const Record& r : kRecords)
        if ((" " + replaced + " ").find(" " + std::string(r.key) + " ") == std::string::npos)
            body += "<key>" + std::string(r.key) + "</key>" + r.element;
    return plist(body + extra);
}

std::string stageFile() {
    std::string body;
    for (int stage = 1; stage <= 98; ++stage) {
        char key[16];
        std::snprintf(key, sizeof key, "clear%02d", stage);
        body += "<key>" + std::string(key) + "</key><string>" +
                (stage == 1   ? "3"
                 : stage == 2 ? "2"
                              : "0") +
                "</string>";
    }
    return plist(body);
}

std::string deep() {
    std::string s;
    for (int i = 0; i < 400; ++i) s += "<array>";
    for (int i = 0; i < 400; ++i) s += "</array>";
    return s;
}

struct SaveCase {
    const char* name;
    // Puts the damaged save in `data`.
    void (*make)(const fs::path& data);
    // The records of kRecords a reader could not get from the damaged save: "" none, "*" all,
    // else their keys, in spaces.
    const char* unreadable;
    bool stagesReadable;
};

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

const SaveCase kSaves[] = {
    {"a good save (the baseline)",
     [](const fs::path& d) { write(d / "store.plist", records("<key>FirstKey</key><true/>")); }, "",
     true},
    {"FirstKey missing", [](const fs::path& d) { write(d / "store.plist", records()); }, "", true},
    {"FirstKey a string",
     [](const fs::path& d) {
         write(d / "store.plist", records("<key>FirstKey</key><string>YES</string>"));
     },
     "", true},
    {"an integer past 64 bits",
     [](const fs::path& d) {
         write(d / "store.plist",
               records("<key>BestFiveScore</key><integer>99999999999999999999</integer>"));
     },
     "", true},
    {"a real of 1e400",
     [](const fs::path& d) {
         write(d / "store.plist", records("<key>BestThousandScore</key><real>1e400</real>"));
     },
     "", true},
    {"nesting 400 deep",
     [](const fs::path& d) { write(d / "store.plist", records("<key>HelpKey</key>" + deep())); },
     "", true},
    {"NaN coins and lives of -2^31",
     [](const fs::path& d) {
         write(d / "store.plist", records("<key>TotalCoinKey</key><real>nan</real>"
                                          "<key>LifeKey</key><integer>-2147483648</integer>",
                                          "TotalCoinKey LifeKey"));
     },
     "TotalCoinKey LifeKey", true},
    {"coins of -1e9 and a star total of 2^63-1",
     [](const fs::path& d) {
         write(d / "store.plist",
               records("<key>TotalCoinKey</key><real>-1e9</real>"
                       "<key>NumStarKey</key><integer>9223372036854775807</integer>",
                       "TotalCoinKey"));
     },
     "TotalCoinKey", true},
    {"a second corruption on top of a .corrupt",
     [](const fs::path& d) {
         write(d / "store.plist.corrupt", "the first damage");
         write(d / "store.plist", "the second damage");
     },
     "*", true},
    {"a FIFO",
     [](const fs::path& d) {
         ASSERT_EQ(::mkfifo((d / "store.plist").c_str(), 0600), 0);
         fs::remove(d / "FindWord.plist");
         ASSERT_EQ(::mkfifo((d / "FindWord.plist").c_str(), 0600), 0);
     },
     "*", false},
    {"a directory", [](const fs::path& d) { fs::create_directory(d / "store.plist"); }, "*", true},
    {"a link to a good save elsewhere",
     [](const fs::path& d) {
         write(d.parent_path() / "elsewhere.plist", records());
         fs::create_symlink(d.parent_path() / "elsewhere.plist", d / "store.plist");
     },
     "", true},
    {"a link to a device",
     [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "store.plist"); }, "*", true},
};

} // namespace

// Every hostile save: the game starts, reaches the title and quits; what was readable in the
// save is still in it afterwards; a damaged file is kept aside, an earlier copy untouched.
TEST(HostileSaves, EveryReadableRecordSurvives) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    long baseRss = 0;
    double baseSeconds = 0;
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.name);
        const int before = reltest::failuresSoFar();
        reltest::TempDir dir;
        const fs::path data = dir.path / "data";
        fs::create_directories(data);
        write(data / "FindWord.plist", stageFile());
        c.make(data);
        if (testing::Test::HasFatalFailure()) return;
        dir.write("script.txt", "6.0 quit\n");
        reltest::RunResult run = reltest::runProgram(
            {VELMOTH_BINARY, "--headless", "--seed", "3", "--assets", VELMOTH_ASSET_DIR,
             "--data-dir", data.string(), "--script", dir.file("script.txt")},
            dir.path.string());
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(run.exitCode, 0) << run.err;

        std::optional<moth::plist::Dict> store = reltest::readDict((data / "store.plist").string());
        ASSERT_TRUE(store) << "no readable store after the run";
        int kept = 0, readable = 0;
        for (const Record& r : kRecords) {
            const std::string unreadable = std::string(" ") + c.unreadable + " ";
            if (unreadable == " * " ||
                unreadable.find(" " + std::string(r.key) + " ") != std::string::npos)
                continue;
            ++readable;
            auto it = store->find(r.key);
            const bool same = it != store->end() && it->second.asReal(-12345) == r.value;
            EXPECT_TRUE(same) << r.key << " was lost";
            kept += same;
        }
        std::optional<moth::plist::Dict> stages =
            reltest::readDict((data / "FindWord.plist").string());
        ASSERT_TRUE(stages);
        if (c.stagesReadable) {
            readable += 2;
            const bool same =
                (*stages)["clear01"].asString() == "3" && (*stages)["clear02"].asString() == "2";
            EXPECT_TRUE(same) << "the stage records were lost";
            kept += same ? 2 : 0;
        }
        if (fs::exists(data / "store.plist.corrupt") &&
            std::string(c.name).find("second") != std::string::npos) {
            EXPECT_EQ(reltest::readText((data / "store.plist.corrupt").string()),
                      "the first damage");
            EXPECT_EQ(reltest::readText((data / "store.plist.corrupt.2").string()),
                      "the second damage");
        }
        // The store's records and the two stage entries: the report tables what survived, and
        // the peak memory and time of each case beside the baseline's.
        if (baseRss == 0) {
            baseRss = run.peakRssKb;
            baseSeconds = run.seconds;
        }
        std::printf("reliability-survival\t%s\t%d\t%d\t%ld\t%.3f\t%ld\t%.3f\n", c.name, kept,
                    readable, run.peakRssKb, run.seconds, baseRss, baseSeconds);
        std::fflush(stdout);
        reltest::reportCase("hostile saves", c.name, before, run.err);
    }
}

// Scripts come only from small regular files and name bounded times; each refusal is quick,
// exits 2 and says why.
TEST(HostileInputs, ScriptsAreReadOnlyFromSmallRegularFilesWithBoundedTimes) {
    reltest::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    dir.write("forever.txt", "1e300 quit\n");
    // Thousands of outputs in one second, and more than a script may ask for over many; the
    // first was still running after two minutes when the time was the only bound.
    std::string burst, many;
    for (int i = 0; i < 5000; ++i) burst += "0.5 screenshot " + dir.file("shot.png") + "\n";
    for (int i = 0; i < 1200; ++i)
        many += std::to_string(i) + ".5 dump " + dir.file("d.json") + "\n";
    dir.write("burst.txt", burst);
    dir.write("many.txt", many);
    const struct {
        std::string script;
        const char* said;
    } cases[] = {
        {dir.file("fifo"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.file("folder"), "a directory"},
        {dir.file("forever.txt"), "past the latest time a script may name (86400 s)"},
        {dir.file("burst.txt"), "line 21: more than 20 screenshots and dumps within one second"},
        {dir.file("many.txt"), "line 1001: more than 1000 screenshots and dumps in all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        reltest::RunResult run =
            reltest::runProgram({VELMOTH_BINARY, "--headless", "--assets", VELMOTH_ASSET_DIR,
                                 "--data-dir", dir.file("data"), "--script", c.script},
                                dir.path.string());
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// A second game on a data directory in use stops before touching it and says so.
TEST(HostileInputs, ASecondInstanceOnOneDataDirectoryStops) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    const int before = reltest::failuresSoFar();
    reltest::TempDir dir;
    fs::create_directories(dir.path / "data");
    dir.write("script.txt", "6.0 quit\n");
    const std::vector<std::string> args = {
        VELMOTH_BINARY, "--headless",     "--assets", VELMOTH_ASSET_DIR,
        "--data-dir",   dir.file("data"), "--script", dir.file("script.txt")};
    reltest::RunResult first = reltest::runProgram(args, dir.path.string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string saved = reltest::readText(dir.file("data/store.plist"));
    reltest::RunResult second;
    {
        // The lock a running game holds, taken from this process: the binary is the second.
        moth::DataDirLock running;
        ASSERT_TRUE(running.acquire(dir.file("data")));
        second = reltest::runProgram(args, dir.path.string());
    }
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("is in use by another velmoth"), std::string::npos) << second.err;
    EXPECT_EQ(reltest::readText(dir.file("data/store.plist")), saved);
    // Once the first one is gone, the directory is free again (a killed game leaves no lock).
    reltest::RunResult third = reltest::runProgram(args, dir.path.string());
    EXPECT_EQ(third.exitCode, 0) << third.err;
    reltest::reportCase("two instances", "a second instance on a data directory in use", before,
                        second.err);
}

// Outputs that cannot be written are failures, whatever the writer: the screenshot as much
// as the dump.
TEST(HostileInputs, OutputsToAFullDeviceAreReported) {
    ASSERT_TRUE(fs::exists("/dev/full")) << "this test needs /dev/full";
    for (const char* what : {"screenshot", "dump"}) {
        SCOPED_TRACE(what);
        reltest::TempDir dir;
        dir.write("script.txt", std::string("5.0 ") + what + " /dev/full\n6.0 quit\n");
        reltest::RunResult run = reltest::runProgram(
            {VELMOTH_BINARY, "--headless", "--assets", VELMOTH_ASSET_DIR, "--data-dir",
             dir.file("data"), "--script", dir.file("script.txt")},
            dir.path.string());
        EXPECT_NE(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(std::string(what) + ": cannot write /dev/full"), std::string::npos)
            << run.err;
    }
}

// A picture whose header claims 20000 x 20000 pixels is refused before decoding; the game
// goes on without it, as without a missing picture.
TEST(HostileInputs, AHugePictureIsRefusedBeforeDecoding) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "LevelList.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    const int before = reltest::failuresSoFar();
    reltest::TempDir dir;
    fs::create_directories(dir.path / "assets");
    for (const auto& e : fs::directory_iterator(VELMOTH_ASSET_DIR)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Ground_Ground", 0) == 0 && name.size() > 4 &&
            name.substr(name.size() - 4) == ".png") {
            // Signature, IHDR of 20000 x 20000 RGBA, and nothing a decoder could use.
            const unsigned char head[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                          0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x4e, 0x20,
                                          0,    0,   0x4e, 0x20, 8,    6,    0,    0,    0};
            std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
            bytes += std::string(4096, '\0');
            write(dir.path / "assets" / name, bytes);
        } else {
            fs::create_symlink(e.path(), dir.path / "assets" / name);
        }
    }
    // The headless game decodes a picture only when a screenshot draws it: the shot is of
    // arcade play, where the ground's blocks are shown.
    dir.write("script.txt",
              "5 tap-frame btnArcade_OFF\n5.5 tap-frame btnTimeAttack_OFF\n7 screenshot " +
                  dir.file("play.png") + "\n7.5 quit\n");
    auto runOn = [&](const std::string& assets, const std::string& data) {
        return reltest::runProgram({VELMOTH_BINARY, "--headless", "--assets", assets, "--data-dir",
                                    dir.file(data), "--script", dir.file("script.txt")},
                                   dir.path.string());
    };
    // The same run on the good pictures, for the report's resource ceiling.
    const reltest::RunResult base = runOn(VELMOTH_ASSET_DIR, "base-data");
    reltest::RunResult run = runOn(dir.file("assets"), "data");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("20000 x 20000 pixels is larger than the 4096 x 4096 limit"),
              std::string::npos)
        << run.err;
    std::printf("reliability-survival\ta picture header of 20000 x 20000\t0\t0\t%ld\t%.3f\t%ld\t"
                "%.3f\n",
                run.peakRssKb, run.seconds, base.peakRssKb, base.seconds);
    reltest::reportCase("hostile saves", "a picture header of 20000 x 20000", before, run.err);
}
