// Title screen and arcade mode select: music and the sound switch, commands, the mode select,
// where the buttons lead, the pulsing title lettering.
#include <algorithm>

#include "MenusTestSupport.h"
#include "engine/actions/Action.h"
#include "menus/HelpLayer.h"
#include "menus/StageLayer.h"
#include "menus/TitleHUD.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"

namespace {

// Drives the title scene through a headless app: a test builds the scene, taps buttons by their
// frame names, advances time by hand, and then reads what came out. The evidence lies in the
// recorded audio log, the platform commands sent, the key-value store, and the shared layer
// pointers, which go back to null once their scene has left. Settings and stored records have to
// be in place before the scene is built, because the music and the best labels are checked against
// what stood at that moment. Tests that walk through a table of cases rebuild the whole fixture
// for each row.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Gives the normal frame names in item order, so a comparison with a list also checks the order of
// the buttons. The cast is unchecked: the node passed in must exist and really be a Menu.
std::vector<std::string> itemFrames(moth::Node* menu) {
    std::vector<std::string> names;
    for (moth::MenuItem* item : static_cast<moth::Menu*>(menu)->items())
        names.push_back(item->normalName());
    return names;
}

} // namespace

// Adds nothing to MenusTest; it only gives these tests a suite name of their own.
class TitleTest : public MenusTest {};

TEST_F(TitleTest, FreshInstallPlaysTitleMusicAndShowsSoundOn) {
    director().runWithScene(TitleLayer::scene());
    app->advance(kFrame);
    EXPECT_TRUE(contains(app->audio.log, "music-play bgm_title.mp3 loop"));
    EXPECT_TRUE(touchable("btnSound_ON"));
    EXPECT_FALSE(touchable("btnSound_OFF"));
    // The first build also leaves the first-start records behind.
    EXPECT_TRUE(store().getBool("SoundKey"));
}

// Pins the order of the opening commands, not just their presence.
TEST_F(TitleTest, BuildSendsAdCommandsInOrder) {
    director().runWithScene(TitleLayer::scene());
    app->advance(kFrame);
    const std::vector<std::string> expected{"stopAds", "showBannerBtm", "showIcon"};
    const std::vector<std::string> sent = commands();
    // Has to be an ASSERT: the range below reads begin() + 3, which is past the end if fewer were
    // sent. Commands after the third are left open.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), expected);
    for (const auto& [text, title] : app->commands.sent) EXPECT_EQ(title, "command");
}

