// The word-find mode select over the title: its pages and the way back, what every choice sets
// up and plays, the records shown under the choices, and the table's fallbacks.
#include "FindGameFixture.h"
#include "findgame/FindGameModes.h"
#include "menus/FindModeHUD.h"
#include "menus/TitleHUD.h"
#include "menus/TitleLayer.h"
#include "shell/Texts.h"

namespace {

// Drives the real title and select screens by tapping named sprite frames, then reads the outcome
// from the settings, the HUDs and the recorded sounds and commands. The openSelect helper puts the
// select over a running title and empties both recorders, so a test that begins with it sees what
// its own taps cause. Records are written while the select is closed and checked after the next
// opening. The last test needs no screen and asks the table behind the choices directly.
class FindModesTest : public FindGameTest {
protected:
    // The 0.1-second steps let the title, and then the select, settle before they are used. A
    // failed ASSERT here returns from this helper only: the failure is reported, but the calling
    // test runs on.
    void openSelect() {
        app->director().runWithScene(TitleLayer::scene());
        app->advance(0.1);
        ASSERT_TRUE(app->tapFrame("btnMinigame_OFF"));
        app->advance(0.1);
        app->audio.clear();
        app->commands.clear();
    }
    FindModeHUD* select() { return FindModeHUD::shared(); }
    // Steps the app after the tap so that its effects are in place for the next check. It has to
    // return void, because ASSERT_TRUE leaves the function with a plain return.
    void tapFrame(const std::string& frame) {
        ASSERT_TRUE(app->tapFrame(frame)) << "no single " << frame;
        app->advance(0.1);
    }
};

} // namespace

TEST_F(FindModesTest, MiniGameButtonOpensTheSelectAndReturnLeadsBackPageByPage) {
    app->director().runWithScene(TitleLayer::scene());
    app->advance(0.1);
    // The select already exists while the title is in front, just hidden, so its buttons must not
    // take touches yet.
    ASSERT_NE(select(), nullptr);
    EXPECT_FALSE(select()->isVisible());
    EXPECT_FALSE(touchable("findbtnFour_OFF"));

    // The second round shows that returning leaves both screens in a state from which the same
    // path works again.
    for (int round = 0; round < 2; ++round) {
        app->audio.clear();
        app->commands.clear();
        tapFrame("btnMinigame_OFF");
        EXPECT_TRUE(select()->isVisible());
        EXPECT_FALSE(TitleLayer::sharedScene()->isVisible());
        EXPECT_FALSE(TitleLayer::sharedHUD()->isVisible());
        EXPECT_FALSE(touchable("btnPuzzle_OFF")); // never the title and the select at once
        EXPECT_TRUE(touchable("findbtnFour_OFF"));
        EXPECT_FALSE(touchable("findbtnMath_OFF"));
        EXPECT_EQ(FindGameLayer::sharedScene(), nullptr); // nothing started yet

        tapFrame("findbtnCategory_OFF");
        EXPECT_TRUE(select()->isShowingCategories());
        EXPECT_TRUE(touchable("findbtnMath_OFF"));
        EXPECT_FALSE(touchable("findbtnFour_OFF"));
        tapFrame("btnReturn_OFF"); // the categories back to the modes, no advert
        EXPECT_TRUE(select()->isVisible());
        EXPECT_FALSE(select()->isShowingCategories());
        EXPECT_TRUE(app->commands.texts().empty());
        tapFrame("btnReturn_OFF");
        EXPECT_FALSE(select()->isVisible());
        EXPECT_TRUE(TitleLayer::sharedScene()->isVisible());
        // The commands were cleared at the start of the round and were still empty after the first
        // return, so this one comes from leaving the select.
        EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"showInter"});
        // Four taps since the clear, one cue each: the mini game button, the category button and
        // two returns.
        EXPECT_EQ(app->audio.effects(), std::vector<std::string>(4, "se_select.mp3"));
    }
    // The select opens on its modes page again.
    tapFrame("btnMinigame_OFF");
    tapFrame("findbtnCategory_OFF");
    tapFrame("btnReturn_OFF");
    tapFrame("btnReturn_OFF");
    tapFrame("btnMinigame_OFF");
    EXPECT_FALSE(select()->isShowingCategories());
    app->commands.clear();
    // This frame name carries its extension, unlike the others tapped here, so the .png has to
    // stay in the string.
    tapFrame("btnReview_OFF.png");
    EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"review"});
}

