// The real binary, headless: the splash, the title after 4.5 s, and the first-start records
// it leaves in the data directory.
#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"

namespace {

using namespace e2e;

class StartupE2E : public Session {};

TEST_F(StartupE2E, TheSplashLeadsToTheTitleAndTheFirstStartRecordsAreWritten) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "Default.png"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    ASSERT_EQ(run(dumpAt(3.9, "splash") + dumpAt(4.6, "title") + "4.7 quit\n"), 0) << out();

    std::string splash = dump("splash");
    EXPECT_NE(splash.find("\"SplashLayer\""), std::string::npos) << splash;
    EXPECT_EQ(splash.find("\"TitleLayer\""), std::string::npos);
    std::string title = dump("title");
    EXPECT_NE(title.find("\"TitleLayer\""), std::string::npos) << title;
    EXPECT_NE(title.find("\"TitleHUD\""), std::string::npos);
    EXPECT_EQ(title.find("\"SplashLayer\""), std::string::npos);

    moth::plist::ParseResult store = moth::plist::readFile((dir / "data" / "store.plist").string());
    ASSERT_TRUE(store.ok()) << store.error;
    const moth::plist::Dict& keys = store.value.dict();
    // The first start's records and the language it chose (English, under the C locale).
    EXPECT_EQ(keys.size(), 18u);
    for (const char* key :
         {"LanguageKey", "BestFiveScore", "BestInfiniteScore", "BestThousandScore", "BestScore",
          "SoundKey", "VibrationKey", "LevelKey", "StageKey", "FirstKey", "BestDistance",
          "BestTime", "LoginTimeKey", "TotalCoinKey", "HelpKey", "DeadKey", "LifeKey",
          "NumStarKey"})
        EXPECT_TRUE(keys.count(key)) << key;
    EXPECT_EQ(store.value.find("BestTime")->asReal(), 99999.0);
    EXPECT_EQ(store.value.find("LifeKey")->asInt(), 5);
    EXPECT_EQ(store.value.find("LanguageKey")->asInt(), 0);

    moth::plist::ParseResult stages =
        moth::plist::readFile((dir / "data" / "FindWord.plist").string());
    ASSERT_TRUE(stages.ok()) << stages.error;
    ASSERT_EQ(stages.value.dict().size(), 98u);
    for (const auto& [key, value] : stages.value.dict()) {
        EXPECT_EQ(key.substr(0, 5), "clear");
        EXPECT_EQ(value, moth::plist::Value("0")) << key;
    }
}

TEST_F(StartupE2E, AFolderWithOneSheetSetServesTheFrameThatTakesItAndRefusesTheOther) {
    // A site ships one set (its sheets and splash picture); the frame height decides which one
    // start-up needs.
    struct Case {
        const char* keep; // the set left in the folder
        int scale;        // 1: 480 pixels high (the plain set), 2: 960 (the "-hd" set)
        int exitCode;
        const char* missing;
    };
    for (const Case c : {Case{"plain", 1, 0, ""}, Case{"plain", 2, 1, "Ground_Ground-hd.plist"},
                         Case{"hd", 2, 0, ""}, Case{"hd", 1, 1, "Ground_Ground.plist"}}) {
        SCOPED_TRACE(std::string(c.keep) + " at scale " + std::to_string(c.scale));
        const fs::path assets = dir / ("assets-" + std::string(c.keep));
        if (!fs::exists(assets)) {
            fs::create_directories(assets);
            for (const auto& e : fs::directory_iterator(VELMOTH_ASSET_DIR)) {
                const std::string name = e.path().filename().string();
                const bool hdSheet = name.ends_with("-hd.plist");
                const bool plainSheet = name.ends_with(".plist") && !hdSheet &&
                                        fs::exists(e.path().parent_path() /
                                                   (name.substr(0, name.size() - 6) + "-hd.plist"));
                const bool plain = std::string(c.keep) == "plain";
                if ((plain && (hdSheet || name == "Default-hd.png")) ||
                    (!plain && (plainSheet || name == "Default.png")))
                    continue;
                fs::create_symlink(e.path(), assets / name);
            }
        }
        const int code =
            run(dumpAt(4.6, "title") + "4.7 quit\n", 1700000000, 7,
                "--assets '" + assets.string() + "' --scale " + std::to_string(c.scale));
        EXPECT_EQ(code, c.exitCode) << out();
        if (c.exitCode == 0) {
            EXPECT_NE(dump("title").find("\"TitleLayer\""), std::string::npos);
        } else {
            EXPECT_NE(out().find(std::string("(") + c.missing + " is missing)"), std::string::npos)
                << out();
        }
        fs::remove(dir / "title.json");
    }
}