// Taps the switch once from each starting state. Switching on must start the music and play the
// tap's own cue; switching off must stop the music and stay silent, so the cue follows the new
// setting, not the old one.
TEST_F(TitleTest, SoundToggle) {
    struct Case {
        bool soundBefore;
        const char* shownBefore;
        const char* shownAfter;
        bool musicAtBuild;
        std::vector<std::string> audioAfterTap;
        std::vector<std::string> effectsAfterTap;
    };
    // The audio lines are looked up one by one and others may stand beside them, while the list of
    // effects must match exactly. The empty list in the second row therefore means that no cue at
    // all is allowed.
    const Case cases[] = {
        {false,
         "btnSound_OFF",
         "btnSound_ON",
         false,
         {"music-play bgm_title.mp3 loop"},
         {"se_select.mp3"}},
        {true, "btnSound_ON", "btnSound_OFF", true, {"music-stop"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundBefore ? "sound on" : "sound off");
        // GoogleTest has already run SetUp before the body and will run TearDown after it, so the
        // pair has to come in this order to stay balanced. Each case then starts without the
        // scene, log or setting of the one before.
        TearDown();
        SetUp();
        // Must come before the scene is built, since whether the music starts is checked for the
        // build itself, before any tap.
        settings()->setSound(c.soundBefore);
        director().runWithScene(TitleLayer::scene());
        app->advance(kFrame);
        EXPECT_EQ(contains(app->audio.log, "music-play bgm_title.mp3 loop"), c.musicAtBuild);
        // Drops what the build logged, so that the checks below see only what the tap caused.
        app->audio.clear();

        tap(c.shownBefore);
        EXPECT_TRUE(touchable(c.shownAfter));
        EXPECT_EQ(store().getBool("SoundKey"), !c.soundBefore);
        EXPECT_EQ(effects(), c.effectsAfterTap);
        for (const std::string& line : c.audioAfterTap)
            EXPECT_TRUE(contains(app->audio.log, line)) << line;
    }
}

// The taps form a path: btnArcade opens the mode select, and only there can btnReturn be tapped.
// The rfind(..., 0) == 0 test means "starts with", so it catches any track, not just the title's.
TEST_F(TitleTest, SoundOffSilencesEveryButtonCue) {
    settings()->setSound(false);
    start(TitleLayer::scene());
    tap("btnMyApps_OFF");
    tap("btnArcade_OFF");
    tap("btnReturn_OFF");
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(std::none_of(app->audio.log.begin(), app->audio.log.end(),
                             [](const std::string& l) { return l.rfind("music-play", 0) == 0; }));
}

// The HUD with the modes is built along with the title but stays hidden, and its buttons take no
// touches until btnArcade swaps the two layers.
TEST_F(TitleTest, ModeSelectShowsTaggedMenusAndReturnSendsShowInterEveryTime) {
    start(TitleLayer::scene());
    TitleHUD* hud = TitleLayer::sharedHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_FALSE(touchable("btnTimeAttack"));
    EXPECT_EQ(itemFrames(hud->getChildByTag(TitleHUD::kLeftModesTag)),
              (std::vector<std::string>{"btnTimeAttack_OFF", "btnInfinite_OFF"}));
    EXPECT_EQ(itemFrames(hud->getChildByTag(TitleHUD::kRightModesTag)),
              (std::vector<std::string>{"btnFiveHundred_OFF", "btnOneThousand_OFF"}));

    // The second round shows that returning restores the first state fully and that the command
    // goes out on each return, not just the first.
    for (int round = 0; round < 2; ++round) {
        // Clears the commands of the build or of the previous round. The exact comparison at the
        // end of the round then also proves that opening the mode select sends nothing.
        app->commands.clear();
        tap("btnArcade_OFF");
        EXPECT_TRUE(hud->isVisible());
        EXPECT_FALSE(TitleLayer::sharedScene()->isVisible());
        EXPECT_FALSE(touchable("btnPuzzle")); // never both layers
        tap("btnReturn_OFF");
        EXPECT_FALSE(hud->isVisible());
        EXPECT_TRUE(TitleLayer::sharedScene()->isVisible());
        EXPECT_EQ(commands(), std::vector<std::string>{"showInter"});
    }
}

TEST_F(TitleTest, ModeSelectShowsEachModesBestOnceItHasOne) {
    // Nothing played: no bests. Then each mode's first record, as the result screen keeps it.
    start(TitleLayer::scene());
    // Best labels are found by their tag, which several of them share, so the children are walked
    // instead of asking for one by tag.
    for (moth::Node* child : TitleLayer::sharedHUD()->children())
        EXPECT_NE(child->tag(), TitleHUD::kBestTag);
    // 83.7 seconds show as 01:23: one minute, 23 seconds, the fraction dropped. A distance of 120
    // shows as 1200M, ten metres to the unit. The 0 for the thousand mode counts as no record, so
    // four stored values give three labels.
    store().setDouble("BestTime", 83.7);
    store().setDouble("BestFiveScore", 3000);
    store().setDouble("BestThousandScore", 0);
    store().setInt("BestDistance", 120);
    // Starts the title again after the records are written, and the loop below asks for the shared
    // HUD anew rather than keeping the one from the first start.
    start(TitleLayer::scene());
    std::vector<std::string> bests;
    for (moth::Node* child : TitleLayer::sharedHUD()->children())
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(child);
            l && child->tag() == TitleHUD::kBestTag)
            bests.push_back(l->getString());
    EXPECT_EQ(bests, (std::vector<std::string>{"Best 01:23", "Best 3000", "Best 1200M"}));
    // A damaged store's -1 is no record, not "Best -1".
    for (const char* key : {"BestTime", "BestFiveScore", "BestThousandScore"})
        store().setDouble(key, -1);
    // The distance is stored as an int, unlike the other three, so it can't go through the loop
    // above.
    store().setInt("BestDistance", -1);
    start(TitleLayer::scene());
    for (moth::Node* child : TitleLayer::sharedHUD()->children())
        EXPECT_NE(child->tag(), TitleHUD::kBestTag);
}

