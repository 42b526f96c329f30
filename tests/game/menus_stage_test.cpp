// Stage select: the pages of stage buttons, the life refill and its countdown, the goal and
// star boards, the dialogs and where the buttons lead.
#include <algorithm>
#include <fstream>

#include "BoardBoxes.h"
#include "MenusTestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/PageView.h"
#include "menus/ShopLayer.h"
#include "menus/StageHUD.h"
#include "menus/StageLayer.h"
#include "menus/TitleLayer.h"
#include "play/GameStoryLayer.h"

namespace {

// Works the stage select through buttons found by tag or frame name and checks the boards, the
// saved settings and the recorded sounds and commands. The unlocked level is set before
// StageLayer::createScene, because the scene builds its pages from it. StageLayer gives access to
// the running scene and to its StageHUD, which holds the countdown, the boards and the dialogs;
// both accessors return null once the screen is left. The page checks and the stage lookup rest on
// this helper, which gathers the menu items at any depth below a node.
std::vector<moth::MenuItem*> itemsUnder(moth::Node* root) {
    std::vector<moth::MenuItem*> items;
    for (moth::Node* n : moth::allNodes(root))
        if (auto* item = dynamic_cast<moth::MenuItem*>(n)) items.push_back(item);
    return items;
}

// Looks at direct children only. A row left behind by a rebuild counts as 2 here, while
// getChildByTag would return just one of them.
int countTagged(moth::Node* parent, int tag) {
    const auto& c = parent->children();
    return static_cast<int>(
        std::count_if(c.begin(), c.end(), [tag](moth::Node* n) { return n->tag() == tag; }));
}

} // namespace

class StageTest : public MenusTest {
protected:
    StageHUD* hud() { return StageLayer::sharedHUD(); }
    // The sign of the tag carries the lock: stage 7 has tag 7 when open and -7 when locked. Asking
    // with the wrong sign gives null.
    moth::MenuItem* stageButton(int tag) {
        for (moth::MenuItem* item : itemsUnder(StageLayer::sharedScene()))
            if (item->tag() == tag) return item;
        return nullptr;
    }
    // Sets the moment the refill counts from, relative to the start of the test clock. 100 leaves
    // 200 of the 300 seconds; a negative value lies in the future.
    void setDeadKey(double secondsAgo) {
        store().setDouble("DeadKey", kEpoch - secondsAgo);
        store().flush();
    }
    std::string livesText() { return text(hud(), StageHUD::kLivesLabelTag); }
    // The label may be missing when no countdown runs, so a fixed text stands for that and can be
    // compared like any other.
    std::string countdown() {
        return hud()->deadTimeLabel() ? hud()->deadTimeLabel()->getString() : "<none>";
    }
};