TEST_F(FindModesTest, EveryChoiceStartsItsModeOnItsFileAndGrid) {
    struct Case {
        const char* frame;
        bool category;
        // The three settings values expected after the tap. Choices outside the categories still
        // set them, to category mode 1 and number 0.
        int mode, categoryMode, categoryNumber;
        const char* file;
        int grid, questionKind;
        const char* timer; // the clock's first text
    };
    // The file does not tell the grid: LevelListFour.plist is played on 4 by findbtnFour and on 6
    // by findbtnMinutes. The two kanji rows share mode 4 and category mode 2, so the number alone
    // parts them, 5 for CategoryJapanese1.plist and 0 for CategoryJapanese2.plist. Modes 1 and 4
    // start their clock at 02:00, the others at 00:00.
    const Case cases[] = {
        {"findbtnFour_OFF", false, 0, 1, 0, "LevelListFour.plist", 4, 0, "00:00"},
        {"findbtnFive_OFF", false, 3, 1, 0, "LevelListFive.plist", 5, 0, "00:00"},
        {"findbtnSix_OFF", false, 2, 1, 0, "LevelListSix.plist", 6, 0, "00:00"},
        {"findbtnMinutes_OFF", false, 1, 1, 0, "LevelListFour.plist", 6, 0, "02:00"},
        {"findbtnMath_OFF", true, 4, 0, 0, "MathAnswer.plist", 6, 2, "02:00"},
        {"findbtnSocial_OFF", true, 4, 1, 0, "CategorySocial.plist", 6, 0, "02:00"},
        {"findbtnKanjiOne_OFF", true, 4, 2, 5, "CategoryJapanese1.plist", 6, 1, "02:00"},
        {"findbtnKanjiTwo_OFF", true, 4, 2, 0, "CategoryJapanese2.plist", 6, 1, "02:00"},
        {"findbtnScience_OFF", true, 4, 3, 0, "CategoryScien.plist", 6, 0, "02:00"},
        {"findbtnFree_OFF", true, 4, 4, 0, "CategoryNone.plist", 6, 0, "02:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The framework calls these two once around the whole test, so a fresh start for each row
        // has to be made by hand. The last SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        openSelect();
        // Values left behind by an earlier game must not leak into the new one.
        settings()->setMode(2);
        // 5 is the number that selects the first kanji file, so a choice that failed to reset it
        // would break the rows that expect 0. In the same way the 3 below would show up where 10
        // questions are expected.
        settings()->setCategoryNumber(5);
        settings()->setMaxQuestions(3);
        if (c.category) tapFrame("findbtnCategory_OFF");
        app->audio.clear();
        tapFrame(c.frame);
        // Looks at the first sound only, so later ones do not matter. With no sound at all, at(0)
        // throws and the test fails too.
        EXPECT_EQ(app->audio.effects().at(0), "se_select.mp3");
        EXPECT_TRUE(app->director().isInTransition());
        app->advance(1.0);
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(TitleLayer::sharedScene(), nullptr);
        const FindGameSettings* s = settings();
        EXPECT_EQ(s->getMode(), c.mode);
        EXPECT_EQ(s->getMaxQuestions(), 10);
        EXPECT_EQ(s->getCategoryMode(), c.categoryMode);
        EXPECT_EQ(s->getCategoryNumber(), c.categoryNumber);
        EXPECT_EQ(s->getPuzzleFileName(), c.file);
        EXPECT_EQ(s->getMaxGridNumX(), c.grid);
        EXPECT_GT(s->questionTotal, 0);
        EXPECT_EQ(layer()->getQuestionKind(), c.questionKind);
        EXPECT_EQ(hud()->getTimerLabel()->getString(), c.timer);
        // Mode 4 walks its teacher in before the countdown.
        app->advance(1.2);
        // Both sides are booleans, so this also demands that modes other than 4 have no teacher.
        EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTeacherTag) != nullptr, c.mode == 4);
    }
}

