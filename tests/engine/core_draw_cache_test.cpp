// Kept transforms and sprite quads: whatever changes after a draw shows in the next one exactly
// as in a node built that way from the start, and the queue's batches survive its growth.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace moth::testing {
namespace {

// Keeps every vertex of a frame, and each batch's texture and size.
class VertexRenderer : public Renderer {
public:
    void beginFrame(Color4B) override {
        vertices.clear();
        batches.clear();
    }
    void drawQuads(const QuadBatch& b) override {
        vertices.insert(vertices.end(), b.vertices.begin(), b.vertices.end());
        batches.emplace_back(b.texture.path ? *b.texture.path : std::string(),
                             b.vertices.size() / 4);
    }
    void endFrame() override {}
    std::vector<Vertex> vertices;
    std::vector<std::pair<std::string, std::size_t>> batches;
};

// Bit for bit: a kept value must be the value a fresh computation gives.
void expectSameVertices(const std::vector<Vertex>& got, const std::vector<Vertex>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].u, want[i].u);
        EXPECT_EQ(got[i].v, want[i].v);
        EXPECT_EQ(got[i].color, want[i].color);
    }
}

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v)
            return false;
    return true;
}

class DrawCacheTest : public CoreTest {
protected:
    void SetUp() override {
        engine_->files().setSearchPaths({std::string(VELMOTH_FIXTURE_DIR) + "/engine"});
        ASSERT_TRUE(engine_->frames().addSheet("sheet.plist"));
    }
    // A fresh scene: a holder node with a sprite of the trimmed frame and an image sprite.
    void build() {
        Scene* scene = runScene();
        holder = scene->addChild(std::make_unique<Node>());
        holder->setContentSize({50, 40});
        holder->setAnchorPoint({0.25f, 0.5f});
        holder->setPosition(100, 120);
        holder->setRotation(10);
        sprite = holder->addChild(Sprite::createWithFrame("block_red.png"));
        sprite->setPosition(7, 9);
        image = holder->addChild(Sprite::createWithImage("sheet.png"));
        image->setPosition(-30, 20);
    }
    std::vector<Vertex> draw() {
        director().draw(vertexRenderer);
        return vertexRenderer.vertices;
    }
    VertexRenderer vertexRenderer;
    Node* holder = nullptr;
    Sprite* sprite = nullptr;
    Sprite* image = nullptr;
};

