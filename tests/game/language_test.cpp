// The language setting: a first start takes the system's language and keeps it, a damaged
// setting speaks English, the Japanese pictures stand in for the English ones under the same
// names, the title and the options switch the language, every text has both columns and every
// character of them is in the fonts, and the English word-find boards play their own files
// and keep their own records.
#include <algorithm>
#include <gtest/gtest.h>

#include <set>

#include "FindGameFixture.h"
#include "MenusTestSupport.h"
#include "engine/base/Utf8.h"
#include "engine/resources/BitmapFont.h"
#include "engine/scene/Sprite.h"
#include "findgame/FindGameModes.h"
#include "menus/OptionsLayer.h"
#include "menus/TitleLayer.h"
#include "shell/Texts.h"

// Case does not count ("JA-jp"), and neither does what follows the language code, be it a region,
// an encoding or a modifier. The code must match as a whole, so "jav" does not pass on its first
// two letters. In the French row "fr-FR" is skipped, "ja-JP" decides and "en-US" is not reached. A
// list holding one empty name and an empty list are separate rows, and both end in English.
TEST(LanguageChoice, TheFirstLanguageTheGameSpeaksWinsAndEnglishOtherwise) {
    const struct {
        std::vector<std::string> preferred;
        Lang expected;
    } cases[] = {
        {{"ja_JP.UTF-8"}, Lang::Japanese},
        {{"ja"}, Lang::Japanese},
        {{"JA-jp"}, Lang::Japanese},
        {{"ja_JP@cjknarrow"}, Lang::Japanese},
        {{"fr-FR", "ja-JP", "en-US"}, Lang::Japanese}, // no French: the next one it speaks
        {{"en-GB", "ja"}, Lang::English},
        {{"de_DE.UTF-8"}, Lang::English},
        {{"C"}, Lang::English},
        {{"POSIX"}, Lang::English},
        {{"jav"}, Lang::English}, // Javanese is not Japanese
        {{""}, Lang::English},
        {{}, Lang::English},
    };
    for (const auto& c : cases) {
        // The last row has no names, and indexing an empty vector is undefined, so the trace label
        // checks for that first.
        SCOPED_TRACE(c.preferred.empty() ? "(none)" : c.preferred[0]);
        EXPECT_EQ(Language::fromPreferred(c.preferred), c.expected);
    }
}

class LanguageTest : public HeadlessGameTest {};

TEST_F(LanguageTest, AFirstStartKeepsTheSystemsLanguageAndADamagedSettingSpeaksEnglish) {
    startEngine({VELMOTH_ASSET_DIR}, kEpoch, {"ja-JP", "en-US"});
    // This must come before current() is called: asking for the language is what picks it and
    // stores it. With the two swapped, the key would already be there.
    EXPECT_FALSE(store().has(Language::kKey));
    EXPECT_EQ(Language::current(), Lang::Japanese);
    EXPECT_EQ(store().getInt(Language::kKey), 1);
    EXPECT_STREQ(Texts::get(Txt::Result), "結果");
    // Puts the setting on disk, where the second app below looks for it.
    store().flush();

    // The next start on the same saves keeps it, whatever the system says now.
    const std::string data = writableDir().string();
    // The first app is destroyed before the second is built. With the assignment alone,
    // make_unique would construct the new one while the old one still lived on the same saves.
    app.reset();
    app = std::make_unique<moth::HeadlessApp>(assetsDir().string(), data, kEpoch,
                                              std::vector<std::string>{"en-US"});
    EXPECT_EQ(Language::current(), Lang::Japanese);
    Language::set(Lang::English);
    // A second Store opened on the same path reads the file and not the running store's memory, so
    // 0 here shows that set() saved at once, without a flush().
    EXPECT_EQ(moth::Store(store().path()).getInt(Language::kKey), 0) << "written through";

    // The valid values are 0 for English and 1 for Japanese, so -1 and 2 lie just outside the
    // range. They are put in the store directly, past Language::set(), and current() must cope
    // with them without a restart.
    for (int damaged : {7, -1, 2}) {
        store().setInt(Language::kKey, damaged);
        EXPECT_EQ(Language::current(), Lang::English) << damaged;
    }
}

