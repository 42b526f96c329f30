// The baker refuses content that would break the game, naming what is wrong: it is run on
// copies of the asset sources with one fault put in each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeText(const fs::path& p, const std::string& s) {
    std::ofstream(p) << s;
}

struct Fault {
    std::string name;
    std::string file;    // below assets/
    std::string find;    // text replaced ("" appends)
    std::string replace; // with this
    std::string message; // part of what the baker must say
};

// Bakes a copy of the sources with one fault put in; the log and exit status of the bake.
int bakeWith(const Fault& f, std::string& log) {
    fs::path root = fs::temp_directory_path() /
                    ("velmoth_bake_check_" + std::to_string(getpid()) + "_" + f.name);
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(VELMOTH_SOURCE_DIR "/assets", root / "assets", fs::copy_options::recursive);
    fs::path target = root / "assets" / f.file;
    std::string text = readText(target);
    if (f.find.empty()) {
        text += f.replace;
    } else {
        auto at = text.find(f.find);
        if (at == std::string::npos) {
            log = f.find + " is not in " + f.file;
            return 0;
        }
        text.replace(at, f.find.size(), f.replace);
    }
    writeText(target, text);
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + VELMOTH_BAKE + "' --assets '" +
                      (root / "assets").string() + "' --out '" + (root / "out").string() +
                      "' --no-sounds --jobs 1 > '" + (root / "log").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    log = readText(root / "log");
    if (fs::exists(root / "out" / "Ground_Ground.plist")) log += "\n(baked despite the fault)";
    fs::remove_all(root);
    return status;
}

TEST(BakeChecks, RefuseFaultyContentAndNameTheFault) {
    const Fault faults[] = {
        Fault{"missing_level", "levels/LevelList.tsv", "\n50\t", "\n#50\t", "level 50 is missing"},
        // A row is replaced by a faulty one; the old row is turned into a comment.
        Fault{"five_colours", "levels/LevelListHard.tsv", "\n07\t",
              "\n07\t5\t5\t0\t2\t1\t1\t9\t3\t6\t1\t1\t2\t5\t1\t0.5\n#07\t",
              "LevelListHard.plist level 7: numIcons out of 1..4"},
        Fault{"negative_count", "levels/LevelListCoin.tsv", "\n02\t",
              "\n02\t3\t-6\t0\t2\t1\t2\t4\t3\t12\t1\t1\t3\t2\t1\t0.5\n#02\t",
              "LevelListCoin.plist level 2: numLife must be a whole number"},
        Fault{"short_time_limit", "levels/StoryLevelList.tsv", "\n08\t",
              "\n08\t0.3\t50\t0\t40\t0\t47\t0\n#08\t", "stage 8: time limit under clearTime + 30"},
        Fault{"word_too_long", "words/LevelListFour.txt", "",
              "あいうえおかきくけこさしすせそたち\n", "has 17 characters; its grid takes 2 to 16"},
        Fault{"one_character", "words/LevelListSix.txt", "", "あ\n", "has 1 characters"},
        Fault{"unknown_character", "words/CategoryNone.txt", "", "カメラ\n", "has no code"},
        Fault{"wrong_sum", "words/Math.tsv", "", "7+8=\t16\n", "'7+8=' does not give 16"},
        Fault{"kanji_missing", "words/CategoryJapanese1.txt", "", "ほし\n", "'ほし' has no kanji"},
        Fault{"duplicate_code", "words/chars.tsv", "", "5\tX\n", "code or character given twice"},
        // English answers: a real word, and one that fits its grid.
        Fault{"english_non_word", "words/english/LevelListFour.txt", "", "catz\n",
              "'catz' is not a word of the dictionary"},
        Fault{"english_too_long", "words/english/LevelListFour.txt", "", "institutionalized\n",
              "'INSTITUTIONALIZED' has 17 characters; its grid takes 2 to 16"},
        Fault{"english_twice", "words/english/CategoryScien.txt", "", "atom\n",
              "'ATOM' is listed twice"},
        // One more Japanese everyday word than the English file has.
        Fault{"english_fewer", "words/CategoryNone.txt", "",
              "あさ\nよる\nゆうがた\nおひる\nあさひ\nゆうひ\nよぞら\nおちゃ\nごはん\nみず\nさら\nは"
              "し\nいす\nつくえ\nまど\nふとん\nまくら\n",
              "CategoryNoneEn.plist: holds 40 puzzles, fewer than CategoryNone.plist's"}};
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::string log;
        EXPECT_NE(bakeWith(f, log), 0) << log;
        EXPECT_NE(log.find(f.message), std::string::npos) << log;
        EXPECT_EQ(log.find("baked despite"), std::string::npos) << log;
    }
}

} // namespace