TEST_F(DrawCacheTest, ChangesAfterADrawShowAsInAFreshTree) {
    using Change = std::function<void(Node*)>;
    const std::vector<std::pair<const char*, Change>> geometry = {
        {"position",
         [](Node* n) {
             n->setPosition({3, -4});
         }},
        {"position x y", [](Node* n) { n->setPosition(11, 2); }},
        {"anchor",
         [](Node* n) {
             n->setAnchorPoint({0, 1});
         }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorForPosition(true); }},
        {"content size",
         [](Node* n) {
             n->setContentSize({70, 15});
         }},
        {"scale", [](Node* n) { n->setScale(1.5f); }},
        {"scale x", [](Node* n) { n->setScaleX(-1.f); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
        {"rotation", [](Node* n) { n->setRotation(33); }},
        {"rotation x", [](Node* n) { n->setRotationX(-20); }},
        {"rotation y", [](Node* n) { n->setRotationY(45); }},
        {"skew x", [](Node* n) { n->setSkewX(12); }},
        {"skew y", [](Node* n) { n->setSkewY(-8); }},
    };
    struct Case {
        std::string name;
        std::function<void()> change;
    };
    std::vector<Case> cases;
    // Each geometry change on a sprite, on an image sprite, and on their parent (which must
    // carry it down to both).
    for (const auto& [name, change] : geometry) {
        cases.push_back({std::string("sprite ") + name, [this, c = change] { c(sprite); }});
        cases.push_back({std::string("image ") + name, [this, c = change] { c(image); }});
        cases.push_back({std::string("parent ") + name, [this, c = change] { c(holder); }});
    }
    cases.push_back({"flip x", [this] { sprite->setFlipX(true); }});
    cases.push_back({"flip y", [this] { image->setFlipY(true); }});
    cases.push_back({"frame by name", [this] { sprite->setSpriteFrame("arrow.png"); }});
    cases.push_back(
        {"frame", [this] { image->setSpriteFrame(engine_->frames().find("arrow.png")); }});
    cases.push_back({"image", [this] { sprite->initWithImageFile("sheet-hd.png"); }});
    // A trimmed frame's quad depends on the content size only through a flip.
    cases.push_back({"flipped content", [this] {
                         sprite->setFlipX(true);
                         director().draw(vertexRenderer);
                         sprite->setContentSize({40, 40});
                     }});
    cases.push_back({"base content size", [this] { image->Node::setContentSize({10, 90}); }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        const std::vector<Vertex> before = draw();
        c.change();
        const std::vector<Vertex> after = draw();
        EXPECT_FALSE(sameVertices(before, after)); // the change shows at all
        build();
        c.change();
        expectSameVertices(after, draw());
    }
}

TEST_F(DrawCacheTest, SheetsRegisteredAgainReachSpritesAlreadyShown) {
    build();
    draw();
    ASSERT_FALSE(vertexRenderer.batches.empty());
    EXPECT_NE(vertexRenderer.batches[0].first.find("/sheet.png"), std::string::npos);
    // The same frame names on the -hd atlas: the shown frames change in place.
    ASSERT_TRUE(engine_->frames().addSheet("sheet-hd.plist"));
    const std::vector<Vertex> hd = draw();
    EXPECT_NE(vertexRenderer.batches[0].first.find("sheet-hd.png"), std::string::npos);
    build();
    expectSameVertices(hd, draw());

    // A texture registered again with another size moves the texture coordinates.
    Texture* tex = engine_->textures().add("/virtual/t.png", 64, 64, 1.f);
    SpriteFrame frame{"t", tex, Rect(0, 0, 16, 16), false, {}, {16, 16}, {16, 16}};
    sprite->setSpriteFrame(&frame);
    draw();
    engine_->textures().add("/virtual/t.png", 128, 64, 1.f);
    draw();
    ASSERT_GE(vertexRenderer.vertices.size(), 4u);
    EXPECT_EQ(vertexRenderer.vertices[1].u, 16.f / 128.f);
    sprite->removeFromParent(); // before the frame goes out of scope
    draw();
}

TEST_F(DrawCacheTest, LongRunsKeepTheirBatchesAndVerticesAsTheQueueGrows) {
    Scene* scene = runScene();
    TextureCache& tc = engine_->textures();
    const Texture* a = tc.add("/virtual/a.png", 64, 64, 1.f);
    const Texture* b = tc.add("/virtual/b.png", 64, 64, 1.f);
    SpriteFrame fa{"a", a, Rect(0, 0, 16, 16), false, {}, {16, 16}, {16, 16}};
    SpriteFrame fb{"b", b, Rect(0, 0, 8, 8), false, {}, {8, 8}, {8, 8}};
    const std::vector<std::pair<const SpriteFrame*, int>> runs = {
        {&fa, 150}, {&fb, 3}, {&fa, 400}, {&fb, 1}};
    int index = 0;
    for (const auto& [frame, count] : runs)
        for (int i = 0; i < count; ++i, ++index) {
            auto s = std::make_unique<Sprite>();
            s->setSpriteFrame(frame);
            s->setPosition(float(index), 0);
            scene->addChild(std::move(s));
        }
    for (int frameNo = 0; frameNo < 2; ++frameNo) { // the second reuses the grown storage
        SCOPED_TRACE(frameNo);
        draw();
        ASSERT_EQ(vertexRenderer.batches.size(), runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(vertexRenderer.batches[r].first, *runs[r].first->texture->ref().path);
            EXPECT_EQ(vertexRenderer.batches[r].second, std::size_t(runs[r].second));
        }
        // Every sprite's bottom-left corner where its position puts it, in order.
        ASSERT_EQ(vertexRenderer.vertices.size(), std::size_t(index) * 4);
        for (int i = 0; i < index; ++i) {
            const float half = i >= 150 && i < 153 ? 4.f : i == index - 1 ? 4.f : 8.f;
            ASSERT_EQ(vertexRenderer.vertices[std::size_t(i) * 4].x, float(i) - half) << i;
        }
    }
}

} // namespace
} // namespace moth::testing