TEST_F(LanguageTest, JapanesePicturesStandInUnderTheirEnglishNames) {
    startEngine({VELMOTH_ASSET_DIR});
    std::string error;
    // Play's sheet: its buttons (retry, the arrows) are what a run shows.
    ASSERT_TRUE(app->engine().frames().addSheet("Human_Human.plist", &error)) << error;
    // The Japanese frames lie in a part of their own, read only once the game speaks it.
    EXPECT_EQ(app->engine().frames().find("btnRetry_OFF~ja"), nullptr);
    // These two are made before the switch and kept. A name is resolved when its sprite is
    // created, so they go on showing the English picture and serve as the reference below.
    auto english = moth::Sprite::createWithFrame("btnRetry_OFF");
    auto page = moth::Sprite::createWithImage("help00.png");
    Language::set(Lang::Japanese);
    auto japanese = moth::Sprite::createWithFrame("btnRetry_OFF");
    auto japanesePage = moth::Sprite::createWithImage("help00.png");
    // A frame with no words has no twin: the same frame in both.
    auto arrow = moth::Sprite::createWithFrame("btnLeft_OFF");

    EXPECT_EQ(japanese->displayName(), "btnRetry_OFF");
    EXPECT_NE(japanese->spriteFrame(), english->spriteFrame());
    // Frames are compared by address: the sprite must hold the very frame that the sheet keeps
    // under the "~ja" name, while displayName() still gives the plain one. Code that finds buttons
    // by name therefore works in both languages.
    EXPECT_EQ(japanese->spriteFrame(), app->engine().frames().find("btnRetry_OFF~ja"));
    EXPECT_EQ(arrow->spriteFrame(), app->engine().frames().find("btnLeft_OFF"));
    EXPECT_EQ(japanesePage->displayName(), "help00.png");
    ASSERT_NE(japanesePage->textureRef().path, nullptr);
    EXPECT_TRUE(japanesePage->textureRef().path->ends_with("help00~ja.png"));
    // Checked after the switch: a sprite that already exists keeps its texture. The slash makes
    // the whole file name count.
    EXPECT_TRUE(page->textureRef().path->ends_with("/help00.png"));

    Language::set(Lang::English);
    EXPECT_EQ(moth::Sprite::createWithFrame("btnRetry_OFF")->spriteFrame(), english->spriteFrame());
}

// Needs no fixture: the table is fixed data, and Texts::in() is told the language instead of
// reading the setting.
TEST(TextTable, EveryTextHasBothColumnsWithTheSamePlaceForItsValue) {
    std::set<std::string> ids;
    for (const TextRow& row : kTextRows) {
        SCOPED_TRACE(row.id);
        // insert() reports false for an id already in the set, so a duplicate row fails here.
        EXPECT_TRUE(ids.insert(row.id).second);
        EXPECT_STRNE(row.english, "");
        const std::string en = row.english, ja = row.japanese;
        // Only the kanji buttons' "in Japanese" line says nothing in Japanese.
        if (std::string(row.id) != "BtnInJapanese") {
            EXPECT_FALSE(ja.empty());
        }
        // Compares only whether "%s" is present, not where, since word order differs between the
        // languages. A row with an empty Japanese text may therefore have no "%s" in English
        // either.
        EXPECT_EQ(en.find("%s") != std::string::npos, ja.find("%s") != std::string::npos);
    }
    EXPECT_EQ(Texts::in(Txt::Touch, Lang::English), std::string("Touch"));
    EXPECT_EQ(Texts::in(Txt::Touch, Lang::Japanese), std::string("タッチ"));
}