TEST_F(StartupE2E, TheHelpPagesLeadFromTheTitleBackToIt) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "help04.png"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    // The title is up at 4.5 s; the help pages fade in over 1 s; each tap shows the next page,
    // the fifth returns to the title through a 0.5 s fade.
    std::string script = "5.0 tap-frame btnHelp_OFF\n";
    for (int page = 1; page <= 5; ++page) {
        const double t = 6.5 + 0.5 * page;
        script += std::to_string(t) + " tap 160 100\n";
        script += std::to_string(t + 0.2) + " dump " +
                  (dir / ("help" + std::to_string(page) + ".json")).string() + "\n";
    }
    script += "10.0 dump " + (dir / "back.json").string() + "\n10.1 quit\n";
    ASSERT_EQ(run(script), 0) << out();

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const std::string dump = readAll(dir / ("help" + std::to_string(page) + ".json"));
        EXPECT_NE(dump.find("\"HelpLayer\""), std::string::npos) << dump;
        // Page N lies on top of the pages before it, and exactly one prompt is shown.
        // The window is 640 x 960 pixels: the pages baked at twice the pixels are shown.
        EXPECT_NE(dump.find("help0" + std::to_string(page) + "-hd.png"), std::string::npos);
        std::size_t prompts = 0;
        for (std::size_t at = dump.find("\"text\":\"Touch\""); at != std::string::npos;
             at = dump.find("\"text\":\"Touch\"", at + 1))
            ++prompts;
        EXPECT_EQ(prompts, 1u);
    }
    const std::string back = readAll(dir / "back.json");
    EXPECT_NE(back.find("\"TitleLayer\""), std::string::npos) << back;
    EXPECT_EQ(back.find("\"HelpLayer\""), std::string::npos);
}

} // namespace

// A fresh start speaks the language of the locale (LC_ALL over LC_MESSAGES over LANG, an empty
// one counting as unset): Japanese under a Japanese one, English under any other.
TEST_F(StartupE2E, AFreshStartSpeaksTheLocalesLanguage) {
    const struct {
        const char* environment;
        int language; // 0 English, 1 Japanese
    } cases[] = {
        {"LC_ALL=ja_JP.UTF-8", 1},
        {"LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8", 1},
        {"LC_ALL= LC_MESSAGES=ja_JP LANG=en_US.UTF-8", 1},
        {"LC_ALL=C LANG=ja_JP.UTF-8", 0},
        {"LC_ALL=de_DE.UTF-8", 0},
        {"LC_ALL= LC_MESSAGES= LANG=", 0},
    };
    // The word-find select's heading says which language the game speaks.
    const std::string script = "5 tap-frame btnMinigame_OFF\n" + dumpAt(5.5, "select");
    const std::string headings[] = {"\"text\":\"Word Find\"", "\"text\":\"ことばさがし\""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        environment = c.environment;
        ASSERT_EQ(run(script), 0) << out();
        EXPECT_EQ(store().find("LanguageKey")->asInt(), c.language);
        EXPECT_NE(dump("select").find(headings[c.language]), std::string::npos);
        EXPECT_EQ(dump("select").find(headings[1 - c.language]), std::string::npos);
    }
    // A second start keeps the language the first one chose, whatever the locale says now.
    environment = "LC_ALL=ja_JP.UTF-8";
    ASSERT_EQ(run(script), 0) << out();
    EXPECT_EQ(store().find("LanguageKey")->asInt(), 0);
    EXPECT_NE(dump("select").find(headings[0]), std::string::npos);
}
