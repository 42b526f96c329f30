// Help pages: five taps through the pages back to the title, one prompt above the page each time.
#include "MenusTestSupport.h"
#include "engine/core/InputAction.h"
#include "menus/HelpLayer.h"
#include "menus/TitleLayer.h"

// Walks the help screen by taps and by keys and reads its progress from the children of the layer,
// where pages are menus and the prompt is a tagged label. A turn adds the new page above the old
// ones, which stay, and leaves a single prompt. Leaving takes a transition during which the layer
// can still be found; 0.6 seconds later the title has taken its place.
class HelpTest : public MenusTest {};

TEST_F(HelpTest, FiveTapsLeadThroughThePagesToTheTitle) {
    director().runWithScene(HelpLayer::scene());
    app->advance(kFrame);
    EXPECT_EQ(commands(), std::vector<std::string>{"stopAds"});
    HelpLayer* help = find<HelpLayer>();
    ASSERT_NE(help, nullptr);

    for (int page = 0; page < HelpLayer::kPageCount; ++page) {
        SCOPED_TRACE(page);
        int prompts = 0;
        // Goes through the children by hand, since getChildByTag would return one prompt and hide
        // a second left over from the page before.
        for (moth::Node* child : help->children())
            if (child->tag() == HelpLayer::kPromptTag) {
                ++prompts;
                EXPECT_EQ(child->zOrder(), 1);
                EXPECT_EQ(static_cast<moth::BitmapLabel*>(child)->getString(), "Touch");
            }
        EXPECT_EQ(prompts, 1);
        // The newest page lies on top and takes the tap.
        const std::string file = HelpLayer::pageFile(page, 480);
        EXPECT_EQ(help->children().back()->tag(), HelpLayer::kPromptTag);
        app->audio.clear();
        tap(file);
        EXPECT_EQ(effects(), std::vector<std::string>{"se_select.mp3"});
    }
    // The fifth tap lays no further page or prompt, it only starts the way to the title.
    EXPECT_EQ(help->getChildByTag(HelpLayer::kPromptTag), nullptr);
    app->advance(0.6);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(find<HelpLayer>(), nullptr);
}

TEST_F(HelpTest, PromptBlinksOncePerSecond) {
    start(HelpLayer::scene());
    moth::Node* prompt = find<HelpLayer>()->getChildByTag(HelpLayer::kPromptTag);
    int hiddenFrames = 0;
    for (int i = 0; i < 120; ++i) {
        app->advance(kFrame);
        if (!prompt->isVisible()) ++hiddenFrames;
    }
    // Half of the 120 frames would be 60; the wide limits allow for the point in the blink at
    // which counting starts.
    EXPECT_GT(hiddenFrames, 40);
    EXPECT_LT(hiddenFrames, 80);
}

TEST(HelpPages, TallScreensTakeTheTwins) {
    EXPECT_STREQ(HelpLayer::pageFile(0, 480), "help00.png");
    EXPECT_STREQ(HelpLayer::pageFile(4, 480), "help04.png");
    EXPECT_STREQ(HelpLayer::pageFile(0, 568), "help00_w.png");
    EXPECT_STREQ(HelpLayer::pageFile(1, 568), "help_01w.png");
    EXPECT_STREQ(HelpLayer::pageFile(0, 540), "help00_w.png"); // its middle covers 540
    EXPECT_STREQ(HelpLayer::pageFile(1, 569), "help01_t.png");
    EXPECT_STREQ(HelpLayer::pageFile(4, 720), "help04_t.png");
}

TEST_F(HelpTest, KeysTurnThePagesAndBackLeavesForTheTitle) {
    using A = moth::InputAction;
    struct Case {
        const char* name;
        std::vector<A> actions;
        int pagesShown; // pages laid on the screen before it leaves, or while it stays
        bool leaves;
    };
    // The first page counts as shown, so two confirms give 3. The last row has five presses but 5
    // pages: four turn, the fifth leaves.
    const Case cases[] = {
        {"confirm turns", {A::Confirm, A::Confirm}, 3, false},
        {"right turns", {A::Right}, 2, false},
        {"up and left do nothing", {A::Up, A::Left, A::Down}, 1, false},
        {"back leaves at once", {A::Confirm, A::Back}, 2, true},
        {"pause leaves too", {A::Pause}, 1, true},
        {"past the last page", {A::Confirm, A::Right, A::Confirm, A::Confirm, A::Confirm}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(HelpLayer::scene());
        director().setKeysInUse(true);
        for (A a : c.actions) {
            director().dispatchAction(a);
            app->advance(kFrame);
        }
        // One frame after the last key the layer is still there even if it is leaving, so its
        // pages can be counted now.
        HelpLayer* help = find<HelpLayer>();
        ASSERT_NE(help, nullptr);
        int pages = 0;
        for (moth::Node* child : help->children())
            if (dynamic_cast<moth::Menu*>(child)) ++pages;
        EXPECT_EQ(pages, c.pagesShown);
        app->advance(0.6);
        EXPECT_EQ(TitleLayer::sharedScene() != nullptr, c.leaves);
        // After leaving, help points to a layer that is gone, so it may be read only in the cases
        // that stay.
        if (!c.leaves) {
            // Keys in use: the prompt names the key.
            auto* prompt =
                static_cast<moth::BitmapLabel*>(help->getChildByTag(HelpLayer::kPromptTag));
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->getString(), "Press Enter");
        }
        // The director lives on into the next case, which should open its screen with no keys in
        // use.
        director().setKeysInUse(false);
    }
}

TEST_F(HelpTest, NamesTheKeysOnceAKeyWasUsed) {
    start(HelpLayer::scene());
    EXPECT_EQ(find<HelpLayer>()->getChildByTag(HelpLayer::kKeysTag), nullptr);
    // Set before the second scene is built, so this covers a help screen that opens with keys
    // already in use.
    director().setKeysInUse(true);
    director().replaceScene(HelpLayer::scene());
    app->advance(kFrame);
    moth::Node* line = find<HelpLayer>()->getChildByTag(HelpLayer::kKeysTag);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(dynamic_cast<moth::BitmapLabel*>(line)->getString(),
              "Arrow keys walk and dig, P pauses, Enter picks");
}