TEST_F(StageTest, PagesShowUnlockedStagesWithTheirStars) {
    struct Case {
        int levelKey;
        int unlocked;
    };
    // A level key of 100 still opens only 99 stages, which is what the five pages hold: four times
    // 20 and 19 on the last.
    for (const Case c : {Case{1, 1}, Case{100, 99}, Case{12, 12}}) {
        SCOPED_TRACE(c.levelKey);
        // Stage records and the level key would carry over from case to case without a fresh
        // start.
        TearDown();
        SetUp();
        settings()->setPuzzleLevel(c.levelKey);
        settings()->writeStagePlist(1, "2");
        settings()->writeStagePlist(3, "9"); // damaged: shown with 0 stars
        settings()->writeStagePlist(4, "many");
        start(StageLayer::createScene());
        moth::PageView* view = StageLayer::sharedScene()->pageView();
        ASSERT_EQ(view->pageCount(), 5u);
        const std::size_t perPage[5] = {20, 20, 20, 20, 19};
        // The stage number runs on across the pages, so it also checks that page two begins with
        // stage 21.
        int stage = 1, labels = 0;
        for (std::size_t p = 0; p < 5; ++p) {
            const auto items = itemsUnder(view->page(p));
            ASSERT_EQ(items.size(), perPage[p]);
            for (moth::MenuItem* item : items) {
                const bool open = stage <= c.unlocked;
                EXPECT_EQ(item->tag(), open ? stage : -stage);
                // Stage 1 was saved with 2 stars and stage 3 with a value out of range, so only
                // the first gets the 02 frame. Stage 1 can be tested before the lock because it is
                // open in each of the three cases.
                const std::string frame = stage == 1 ? "stage_button02_OFF"
                                          : open     ? "stage_button00_OFF"
                                                     : "stage_button_LOCK_OFF";
                EXPECT_EQ(item->normalName(), frame) << "stage " << stage;
                ++stage;
            }
            // Only open stages carry a number. A label on a locked button would exceed the upper
            // limit or spoil the total, and text that is no number makes std::stoi throw.
            for (moth::Node* n : moth::allNodes(view->page(p)))
                if (auto* label = dynamic_cast<moth::BitmapLabel*>(n)) {
                    ++labels;
                    EXPECT_GE(std::stoi(label->getString()), 1);
                    EXPECT_LE(std::stoi(label->getString()), c.unlocked);
                }
        }
        EXPECT_EQ(labels, c.unlocked);
    }
}

TEST_F(StageTest, FirstPageGridStartsAtTheTopLeft) {
    start(StageLayer::createScene());
    // 100-point frames at scale 0.5: 80 points between columns, 70 between rows.
    const moth::Vec2 expected[] = {{40, 380}, {120, 380}, {280, 380}, {40, 310}, {280, 100}};
    // Four columns to a row: stage 5 starts the second one at 380 - 70 = 310, and stage 20 ends
    // the fifth at x 40 + 3 * 80 = 280, y 380 - 4 * 70 = 100. With no level set only stage 1 is
    // open, so the others are looked up by their negative tags.
    const int stages[] = {1, 2, 4, 5, 20};
    for (int i = 0; i < 5; ++i) {
        moth::MenuItem* item = stageButton(stages[i] == 1 ? 1 : -stages[i]);
        ASSERT_NE(item, nullptr);
        // The place is held by the parent of the item, not by the item itself.
        EXPECT_EQ(item->parent()->position(), expected[i]) << "stage " << stages[i];
    }
}

TEST_F(StageTest, LockedStagePlaysTheCueAndNothingElse) {
    start(StageLayer::createScene());
    tapItem(stageButton(-2));
    EXPECT_EQ(effects(), std::vector<std::string>{"se_select.mp3"});
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(hud()->isDialogOpen());
}

TEST_F(StageTest, RefillRuleWhenTheScreenOpens) {
    struct Case {
        int lives;
        double deadSecondsAgo;
        const char* countdown;
        int livesAfter;
    };
    // A refill takes 300 seconds: 100 gone leaves 200, shown as 03'20, and exactly 300 is already
    // enough. With lives left the stored moment is ignored. A moment 1000 seconds ahead would
    // leave 1300, but the wait is held to a full 05'00.
    const Case cases[] = {
        {0, 100, "03'20", 0},  {0, 301, "<none>", 1},  {0, 300, "<none>", 1},
        {3, 100, "<none>", 3}, {0, -1000, "05'00", 0}, // the device clock was set back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadSecondsAgo);
        TearDown();
        SetUp();
        settings()->setLife(c.lives);
        setDeadKey(c.deadSecondsAgo);
        start(StageLayer::createScene());
        EXPECT_EQ(countdown(), c.countdown);
        EXPECT_EQ(hud()->isScheduled(StageHUD::kCountdownTimer), c.countdown[0] != '<');
        EXPECT_EQ(settings()->getLife(), c.livesAfter);
        EXPECT_EQ(livesText(), std::to_string(c.livesAfter));
        // Having no lives does not open the dialog by itself; it takes a pick.
        EXPECT_FALSE(hud()->noLifeDialog()->isVisible());
    }
}