TEST_F(LanguageTest, BothFontsHoldEveryCharacterOfEveryText) {
    startEngine({VELMOTH_ASSET_DIR});
    for (const char* font : {"score.fnt", "gold.fnt"}) {
        const moth::BitmapFont* f = app->engine().fonts().get(font);
        ASSERT_NE(f, nullptr) << font;
        for (const TextRow& row : kTextRows)
            for (const char* text : {row.english, row.japanese})
                for (int cp : moth::decodeUtf8(text)) {
                    const moth::Glyph* g = f->glyph(cp);
                    // EXPECT and not ASSERT, so that one run lists all the missing characters; the
                    // checks that follow skip a null glyph for the same reason.
                    EXPECT_NE(g, nullptr)
                        << font << " lacks U+" << std::hex << cp << " of " << row.id;
                    // The English game draws from the first page alone: the Japanese glyphs'
                    // page is never read, decoded or (in a browser) fetched for it.
                    if (g && text == row.english) {
                        // The column is told by comparing the pointers, not the characters.
                        EXPECT_EQ(g->page, 0)
                            << font << " U+" << std::hex << cp << " of " << row.id;
                    }
                    const moth::Texture* page = g ? f->pageTexture(g->page) : nullptr;
                    if (g) {
                        ASSERT_NE(page, nullptr) << font << " page " << g->page;
                        // A glyph may end exactly on the page's edge, but one pixel more would
                        // reach outside the texture.
                        EXPECT_LE(g->pixelRect.maxX(), page->pixelWidth) << font << " U+" << cp;
                        EXPECT_LE(g->pixelRect.maxY(), page->pixelHeight) << font << " U+" << cp;
                    }
                }
    }
}

class LanguageMenusTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        addBakedButtons();
    }
    // Looks the button up afresh on each call, because a language switch builds a new title. The
    // English name finds it in both languages.
    const moth::SpriteFrame* storyFrame() {
        auto* story =
            dynamic_cast<moth::MenuItemSprite*>(app->findMenuItems("btnPuzzle_OFF").at(0));
        return story ? story->normalSprite()->spriteFrame() : nullptr;
    }
};

TEST_F(LanguageMenusTest, TheTitleSwitchAndTheOptionsRowChangeTheLanguage) {
    start(TitleLayer::scene());
    ASSERT_EQ(Language::current(), Lang::English);
    const moth::SpriteFrame* englishStory = app->engine().frames().find("btnPuzzle_OFF");
    tap("btnLanguage_OFF");
    app->advance(kFrame);
    EXPECT_EQ(Language::current(), Lang::Japanese);
    // rfind() with position 0 can match only at the start, so this is a prefix test over the whole
    // log.
    EXPECT_TRUE(std::none_of(app->audio.log.begin(), app->audio.log.end(),
                             [](const std::string& l) { return l.rfind("music-play", 0) == 0; }))
        << "the title's music plays on in the other language";
    EXPECT_EQ(store().getInt(Language::kKey), 1);
    ASSERT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_NE(storyFrame(), englishStory) << "the title is drawn again in Japanese";
    EXPECT_EQ(storyFrame(), app->engine().frames().find("btnPuzzle_OFF~ja"));

    // Back through the options' row: the title and the board come again in English.
    tap("btnOptions_OFF");
    OptionsLayer* board = find<OptionsLayer>();
    ASSERT_NE(board, nullptr);
    // The row is known only by its tag offset, so reordering the option rows means changing the 2
    // here.
    moth::MenuItem* languageRow = nullptr;
    for (moth::Node* n : moth::allNodes(board))
        if (n->tag() == OptionsLayer::kRowTag + 2) languageRow = dynamic_cast<moth::MenuItem*>(n);
    ASSERT_NE(languageRow, nullptr);
    // Overwritten by each label, so the last one in the row decides. It must name the language now
    // in force.
    bool shown = false;
    for (moth::Node* n : moth::allNodes(languageRow))
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) shown = l->getString() == "日本語";
    EXPECT_TRUE(shown);
    tapItem(languageRow);
    EXPECT_EQ(Language::current(), Lang::English);
    OptionsLayer* again = find<OptionsLayer>();
    ASSERT_NE(again, nullptr) << "the board stays open on the new title";
    // Only the old board's address is used, as the switch may have destroyed the object.
    EXPECT_NE(again, board);
    // Gathered with "or", unlike the row above: one matching label anywhere on the board is
    // enough.
    bool english = false;
    for (moth::Node* n : moth::allNodes(again))
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(n))
            english = english || l->getString() == "Options";
    EXPECT_TRUE(english);
    EXPECT_EQ(storyFrame(), englishStory);
}

