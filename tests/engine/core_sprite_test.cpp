// Sprites from sheet frames (trimmed, rotated, -hd), their quads and tints; frame animation;
// finding menu items by picture name.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/actions/Animate.h"
#include "engine/core/SceneQuery.h"
#include "engine/resources/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

namespace moth::testing {
namespace {

// Checks what sprites show, from the sheet frame down to the vertices handed to the renderer. The
// fixture points the file search at the test sheets and starts an empty scene; a test then loads a
// sheet before creating sprites by frame name, because names are looked up at creation. Geometry
// is read straight from a sprite's quad, while tints and drawing order are read from the batches
// recorded by a whole draw. The last test looks the scene up from outside, by picture name and as
// a JSON dump.
class SpriteTest : public CoreTest {
protected:
    void SetUp() override {
        engine_->files().setSearchPaths({std::string(VELMOTH_FIXTURE_DIR) + "/engine"});
        scene = runScene();
    }
    // The quad of a lone sprite, drawn through the renderer.
    std::vector<Vertex> quadOf(const Sprite& s) {
        // The quad is taken in world space at full opacity; a false result would mean there was no
        // picture to draw.
        Vertex q[4];
        EXPECT_TRUE(s.pictureQuad(q, s.nodeToWorldTransform(), 1.f));
        return {q, q + 4};
    }
    Scene* scene = nullptr;
};

// The texture pair is u and w, w being compared with the vertex's v. It gets the tighter tolerance
// since it runs from 0 to 1.
void expectCorner(const Vertex& v, float x, float y, float u, float w) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.u, u, 1e-5f);
    EXPECT_NEAR(v.v, w, 1e-5f);
}

TEST_F(SpriteTest, TrimmedAndRotatedFramesFromEitherSheet) {
    for (const char* sheet : {"sheet.plist", "sheet-hd.plist"}) {
        SCOPED_TRACE(sheet);
        // Both sheets are asked for the same names, so frames of the first must be gone before the
        // second is loaded.
        engine_->frames().clear();
        ASSERT_TRUE(engine_->frames().addSheet(sheet));
        // The hd atlas is twice as large and holds two pixels per point. Both factors cancel out:
        // 20 points end at 20/64 or 40/128, so one set of expectations serves both sheets.
        const float tw = std::string(sheet) == "sheet.plist" ? 64.f : 128.f;
        const float th = tw / 2.f, px = tw / 64.f; // pixels per point

        Sprite* block = scene->addChild(Sprite::createWithFrame("block_red.png"));
        block->setPosition(12, 16); // anchor in the middle: the content starts at (0, 0)
        EXPECT_EQ(block->contentSize(), Size(24, 32));
        std::vector<Vertex> q = quadOf(*block);
        // 20 x 30 trimmed, centred in 24 x 32 and shifted by the offset (1, -2).
        expectCorner(q[0], 3, -1, 0, 30 * px / th);
        expectCorner(q[3], 23, 29, 20 * px / tw, 0);

        Sprite* arrow = scene->addChild(Sprite::createWithFrame("arrow.png"));
        arrow->setPosition(8, 5);
        q = quadOf(*arrow);
        // Stored on its side at (20, 0): 10 wide, 16 tall in the atlas.
        const float l = 20 * px / tw, r = 30 * px / tw, b = 16 * px / th;
        expectCorner(q[0], 0, 0, l, 0);
        // Going right on screen keeps u and moves v, which is how a frame stored on its side is
        // turned upright again.
        expectCorner(q[1], 16, 0, l, b);
        expectCorner(q[2], 0, 10, r, 0);
        expectCorner(q[3], 16, 10, r, b);

        // For this turned frame a horizontal flip has to swap v, not u, because screen x runs
        // along the atlas's v.
        arrow->setFlipX(true);
        q = quadOf(*arrow);
        expectCorner(q[0], 0, 0, l, b);
        expectCorner(q[1], 16, 0, l, 0);
        block->removeFromParent();
        arrow->removeFromParent();
    }
}