TEST_F(StageTest, CountdownTicksThenGivesOneLifeBack) {
    settings()->setLife(0);
    // Leaves 199.5 seconds. The half second keeps the checks below away from whole-second edges,
    // where one frame more or less would change the text.
    setDeadKey(100.5);
    start(StageLayer::createScene());
    EXPECT_EQ(countdown(), "03'19");
    // With no life the pick brings up this dialog instead of the goal board. It is left open to
    // show that the refill closes it.
    tapItem(stageButton(1));
    EXPECT_TRUE(hud()->noLifeDialog()->isVisible());
    EXPECT_FALSE(hud()->goalBoard()->isVisible());
    app->advance(1.0);
    EXPECT_EQ(countdown(), "03'18");
    app->advance(60.0);
    EXPECT_EQ(countdown(), "02'18");

    // 138.5 seconds are left here, so 137 on the clock and one step more leave 0.5. That reads
    // 00'00 but gives no life yet; the next second passes zero and does.
    app->clock.advance(137.0); // wall time passes faster than the world is stepped
    app->advance(1.0);
    EXPECT_EQ(countdown(), "00'00");
    EXPECT_EQ(settings()->getLife(), 0);
    app->advance(1.0);
    EXPECT_EQ(settings()->getLife(), 1);
    EXPECT_EQ(livesText(), "1");
    EXPECT_FALSE(hud()->noLifeDialog()->isVisible());
    EXPECT_FALSE(hud()->isScheduled(StageHUD::kCountdownTimer));
    app->clock.advance(600.0); // one life only, however long the wait
    app->advance(2.0);
    EXPECT_EQ(settings()->getLife(), 1);
}

TEST_F(StageTest, ClockSetBackDuringTheCountdownRestartsItInsteadOfHanging) {
    settings()->setLife(0);
    setDeadKey(100.5);
    start(StageLayer::createScene());
    // A day back would leave far more than 300 seconds to wait. The next tick starts again from a
    // full 300, and 298 + 1 seconds after that one second is left.
    app->clock.setWall(kEpoch - 86400.0);
    app->advance(1.0);
    EXPECT_EQ(countdown(), "05'00");
    app->clock.advance(298.0);
    app->advance(1.0);
    EXPECT_EQ(countdown(), "00'01");
    app->advance(2.0);
    EXPECT_EQ(settings()->getLife(), 1);
    EXPECT_FALSE(hud()->isScheduled(StageHUD::kCountdownTimer));
}

TEST(StageCountdownText, MinutesAndSecondsTruncated) {
    struct Case {
        double remaining;
        const char* text;
    };
    // Seconds are cut, not rounded: 199.99 becomes 199, or 03'19. Values below zero show 00'00 and
    // huge ones stop at 99'59; 1e12 does not fit a 32-bit int, so the limit has to come before any
    // such conversion.
    for (const Case c :
         {Case{300, "05'00"}, Case{200, "03'20"}, Case{199.99, "03'19"}, Case{59.9, "00'59"},
          Case{0.5, "00'00"}, Case{-3, "00'00"}, Case{1e12, "99'59"}})
        EXPECT_EQ(StageHUD::countdownText(c.remaining), c.text) << c.remaining;
}

