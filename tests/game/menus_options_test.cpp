// The options board: the sound levels step, are saved under their own keys and are heard at
// their gains; the sound switch still mutes both; Back (button or key) closes the board and
// leaves the screen beneath as it was.
#include "MenusTestSupport.h"
#include "menus/OptionsLayer.h"
#include "menus/TitleLayer.h"
#include "state/SoundSettings.h"

class OptionsTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        addBakedButtons();
    }
    OptionsLayer* openFromTitle() {
        start(TitleLayer::scene());
        tap("btnOptions_OFF");
        return find<OptionsLayer>();
    }
    moth::MenuItem* row(OptionsLayer* board, int i) {
        for (moth::Node* n : moth::allNodes(board))
            if (n->tag() == OptionsLayer::kRowTag + i) return dynamic_cast<moth::MenuItem*>(n);
        return nullptr;
    }
    std::string shownValue(OptionsLayer* board, int i) {
        for (moth::Node* n : moth::allNodes(row(board, i)))
            if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) return l->getString();
        return {};
    }
};

TEST_F(OptionsTest, LevelsStepAreSavedAndAreHeardAtTheirGains) {
    OptionsLayer* board = openFromTitle();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(shownValue(board, 0), "High");
    EXPECT_EQ(shownValue(board, 1), "High");
    // A touch on the title's Story beneath stops at the board.
    auto storyCentre = [&] {
        moth::MenuItem* story = app->findMenuItems("btnPuzzle_OFF").at(0);
        const moth::Rect r = story->boundingBox();
        return story->parent()->convertToWorldSpace({r.midX(), r.midY()});
    };
    EXPECT_EQ(director().touchReceiverAt(storyCentre()), board);

    struct Step {
        int row;
        const char* shown;
        std::vector<std::string> audio; // what the press made the recorder log
    };
    const Step steps[] = {
        {1, "Off", {}}, // effects off: not even the cue
        {1, "Low", {"effect se_select.mp3 gain 0.25"}},
        {1, "Medium", {"effect se_select.mp3 gain 0.5"}},
        {0, "Off", {"music-volume 0", "effect se_select.mp3 gain 0.5"}},
        {0, "Low", {"music-volume 0.075", "effect se_select.mp3 gain 0.5"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        app->audio.clear();
        tapItem(row(board, s.row));
        EXPECT_EQ(shownValue(board, s.row), s.shown);
        EXPECT_EQ(app->audio.log, s.audio);
    }
    EXPECT_EQ(store().getInt(SoundSettings::kMusicLevelKey), int(SoundLevel::Low));
    EXPECT_EQ(store().getInt(SoundSettings::kEffectsLevelKey), int(SoundLevel::Medium));
    // Written through to the file at once.
    moth::Store onDisk(store().path());
    EXPECT_EQ(onDisk.getInt(SoundSettings::kEffectsLevelKey), int(SoundLevel::Medium));

    // The switch still mutes both.
    app->audio.clear();
    SoundSettings::setSoundOn(false);
    tapItem(row(board, 1));
    EXPECT_TRUE(app->audio.effects().empty());
    SoundSettings::setSoundOn(true);

    tap("btnBack_OFF");
    EXPECT_EQ(find<OptionsLayer>(), nullptr);
    EXPECT_NE(dynamic_cast<moth::Menu*>(director().touchReceiverAt(storyCentre())), nullptr);
}

TEST_F(OptionsTest, TheBackKeyClosesItAndAStoreOutOfRangeReadsAsTheNearestLevel) {
    store().setInt(SoundSettings::kMusicLevelKey, 9);
    store().setInt(SoundSettings::kEffectsLevelKey, -4);
    OptionsLayer* board = openFromTitle();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(shownValue(board, 0), "High");
    EXPECT_EQ(shownValue(board, 1), "Off");
    EXPECT_TRUE(director().dispatchAction(moth::InputAction::Back));
    app->advance(kFrame);
    EXPECT_EQ(find<OptionsLayer>(), nullptr);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    // Without a window there is nothing to make fullscreen: no such row, the language follows
    // the sound levels.
    OptionsLayer* again = openFromTitle();
    EXPECT_EQ(shownValue(again, 2), "English");
    EXPECT_EQ(row(again, 3), nullptr);
}