TEST_F(FindModesTest, ChoicesShowTheRecordsTheyKeep) {
    struct Case {
        const char* key;
        int value;
        const char* button;
        const char* shown;
    };
    // Times are stored in seconds: 83 shows as 01:23, and 6001 as 100:01, with the minutes running
    // past two digits instead of turning into hours. A stored 0 reads as --:-- for a time but as a
    // plain 0 for a score.
    const Case cases[] = {
        {"fBestTimeKey", 83, "findbtnFour", "01:23"},
        {"fBestTwentyKey", 0, "findbtnFive", "--:--"},
        {"fBestAllKey", 6001, "findbtnSix", "100:01"},
        {"fBestScoreKey", 17, "findbtnMinutes", "17"},
        {"fBestMathKey", 4, "findbtnMath", "4"},
        {"fBestSocialKey", 0, "findbtnSocial", "0"},
        {"fBestGymKey", 9, "findbtnKanjiOne", "9"},
        {"fBestGymKey", 9, "findbtnKanjiTwo", "9"}, // both files share the record
        {"fBestScienKey", 12, "findbtnScience", "12"},
        {"fBestNoneKey", 3, "findbtnFree", "3"},
    };
    openSelect();
    ASSERT_TRUE(TitleLayer::sharedScene() != nullptr);
    tapFrame("btnReturn_OFF");
    for (const Case& c : cases) store().setInt(c.key, c.value);
    tapFrame("btnMinigame_OFF"); // shown afresh each time the select opens
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        moth::BitmapLabel* label = select()->bestLabel(c.button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), Texts::format(Txt::BestValue, c.shown));
    }
    // This button opens a page instead of a game, so it has no record to show.
    EXPECT_EQ(select()->bestLabel("findbtnCategory"), nullptr);

    // The English edition's boards keep records of their own; math and kanji are the same
    // games in both languages and share theirs.
    Language::set(Lang::English);
    // Where a board has a key of its own, most values differ from the first table, so reading the
    // wrong key shows: findbtnFour must give 61 seconds as 01:01, not 83 as 01:23.
    const Case english[] = {
        {"fEnBestTimeKey", 61, "findbtnFour", "01:01"},
        {"fEnBestTwentyKey", 0, "findbtnFive", "--:--"},
        {"fEnBestAllKey", 70, "findbtnSix", "01:10"},
        {"fEnBestScoreKey", 5, "findbtnMinutes", "5"},
        {"fBestMathKey", 4, "findbtnMath", "4"},
        {"fEnBestSocialKey", 2, "findbtnSocial", "2"},
        {"fBestGymKey", 9, "findbtnKanjiOne", "9"},
        {"fEnBestScienKey", 0, "findbtnScience", "0"},
        {"fEnBestNoneKey", 7, "findbtnFree", "7"},
    };
    tapFrame("btnReturn_OFF");
    // Skips the math and kanji keys on purpose: their labels must show the 4 and 9 stored in the
    // first half of the test.
    for (const Case& c : english)
        if (std::string(c.key).starts_with("fEn")) store().setInt(c.key, c.value);
    tapFrame("btnMinigame_OFF");
    for (const Case& c : english) {
        SCOPED_TRACE(c.button);
        moth::BitmapLabel* label = select()->bestLabel(c.button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), Texts::format(Txt::BestValue, c.shown));
    }
    EXPECT_EQ(store().getInt("fBestTimeKey"), 83) << "the Japanese record stays";
    // The labels of both pages exist at the same time, so visibility has to be asked through the
    // parents to learn which page is up.
    EXPECT_TRUE(select()->bestLabel("findbtnFour")->isVisibleInTree());
    EXPECT_FALSE(select()->bestLabel("findbtnMath")->isVisibleInTree());
    tapFrame("findbtnCategory_OFF");
    EXPECT_FALSE(select()->bestLabel("findbtnFour")->isVisibleInTree());
    EXPECT_TRUE(select()->bestLabel("findbtnMath")->isVisibleInTree());
}

// The mode decides first, and the category values count in mode 4 alone: {3, 0, 5} still finds
// findbtnFive. Inside mode 4 an unknown category mode such as 9 or -1 falls back to findbtnFree,
// while an unknown mode such as 5 or -1 gives null.
TEST(FindGameModes, EveryStateFindsTheRowItPlays) {
    struct Case {
        int mode, categoryMode, categoryNumber;
        const char* button; // null: no row
    };
    const Case cases[] = {
        {0, 1, 0, "findbtnFour"},     {3, 0, 5, "findbtnFive"},     {2, 4, 0, "findbtnSix"},
        {1, 2, 5, "findbtnMinutes"},  {4, 0, 0, "findbtnMath"},     {4, 2, 5, "findbtnKanjiOne"},
        {4, 2, 0, "findbtnKanjiTwo"}, {4, 2, 3, "findbtnKanjiTwo"}, // any number but 5
        {4, 9, 0, "findbtnFree"},     {4, -1, 0, "findbtnFree"},    {5, 1, 0, nullptr},
        {-1, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.categoryMode) + "/" +
                     std::to_string(c.categoryNumber));
        const FindGameChoice* row = FindGameModes::rowFor(c.mode, c.categoryMode, c.categoryNumber);
        if (c.button == nullptr) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        // Ends the test before row->button would be read through a null pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->button, c.button);
    }
    // The select's order: the game players know first, then 5 x 5, 6 x 6 and the clock.
    std::vector<int> order;
    for (const FindGameChoice& row : FindGameModes::modes()) order.push_back(row.mode);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1}));
    order.clear();
    // Packs both values into one number, the category mode as tens and the number as units, so
    // category mode 2 with number 5 becomes 25. This stays unambiguous while the numbers are below
    // 10.
    for (const FindGameChoice& row : FindGameModes::categories())
        order.push_back(row.categoryMode * 10 + row.categoryNumber);
    EXPECT_EQ(order, (std::vector<int>{0, 10, 25, 20, 30, 40}));
}