TEST_F(StageTest, GoalBoardIsRebuiltForEachPick) {
    settings()->setPuzzleLevel(20);
    start(StageLayer::createScene());
    // One pointer serves both picks, since the board stays the same node while its rows are
    // replaced.
    moth::Sprite* board = hud()->goalBoard();
    const float y0 = 288; // 0.6 of the height

    tapItem(stageButton(12)); // a coin goal only
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(hud()->homeMenu()->isVisible());
    EXPECT_EQ(commands(), (std::vector<std::string>{"showInter", "showIcon"}));
    // Captions for depth, score, time and coin have tags 100 to 103, and their values 104 to 107
    // in the same order. 108 is the unit, 109 and 110 are the level.
    EXPECT_EQ(text(board, 110), "12");
    EXPECT_EQ(text(board, 104), "800"); // 80 rows of ten metres
    EXPECT_EQ(text(board, 103), "Coin");
    EXPECT_EQ(text(board, 107), "15");
    // The only goal moves up to the first place below the depth, so absent goals leave no empty
    // rows.
    EXPECT_EQ(board->getChildByTag(103)->positionY(), y0 - 50);
    EXPECT_EQ(board->getChildByTag(101), nullptr);
    EXPECT_EQ(board->getChildByTag(102), nullptr);

    app->commands.clear();
    tap("btnNo_OFF");
    EXPECT_FALSE(board->isVisible());
    EXPECT_TRUE(hud()->homeMenu()->isVisible());
    EXPECT_EQ(commands(), std::vector<std::string>{"stopIcon"});

    tapItem(stageButton(7)); // score, time and coin goals
    EXPECT_EQ(hud()->selectedStage(), 7);
    // Stage 12 already had a coin row, so a rebuild that kept old rows would count 2 for tags 103
    // and 107.
    for (int tag = 100; tag <= 110; ++tag) EXPECT_EQ(countTagged(board, tag), 1) << tag;
    struct Row {
        int captionTag, valueTag;
        const char *caption, *value;
        float y;
    };
    // Three goals close up above the buttons, evenly spaced; the first two rows keep theirs.
    const float gap = y0 - board->getChildByTag(101)->positionY();
    // The gap is measured on the board, not fixed here: three goals may be set closer than the
    // usual 50 points, but must stay more than 30 apart.
    EXPECT_GT(gap, 30);
    EXPECT_LE(gap, 50);
    const Row rows[] = {{109, 110, "Level", "7", y0 + 50},
                        {100, 104, "Depth", "500", y0},
                        {101, 105, "Score", "3000", y0 - gap},
                        {102, 106, "Time", "90", y0 - 2 * gap},
                        {103, 107, "Coin", "20", y0 - 3 * gap}};
    for (const Row& r : rows) {
        EXPECT_EQ(text(board, r.captionTag), r.caption);
        EXPECT_EQ(text(board, r.valueTag), r.value);
        EXPECT_FLOAT_EQ(board->getChildByTag(r.captionTag)->positionY(), r.y) << r.caption;
        EXPECT_FLOAT_EQ(board->getChildByTag(r.valueTag)->positionY(), r.y) << r.caption;
    }
    EXPECT_EQ(text(board, 108), "M");
}

TEST_F(StageTest, GoalRowsNeverOverlapEachOtherOrTheButtons) {
    settings()->setPuzzleLevel(20);
    start(StageLayer::createScene());
    moth::Sprite* board = hud()->goalBoard();
    struct Case {
        int stage, goals;
    };
    for (const Case c : {Case{12, 1}, Case{13, 2}, Case{7, 3}}) {
        SCOPED_TRACE(c.stage);
        tapItem(stageButton(c.stage));
        ASSERT_TRUE(board->isVisible());
        const std::vector<BoardBox> boxes = boardBoxes(board);
        // Level and depth make 5 boxes, two captions, two values and the unit. Stage 12 with one
        // goal gives 5 + 2 + 2 = 9, stage 7 with three gives 13.
        EXPECT_EQ(boxes.size(), 5u + 2u * c.goals + 2u); // level, depth, goals, Yes and No
        EXPECT_EQ(overlaps(boxes), std::vector<std::string>{});
        // Up to two goals keep the full 50-point steps: 238 for the coin row of stage 12 and 188
        // for the time row of stage 13.
        if (c.goals < 3) {
            const float lowest = 288 - 50.f * c.goals;
            EXPECT_EQ(board->getChildByTag(c.goals == 1 ? 103 : 102)->positionY(), lowest);
        }
        // The board has to be closed before the next round, because picks are refused while it is
        // open.
        tap("btnNo_OFF");
    }
}