// Maps each button to the mode number the play scene must report: 0 and 1 are the upper rows of
// the table, 2 and 3 the lower, whatever menu the button sits in.
TEST_F(TitleTest, EachModeButtonStartsArcadePlayWithItsMode) {
    struct Case {
        const char* frame;
        int mode;
    };
    const Case cases[] = {{"btnTimeAttack_OFF", 0},
                          {"btnFiveHundred_OFF", 1},
                          {"btnOneThousand_OFF", 2},
                          {"btnInfinite_OFF", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        TearDown();
        SetUp();
        start(TitleLayer::scene());
        tap("btnArcade_OFF");
        app->audio.clear();
        tap(c.frame);
        // at(0) throws on an empty list, so a missing cue fails the test instead of reading out of
        // range.
        EXPECT_EQ(effects().at(0), "se_select.mp3");
        EXPECT_TRUE(director().isInTransition());
        // Long enough to outlast the transition; only then is the old scene gone and its shared
        // pointer null.
        app->advance(1.1);
        ASSERT_NE(GameLayer::sharedScene(), nullptr);
        EXPECT_EQ(GameLayer::sharedScene()->getGameMode(), c.mode);
        EXPECT_EQ(TitleLayer::sharedScene(), nullptr);
    }
}

// btnArcade is tapped in between because btnReview is reached from the mode select. The count of
// two shows that this middle tap sends no command.
TEST_F(TitleTest, PlatformButtonsSendTheirCommands) {
    start(TitleLayer::scene());
    tap("btnMyApps_OFF");
    tap("btnArcade_OFF");
    tap("btnReview_OFF.png");
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(commands()[0], "myURL");
    EXPECT_EQ(commands()[1], "review");
}

TEST_F(TitleTest, ShareButtonsSendShareCommands) {
    struct Case {
        const char* frame;
        const char* prefix;
    };
    for (const Case& c : {Case{"btnTwitter", "twitter@"}, Case{"btnFacebook", "facebook@"},
                          Case{"btnLine", "line@"}}) {
        SCOPED_TRACE(c.frame);
        TearDown();
        SetUp();
        start(TitleLayer::scene());
        tap(std::string(c.frame) + "_OFF");
        ASSERT_EQ(commands().size(), 1u);
        // Only the start is fixed; what follows the @ is free to change.
        EXPECT_EQ(commands()[0].rfind(c.prefix, 0), 0u) << commands()[0];
        EXPECT_EQ(effects(), std::vector<std::string>{"se_select.mp3"});
    }
}

// Each case brings its own test of arrival. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in Case.
TEST_F(TitleTest, StoryAndHelpButtonsLeaveThroughAFade) {
    struct Case {
        const char* frame;
        bool (*arrived)(moth::Scene*);
    };
    const Case cases[] = {
        {"btnPuzzle_OFF", [](moth::Scene*) { return StageLayer::sharedScene() != nullptr; }},
        {"btnHelp_OFF",
         [](moth::Scene* s) {
             // The help layer is recognised by searching the whole running scene for its type,
             // whereas the stage layer is known by its shared pointer.
             for (moth::Node* n : moth::allNodes(s))
                 if (dynamic_cast<HelpLayer*>(n)) return true;
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        TearDown();
        SetUp();
        start(TitleLayer::scene());
        tap(c.frame);
        EXPECT_TRUE(director().isInTransition());
        app->advance(1.1);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_TRUE(c.arrived(director().runningScene()));
        EXPECT_EQ(TitleLayer::sharedScene(), nullptr); // the title's layers are gone
    }
}

// Samples the scale at three stages: nearly nothing on the first frame, about full size after half
// a second, then swinging around 1.
TEST_F(TitleTest, TitleLetteringGrowsThenPulsesAfterTheEntry) {
    director().runWithScene(TitleLayer::scene());
    app->advance(kFrame);
    TitleLayer* title = TitleLayer::sharedScene();
    ASSERT_NE(title->titleString(), nullptr);
    EXPECT_LT(title->titleString()->scale(), 0.1f);
    app->advance(0.5);
    EXPECT_NEAR(title->titleString()->scale(), 1.0f, 0.02f);
    // Both start outside the range of the pulse, so the first sample replaces them. The 90 frames
    // must take in both extremes, 0.98 and 1.0204, which is about 1 / 0.98.
    float low = 2, high = 0;
    for (int i = 0; i < 90; ++i) {
        app->advance(kFrame);
        low = std::min(low, title->titleString()->scale());
        high = std::max(high, title->titleString()->scale());
    }
    EXPECT_NEAR(low, 0.98f, 0.005f);
    EXPECT_NEAR(high, 1.0204f, 0.005f);
    EXPECT_EQ(title->titleString()->zOrder(), -1);
}