// A quad copied as a rectangle of whole texels (SDL's software renderer) truncates u * size: a
// frame's edges must come back as the texels they are on a sheet of any size, or the copy starts
// a texel early in the sheet's transparent padding (a dark line along a full-screen picture).
TEST(TexelCoordTest, EdgesComeBackWholeOnSidesThatAreNoPowerOfTwo) {
    int wrong = 0;
    for (const int side : {644, 1000, 1460, 2892, 3856, 4096})
        for (int edge = 0; edge <= side; ++edge) {
            const float size = static_cast<float>(side), e = static_cast<float>(edge);
            const float u = texelCoord(e, size);
            wrong += static_cast<int>(u * size) != edge;
            EXPECT_LT(u * size - e, 1e-3f) << edge << " of " << side;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpriteTest, ColourAndCascadedOpacityTintTheVertices) {
    ASSERT_TRUE(engine_->frames().addSheet("sheet.plist"));
    Node* holder = scene->addChild(std::make_unique<Node>());
    holder->setOpacity(128);
    Sprite* s = holder->addChild(Sprite::createWithFrame("block_red.png"));
    s->setColor({255, 0, 10});
    director().draw(renderer);
    ASSERT_EQ(renderer.batches.size(), 1u);
    // The holder's 128 reaches the child as alpha, while the colour is the sprite's own.
    EXPECT_EQ(renderer.batches[0].firstColor, (Color4B{255, 0, 10, 128}));
    EXPECT_NE(renderer.batches[0].texture.find("sheet.png"), std::string::npos);
    // With cascading off the holder's opacity stays its own and the child is back at 255.
    holder->setCascadeOpacity(false);
    director().draw(renderer);
    EXPECT_EQ(renderer.batches[0].firstColor.a, 255);

    // A dimmer's dialog is drawn over it at full strength.
    holder->removeFromParent();
    auto* dimmer = scene->addChild(std::make_unique<ColorLayer>(Color4B{0, 0, 0, 192}));
    dimmer->addChild(Sprite::createWithFrame("block_red.png"));
    director().draw(renderer);
    ASSERT_EQ(renderer.batches.size(), 2u);
    // The layer's 192 belongs to its own fill, drawn first; its child does not inherit it.
    EXPECT_EQ(renderer.batches[0].firstColor.a, 192);
    EXPECT_EQ(renderer.batches[1].firstColor.a, 255);
}

TEST_F(SpriteTest, MissingPicturesShowNothingAndDoNotCrash) {
    Sprite* s = scene->addChild(Sprite::createWithFrame("no-such-frame"));
    Sprite* i = scene->addChild(Sprite::createWithImage("no-such.png"));
    // A missing frame or image still yields a sprite that can be added and drawn, with an empty
    // name or size, and it produces no batch.
    EXPECT_EQ(s->displayName(), "");
    EXPECT_EQ(i->contentSize(), Size(0, 0));
    director().draw(renderer);
    EXPECT_TRUE(renderer.batches.empty());
    Sprite* img = scene->addChild(Sprite::createWithImage("sheet.png"));
    // Without a sheet frame the whole image is the picture, and its file name serves as the
    // display name.
    EXPECT_EQ(img->contentSize(), Size(64, 32));
    EXPECT_EQ(img->displayName(), "sheet.png");
}

TEST_F(SpriteTest, AnimateShowsFramesInTimeAndEndsAsAsked) {
    ASSERT_TRUE(engine_->frames().addSheet("sheet.plist"));
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        Sprite* s = scene->addChild(Sprite::createWithFrame("block_red.png"));
        Animation anim = Animation::fromFrameNames({"arrow.png", "missing.png", "block_red.png"},
                                                   0.1f, 2, restore);
        ASSERT_EQ(anim.frames.size(), 2u); // the unknown name is left out
        // The starting picture differs from the animation's last one, so restoring it is visible
        // as a fifth entry.
        s->setSpriteFrame("arrow.png");
        s->runAction(Animate::create(anim));
        std::vector<std::string> shown;
        // 24 steps are 0.4 s, exactly two loops of two frames at 0.1 s, so the ending falls within
        // the last step. Only changes of picture are recorded.
        for (int i = 0; i < 24; ++i) {
            director().step(1.f / 60.f);
            if (shown.empty() || shown.back() != s->displayName())
                shown.push_back(s->displayName());
        }
        // Two loops of two frames, then the original frame back, or the last one kept.
        std::vector<std::string> expected{"arrow.png", "block_red.png", "arrow.png",
                                          "block_red.png"};
        if (restore) expected.push_back("arrow.png");
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        s->removeFromParent();
    }
}

TEST_F(SpriteTest, TouchableMenuItemsAreFoundByTheirNormalPicture) {
    ASSERT_TRUE(engine_->frames().addSheet("sheet.plist"));
    Node* layer = scene->addChild(std::make_unique<Node>());
    Menu* menu = layer->addChild(std::make_unique<Menu>());
    auto* item = menu->addItem(MenuItemSprite::create("block_red.png", "arrow.png", nullptr));
    EXPECT_EQ(item->contentSize(), Size(24, 32));
    EXPECT_EQ(findTouchableMenuItems(scene, "block_red.png").size(), 1u);
    EXPECT_TRUE(findTouchableMenuItems(scene, "arrow.png").empty()); // pressed picture
    std::string dump = dumpSceneJson(director());
    EXPECT_NE(dump.find("\"class\":\"MenuItemSprite\""), std::string::npos);
    EXPECT_NE(dump.find("\"frame\":\"block_red.png\""), std::string::npos);
    // From here one condition at a time is broken and put back: a visible ancestor, an enabled
    // menu, a menu taking touches, an enabled item. Without the reset the next check would pass
    // for the wrong reason.
    layer->setVisible(false);
    EXPECT_TRUE(findTouchableMenuItems(scene, "block_red.png").empty());
    layer->setVisible(true);
    menu->setEnabled(false);
    EXPECT_TRUE(findTouchableMenuItems(scene, "block_red.png").empty());
    menu->setEnabled(true);
    menu->setTouchEnabled(false);
    EXPECT_TRUE(findTouchableMenuItems(scene, "block_red.png").empty());
    menu->setTouchEnabled(true);
    item->setEnabled(false);
    EXPECT_TRUE(findTouchableMenuItems(scene, "block_red.png").empty());
    item->setEnabled(true);

    // Found in drawing order, from menus at any depth; a menu item outside a menu is not one.
    Node* deep = layer->addChild(std::make_unique<Node>())->addChild(std::make_unique<Node>());
    Menu* later = deep->addChild(std::make_unique<Menu>());
    auto* second = later->addItem(MenuItemSprite::create("block_red.png", "arrow.png", nullptr));
    layer->addChild(MenuItemSprite::create("block_red.png", "arrow.png", nullptr));
    EXPECT_EQ(findTouchableMenuItems(scene, "block_red.png"),
              (std::vector<MenuItem*>{item, second}));
    // Hiding the inner branch drops its item and leaves the one in the other menu.
    deep->setVisible(false);
    EXPECT_EQ(findTouchableMenuItems(scene, "block_red.png"), (std::vector<MenuItem*>{item}));
}

} // namespace
} // namespace moth::testing