TEST_F(StageTest, StarBoardShowsThresholdsAndNoClosesBoth) {
    settings()->setPuzzleLevel(20);
    start(StageLayer::createScene());
    for (int stage : {7, 12}) {
        SCOPED_TRACE(stage);
        tapItem(stageButton(stage));
        tap("btnYes_OFF");
        moth::Sprite* board = hud()->starBoard();
        EXPECT_TRUE(board->isVisible());
        EXPECT_FALSE(hud()->goalBoard()->isVisible());
        EXPECT_FALSE(hud()->homeMenu()->isVisible());
        for (int tag = 300; tag <= 305; ++tag) EXPECT_EQ(countTagged(board, tag), 1) << tag;
        // Tags 300 to 302 hold the times and 303 to 305 the scores, best first. The third time is
        // one second past the second, as in 1:30 and 1:31.
        const std::vector<std::string> expected =
            stage == 7 ? std::vector<std::string>{"1:00", "1:30", "1:31", "9000", "7000", "5000"}
                       : std::vector<std::string>{"1:15", "1:45", "1:46", "12000", "10000", "8000"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(text(board, 300 + i), expected[i]);
        tap("btnNo_OFF");
        EXPECT_FALSE(board->isVisible());
        EXPECT_TRUE(hud()->homeMenu()->isVisible());
    }
}

TEST_F(StageTest, DialogsRefuseStagePicksAndHome) {
    settings()->setPuzzleLevel(20);
    start(StageLayer::createScene());

    tapItem(stageButton(7));
    // Cleared so that even a cue would be noticed: a refused pick is silent, unlike a tap on a
    // locked stage.
    app->audio.clear();
    tapItem(stageButton(3)); // behind the goal board
    EXPECT_EQ(hud()->selectedStage(), 7);
    EXPECT_TRUE(effects().empty());
    // Calls the handler directly, because the home menu is hidden behind the board. The refusal
    // therefore has to sit in the handler and not just in the hidden button.
    hud()->stopTapped(nullptr);
    EXPECT_FALSE(hud()->titleDialog()->isVisible());

    tap("btnYes_OFF"); // to the star board
    tapItem(stageButton(3));
    EXPECT_FALSE(hud()->goalBoard()->isVisible());
    EXPECT_EQ(hud()->selectedStage(), 7);
    hud()->stopTapped(nullptr);
    EXPECT_FALSE(hud()->titleDialog()->isVisible());
    tap("btnNo_OFF");

    // Changed while the screen is open, so the pick has to read the lives at the time of the tap.
    settings()->setLife(0);
    tapItem(stageButton(3));
    EXPECT_TRUE(hud()->noLifeDialog()->isVisible());
    tap("btnHome_OFF"); // still shown, but refused
    EXPECT_FALSE(hud()->titleDialog()->isVisible());
    tap("btnShop_OFF");
    // The shop button normally leaves at once, so a stage scene that is still there means the tap
    // was refused.
    EXPECT_NE(StageLayer::sharedScene(), nullptr);
    app->commands.clear();
    tap("btnOK_OFF");
    EXPECT_FALSE(hud()->noLifeDialog()->isVisible());
    EXPECT_EQ(commands(), std::vector<std::string>{"stopIcon"});
}

TEST_F(StageTest, NoLifeDialogSendsItsCommandsAndBuyOpensTheShop) {
    settings()->setLife(0);
    // Only 10 of the 300 seconds are gone, so opening the screen does not hand out a life and the
    // dialog can appear.
    setDeadKey(10);
    start(StageLayer::createScene());
    tapItem(stageButton(1));
    EXPECT_EQ(commands(), (std::vector<std::string>{"showIcon", "showInter"}));
    tap("btnBuy_OFF");
    EXPECT_NE(find<ShopLayer>(), nullptr);
    // Checked with no extra wait: the shop replaces this screen without a transition.
    EXPECT_EQ(StageLayer::sharedHUD(), nullptr);
}

TEST_F(StageTest, HomeAsksThenReturnsToTheTitle) {
    start(StageLayer::createScene());
    tap("btnHome_OFF");
    EXPECT_TRUE(hud()->titleDialog()->isVisible());
    EXPECT_FALSE(hud()->homeMenu()->isVisible());
    EXPECT_EQ(commands(), (std::vector<std::string>{"showInter", "showIcon"}));
    EXPECT_EQ(effects(), std::vector<std::string>{"se_select.mp3"});

    EXPECT_NE(std::find(app->audio.log.begin(), app->audio.log.end(), "effects-pause"),
              app->audio.log.end());

    app->audio.clear();
    tap("btnNo_OFF");
    EXPECT_FALSE(hud()->titleDialog()->isVisible());
    EXPECT_TRUE(hud()->homeMenu()->isVisible());
    // The order counts: effects are resumed before the cue is played, so it does not start while
    // they are paused.
    EXPECT_EQ(app->audio.log,
              (std::vector<std::string>{"music-resume", "effects-resume", "effect se_select.mp3"}));

    tap("btnHome_OFF");
    app->audio.clear();
    tap("btnYes_OFF");
    // Calling front() on an empty vector is undefined, so an empty log has to end the test here.
    ASSERT_FALSE(app->audio.log.empty());
    EXPECT_EQ(app->audio.log.front(), "music-stop");
    app->advance(0.6);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(StageLayer::sharedScene(), nullptr);
}

TEST_F(StageTest, ShopButtonOpensTheShopAtOnce) {
    start(StageLayer::createScene());
    tap("btnShop_OFF");
    EXPECT_FALSE(director().isInTransition());
    EXPECT_NE(find<ShopLayer>(), nullptr);
}

TEST_F(StageTest, BuildSendsItsCommands) {
    // Runs the scene directly, because the start helper used elsewhere leaves the recorded
    // commands empty.
    director().runWithScene(StageLayer::createScene());
    app->advance(kFrame);
    EXPECT_EQ(commands(), (std::vector<std::string>{"stopAds", "showBannerBtm", "showInter",
                                                    "stopAds", "showBannerBtm"}));
}

TEST_F(StageTest, MalformedStoryLevelListShowsEmptyGoals) {
    struct Case {
        const char* name;
        const char* content;
    };
    // The first text breaks off in the middle of a tag. The second is well-formed but holds a
    // word, a negative number and one too large for 32 bits. Both must end in the same empty
    // goals.
    const Case cases[] = {
        {"not xml", "<plist><dict><key>distance07"},
        {"wrong values", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                         "<key>distance07</key><string>deep</string>"
                         "<key>score07</key><integer>-50</integer>"
                         "<key>clearScore07</key><integer>9999999999</integer>"
                         "</dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::filesystem::path badDir = writableDir() / "bad";
        std::filesystem::create_directories(badDir);
        {
            // The inner block closes the stream, so the text is completely on disk before the game
            // reads it.
            std::ofstream out(badDir / "StoryLevelList.plist");
            out << c.content;
        }
        std::vector<std::string> paths = app->engine().files().searchPaths();
        // Placed first so that this copy is found before the regular level list.
        paths.insert(paths.begin(), badDir.string());
        app->engine().files().setSearchPaths(paths);
        settings()->setPuzzleLevel(20);
        start(StageLayer::createScene());
        tapItem(stageButton(7));
        moth::Sprite* board = hud()->goalBoard();
        EXPECT_EQ(text(board, 104), "0");
        EXPECT_EQ(board->getChildByTag(101), nullptr);
        tap("btnYes_OFF");
        EXPECT_EQ(text(hud()->starBoard(), 300), "0:00");
        // With no usable clear score the first threshold is 4000, the same lead the first has over
        // the third for a regular stage, as in 9000 and 5000.
        EXPECT_EQ(text(hud()->starBoard(), 303), "4000");
    }
}

TEST_F(StageTest, SwipeToTheSecondPageThenPickAStageThere) {
    settings()->setPuzzleLevel(30);
    start(StageLayer::createScene());
    app->touchDown({300, 240});
    app->advance(kFrame);
    // Moves in steps of 20 points with a frame between them, so the view sees a drag and not one
    // jump.
    for (float x = 280; x >= 20; x -= 20) {
        app->touchMove({x, 240});
        app->advance(kFrame);
    }
    app->touchUp({20, 240});
    app->advance(1.0);
    // Pages count from zero, so 1 is the second page, and with 20 stages to a page it starts with
    // stage 21.
    EXPECT_EQ(StageLayer::sharedScene()->pageView()->currentPage(), 1);
    tapItem(stageButton(21));
    EXPECT_TRUE(hud()->goalBoard()->isVisible());
    EXPECT_EQ(hud()->selectedStage(), 21);
}

TEST_F(StageTest, PageDotsFollowTheShownPageAndPagesWithNoStageOpenLookLocked) {
    settings()->setPuzzleLevel(30); // pages 1 and 2 hold open stages, 3 to 5 none
    start(StageLayer::createScene());
    StageLayer* layer = StageLayer::sharedScene();
    // Collects the index of each lit dot, so comparing with a single number also proves that the
    // other four are dark. EXPECT_TRUE does not stop the lambda, hence the second test of dot
    // before it is used.
    auto lit = [layer] {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i) {
            moth::Node* dot = layer->getChildByTag(StageLayer::kPageDotTag + i);
            EXPECT_TRUE(dot) << i;
            if (dot && dot->opacity() == StageLayer::kDotLit) on.push_back(i);
        }
        return on;
    };
    EXPECT_EQ(lit(), std::vector<int>{0});
    for (std::size_t p = 0; p < 5; ++p)
        EXPECT_EQ(layer->pageView()->page(p)->getChildByTag(StageLayer::kLockedPageTag) != nullptr,
                  p >= 2)
            << "page " << p + 1;
    // Jumps forward over a page and then back, so a dot left lit by an earlier page would show up.
    for (int page : {3, 1, 0}) {
        layer->pageView()->scrollToPage(page);
        app->advance(1.0);
        EXPECT_EQ(lit(), std::vector<int>{page});
    }
    // The veil takes no touch: a swipe over a locked page still turns it.
    layer->pageView()->scrollToPage(2, false);
    app->advance(kFrame);
    app->touchDown({20, 240});
    app->advance(kFrame);
    // Dragging to the right turns back, from index 2, the first page without an open stage, to
    // index 1.
    for (float x = 40; x <= 300; x += 20) {
        app->touchMove({x, 240});
        app->advance(kFrame);
    }
    app->touchUp({300, 240});
    app->advance(1.0);
    EXPECT_EQ(lit(), std::vector<int>{1});
}

TEST_F(StageTest, StarBoardYesStartsThePickedStageWithoutSpendingALife) {
    settings()->setPuzzleLevel(20);
    start(StageLayer::createScene());
    // Picks and drops another stage first, so the start must use the latest pick and not the
    // first.
    tapItem(stageButton(12));
    tap("btnNo_OFF");
    tapItem(stageButton(7));
    tap("btnYes_OFF"); // goal board
    app->audio.clear();
    tap("btnYes_OFF"); // star board
    EXPECT_EQ(effects().at(0), "se_select.mp3");
    EXPECT_TRUE(director().isInTransition());
    app->advance(1.1);
    ASSERT_NE(GameStoryLayer::sharedScene(), nullptr);
    EXPECT_EQ(GameStoryLayer::sharedScene()->getStageNumber(), 7);
    EXPECT_EQ(StageLayer::sharedScene(), nullptr);
    // No test step set the lives, so 5 is the number the store began with.
    EXPECT_EQ(store().getInt("LifeKey"), 5);
}