class EnglishWordFindTest : public FindGameTest {
protected:
    void SetUp() override {
        FindGameTest::SetUp();
        Language::set(Lang::English);
    }
};

TEST_F(EnglishWordFindTest, WordBoardsPlayTheirOwnFilesAmongCapitalsAndMathIsTheSame) {
    // The code ranges are inclusive and do not overlap (0 to 80, 81 to 90, 97 to 122), so a board
    // filled from the wrong kind of file fails. The last two rows differ only in the category
    // number, which alone selects between the two Japanese files.
    const struct {
        int mode, category, number;
        const char* file;
        int firstCode, lastCode;
    } cases[] = {
        {0, 1, 0, "LevelListFourEn.plist", 97, 122},  {3, 1, 0, "LevelListFiveEn.plist", 97, 122},
        {2, 1, 0, "LevelListSixEn.plist", 97, 122},   {1, 1, 0, "LevelListFourEn.plist", 97, 122},
        {4, 1, 0, "CategorySocialEn.plist", 97, 122}, {4, 3, 0, "CategoryScienEn.plist", 97, 122},
        {4, 4, 0, "CategoryNoneEn.plist", 97, 122},   {4, 0, 0, "MathAnswer.plist", 81, 90},
        {4, 2, 5, "CategoryJapanese1.plist", 0, 80},  {4, 2, 0, "CategoryJapanese2.plist", 0, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FindGameSettings::end();
        FindGameSettings* s = settings();
        s->setMode(c.mode);
        s->setCategoryMode(c.category);
        s->setCategoryNumber(c.number);
        // The name follows from the three values just set and the language, so it is read only
        // after all of them.
        EXPECT_EQ(s->getPuzzleFileName(), c.file);
        const FindGameChoice* row = s->choice();
        ASSERT_NE(row, nullptr);
        const int kind = FindGameModes::questionKind(*row);
        s->initQuestionBoard(1, kind, s->getPuzzleFileName());
        ASSERT_GE(s->questionTotal, 11);
        for (int q = 1; q <= 3; ++q) {
            s->initBoard();
            s->setupBoard(q, kind);
            // Both loops run to the X size, as the board is square. It is read again after each
            // setup.
            const int n = s->getMaxGridNumX();
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y) {
                    EXPECT_GE(s->letterBoard[x][y], c.firstCode);
                    EXPECT_LE(s->letterBoard[x][y], c.lastCode);
                }
        }
    }
}

TEST_F(EnglishWordFindTest, EnglishRecordsKeepApartFromTheJapaneseOnes) {
    FindGameSettings* s = settings();
    s->setBestTime(42);
    s->setBestAnswers(9);
    s->setBestMath(5);
    EXPECT_EQ(store().getInt("fEnBestTimeKey"), 42);
    EXPECT_EQ(store().getInt("fEnBestScoreKey"), 9);
    // A key that was never written reads as 0, so these show that the Japanese records were left
    // alone.
    EXPECT_EQ(store().getInt("fBestTimeKey"), 0);
    EXPECT_EQ(store().getInt("fBestScoreKey"), 0);
    EXPECT_EQ(store().getInt("fBestMathKey"), 5) << "math is the same game in both";
    Language::set(Lang::Japanese);
    // The same settings object answers differently after the switch, so the key must be chosen at
    // each call and not kept from an earlier one.
    EXPECT_EQ(s->getBestTime(), 0);
    EXPECT_EQ(s->getBestMath(), 5);
    s->setBestTime(77);
    Language::set(Lang::English);
    // The other direction: the 77 stored in Japanese has not replaced the English 42.
    EXPECT_EQ(s->getBestTime(), 42);
}
