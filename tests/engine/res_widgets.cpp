// Drawing widgets on the headless backend: label layout, bar geometry, particle simulation.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/RenderQueue.h"
#include "engine/resources/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ProgressBar.h"

using namespace moth;

namespace {

// Keeps every quad it is given.
struct CapturingRenderer : Renderer {
    struct Quad {
        Vertex v[4];
        BlendMode blend;
        std::string texture;
        Vec2 centre() const { return {(v[0].x + v[3].x) / 2, (v[0].y + v[3].y) / 2}; }
    };
    std::vector<Quad> quads;
    void beginFrame(Color4B) override {}
    void drawQuads(const QuadBatch& b) override {
        for (std::size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
            Quad q;
            std::copy(b.vertices.begin() + i, b.vertices.begin() + i + 4, q.v);
            q.blend = b.blend;
            q.texture = b.texture.path ? *b.texture.path : "";
            quads.push_back(q);
        }
    }
    void endFrame() override {}
};

std::vector<CapturingRenderer::Quad> drawNode(Node& node, float opacity = 1.f) {
    CapturingRenderer r;
    RenderQueue q;
    q.begin(&r);
    node.visit(q, Affine::identity(), opacity);
    q.flush();
    return r.quads;
}

struct WidgetTest : testing::Test {
    fixtures::TempDir tmp;
    HeadlessApp app{fixtures::fixtureDir(), tmp.dir()};
    Scene* scene = nullptr;
    WidgetTest() {
        auto s = std::make_unique<Scene>();
        scene = s.get();
        app.director().runWithScene(std::move(s));
        app.advance(1.0 / 60);
    }
};

} // namespace

TEST_F(WidgetTest, LabelLaysOutGlyphsWithKerning) {
    BitmapLabel label("AV", "font.fnt");
    ASSERT_NE(label.font(), nullptr);
    // A: x offset 1, advance 11; the pair A,V kerns by -2, so V starts at 9.
    ASSERT_EQ(label.glyphCount(), 2u);
    EXPECT_EQ(label.glyphRect(0), Rect(1, 6, 10, 12)); // 2 below the top of a 20-high line
    EXPECT_EQ(label.glyphRect(1), Rect(9, 6, 10, 12));
    EXPECT_EQ(label.contentSize(), Size(19, 20));
    EXPECT_EQ(label.anchorPoint(), Vec2(0.5f, 0.5f));

    const struct {
        std::string text;
        Size size;
        std::size_t glyphs;
    } cases[] = {
        {"", {0, 0}, 0},          {"A A", {27, 20}, 2}, // 11 + 5 + 11; a space draws nothing
        {"A\nA", {11, 40}, 2},                          // two lines
        {"\xC3\xA9", {9, 20}, 1},                       // UTF-8 decoded to U+00E9
        {"A?\xFF", {11, 20}, 1}, // glyphs the font lacks and bad bytes are skipped
        {"VA", {21, 20}, 2},     // no kerning pair this way round
    };
    for (const auto& c : cases) {
        label.setString(c.text);
        EXPECT_EQ(label.getString(), c.text);
        EXPECT_EQ(label.contentSize(), c.size) << c.text;
        EXPECT_EQ(label.glyphCount(), c.glyphs) << c.text;
    }
    label.setString("A\nA");
    EXPECT_EQ(label.glyphRect(0).minY(), 26); // first line on top
    EXPECT_EQ(label.glyphRect(1).minY(), 6);
}

TEST_F(WidgetTest, LabelDrawsTintedQuadsFromThePage) {
    BitmapLabel label("A", "font.fnt");
    label.setPosition(100, 50);
    label.setColor({255, 0, 0});
    label.setOpacity(128);
    auto quads = drawNode(label);
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    EXPECT_EQ(q.texture, fixtures::fixtureDir() + "font.png");
    // Anchor (0.5, 0.5) of an 11 x 20 label at (100, 50): its origin is at (94.5, 40).
    EXPECT_FLOAT_EQ(q.v[0].x, 95.5f);
    EXPECT_FLOAT_EQ(q.v[0].y, 46.f);
    EXPECT_FLOAT_EQ(q.v[3].x, 105.5f);
    EXPECT_FLOAT_EQ(q.v[3].y, 58.f);
    // Glyph A is (0, 0, 10, 12) on a 32 x 32 page; v = 0 is the top row.
    EXPECT_FLOAT_EQ(q.v[0].u, 0.f);
    EXPECT_FLOAT_EQ(q.v[0].v, 12.f / 32);
    EXPECT_FLOAT_EQ(q.v[3].u, 10.f / 32);
    EXPECT_FLOAT_EQ(q.v[3].v, 0.f);
    EXPECT_EQ(q.v[0].color, (Color4B{255, 0, 0, 128}));

    std::string json;
    label.setString("say \"hi\"");
    label.appendDumpFields(json);
    EXPECT_EQ(json, ",\"text\":\"say \\\"hi\\\"\"");

    testing::internal::CaptureStderr();
    BitmapLabel missing("A", "nofont.fnt");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing.font(), nullptr);
    EXPECT_EQ(missing.contentSize(), Size(0, 0));
    EXPECT_TRUE(drawNode(missing).empty());
}

TEST_F(WidgetTest, LabelRedrawsNewTextAndAResizedPage) {
    BitmapLabel label("A", "font.fnt");
    label.setPosition(100, 50);
    ASSERT_EQ(drawNode(label).size(), 1u);
    // New text after a draw: drawn exactly as a label made with it.
    label.setString("VA");
    BitmapLabel fresh("VA", "font.fnt");
    fresh.setPosition(100, 50);
    auto quads = drawNode(label), want = drawNode(fresh);
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_EQ(want.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(quads[i].v[k].x, want[i].v[k].x);
            EXPECT_EQ(quads[i].v[k].y, want[i].v[k].y);
            EXPECT_EQ(quads[i].v[k].u, want[i].v[k].u);
            EXPECT_EQ(quads[i].v[k].v, want[i].v[k].v);
        }
    EXPECT_FLOAT_EQ(quads[0].v[0].u, 10.f / 32); // V sits at x 10 on the page

    // The page registered again at twice the width: the texture corners follow.
    app.engine().textures().add(fixtures::fixtureDir() + "font.png", 64, 32, 1.f);
    quads = drawNode(label);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].v[0].u, 10.f / 64);
    EXPECT_FLOAT_EQ(quads[0].v[3].v, 0.f);
    EXPECT_FLOAT_EQ(quads[0].v[0].v, 12.f / 32);
}

TEST_F(WidgetTest, LabelTakesASecondPageOnlyWhenItShowsAGlyphOfIt) {
    // Page 1 (sheet.png, 64 x 32) holds one glyph; "A" is on page 0.
    const std::string second = fixtures::fixtureDir() + "sheet.png";
    BitmapLabel label("A", "font2.fnt");
    ASSERT_NE(label.font(), nullptr);
    auto quads = drawNode(label);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, fixtures::fixtureDir() + "font.png");
    EXPECT_EQ(app.engine().textures().find(second), nullptr) << "the unused page was read";

    label.setString("A\xE3\x81\x82"
                    "A"); // A, U+3042, A
    quads = drawNode(label);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, fixtures::fixtureDir() + "font.png");
    EXPECT_EQ(quads[1].texture, second);
    EXPECT_EQ(quads[2].texture, fixtures::fixtureDir() + "font.png");
    // Its corners on its own page's size: x 16..32 of 64, y 8..24 of 32.
    EXPECT_FLOAT_EQ(quads[1].v[0].u, 16.f / 64);
    EXPECT_FLOAT_EQ(quads[1].v[3].u, 32.f / 64);
    EXPECT_FLOAT_EQ(quads[1].v[3].v, 8.f / 32);
    EXPECT_FLOAT_EQ(quads[1].v[0].v, 24.f / 32);
    EXPECT_FLOAT_EQ(quads[2].v[0].x - quads[0].v[0].x, 27.f); // both advances kept
}

TEST_F(WidgetTest, BarShowsTheGrowingPartWithMatchingTextureCoordinates) {
    ProgressBar bar(Sprite::createWithImage("sheet.png")); // 64 x 32
    bar.setAnchorPoint({0, 0});
    ASSERT_EQ(bar.contentSize(), Size(64, 32));
    bar.setPercentage(100);
    auto full = drawNode(bar);
    ASSERT_EQ(full.size(), 1u);

    const struct {
        Vec2 mid, rate;
        float pct;
        Rect shown;           // in node space
        float u0, u1, v0, v1; // bottom-left and top-right texture coordinates
    } cases[] = {
        {{0, 0}, {1, 0}, 50, {0, 0, 32, 32}, 0, 0.5f, 1, 0},   // from the left
        {{1, 0}, {1, 0}, 25, {48, 0, 16, 32}, 0.75f, 1, 1, 0}, // from the right
        {{0, 0}, {0, 1}, 25, {0, 0, 64, 8}, 0, 1, 1, 0.75f},   // from the bottom up
        {{0.5f, 0.5f}, {1, 1}, 50, {16, 8, 32, 16}, 0.25f, 0.75f, 0.75f, 0.25f},
    };
    for (const auto& c : cases) {
        bar.setMidpoint(c.mid);
        bar.setBarChangeRate(c.rate);
        bar.setPercentage(c.pct);
        Rect shown;
        ASSERT_TRUE(bar.visibleRect(shown));
        EXPECT_EQ(shown, c.shown) << c.pct;
        auto quads = drawNode(bar);
        ASSERT_EQ(quads.size(), 1u);
        const auto& q = quads[0];
        EXPECT_FLOAT_EQ(q.v[0].x, c.shown.minX());
        EXPECT_FLOAT_EQ(q.v[0].y, c.shown.minY());
        EXPECT_FLOAT_EQ(q.v[3].x, c.shown.maxX());
        EXPECT_FLOAT_EQ(q.v[3].y, c.shown.maxY());
        EXPECT_FLOAT_EQ(q.v[0].u, c.u0);
        EXPECT_FLOAT_EQ(q.v[3].u, c.u1);
        EXPECT_FLOAT_EQ(q.v[0].v, c.v0);
        EXPECT_FLOAT_EQ(q.v[3].v, c.v1);
        EXPECT_EQ(q.texture, full[0].texture);
    }

    bar.setPercentage(0);
    EXPECT_TRUE(drawNode(bar).empty());
    bar.setPercentage(150);
    EXPECT_EQ(bar.getPercentage(), 100);
    bar.setPercentage(-3);
    EXPECT_EQ(bar.getPercentage(), 0);
    bar.setPercentage(37.5f);
    std::string json;
    bar.appendDumpFields(json);
    EXPECT_EQ(json, ",\"percentage\":37.5");
}

TEST_F(WidgetTest, BarOverARotatedFrameSamplesTheSameTexels) {
    std::string error;
    ASSERT_TRUE(app.engine().frames().addSheet("sheet.plist", &error)) << error;
    ProgressBar bar(Sprite::createWithFrame("arrow.png")); // 16 x 10, stored turned
    bar.setAnchorPoint({0, 0});
    bar.setPercentage(100);
    auto full = drawNode(bar);
    auto picture = drawNode(*bar.sprite());
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(picture.size(), 1u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(full[0].v[i].u, picture[0].v[i].u) << i;
        EXPECT_FLOAT_EQ(full[0].v[i].v, picture[0].v[i].v) << i;
    }
    // Half from the left: the right corners sample halfway along the picture's bottom edge.
    bar.setMidpoint({0, 0});
    bar.setBarChangeRate({1, 0});
    bar.setPercentage(50);
    auto half = drawNode(bar);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_FLOAT_EQ(half[0].v[1].u, (picture[0].v[0].u + picture[0].v[1].u) / 2);
    EXPECT_FLOAT_EQ(half[0].v[1].v, (picture[0].v[0].v + picture[0].v[1].v) / 2);
}

namespace {

// Emits one particle every 0.01 s that lives 10 s: the oldest one is the first drawn.
ParticleDesc steadyStream() {
    ParticleDesc d;
    d.maxParticles = 1000;
    d.lifespan = 10;
    d.speed = 0;
    d.startSize = 4;
    d.duration = -1;
    return d;
}

} // namespace

TEST_F(WidgetTest, GravityAndRadiusModesMoveParticles) {
    const Texture* tex = app.engine().textures().load("font.png");
    ASSERT_NE(tex, nullptr);

    ParticleDesc fall = steadyStream();
    fall.gravity = {0, -100};
    ParticleDesc circle = steadyStream();
    circle.emitterType = 1;
    circle.maxRadius = 50;
    circle.minRadius = 50;
    circle.angle = 0;
    circle.rotatePerSecond = 90;

    auto* falling = scene->addChild(std::make_unique<ParticleEmitter>(fall));
    auto* orbiting = scene->addChild(std::make_unique<ParticleEmitter>(circle));
    for (auto* e : {falling, orbiting}) {
        e->setTexture(tex);
        e->setPosition(100, 200);
    }
    app.advance(1.0 / 60); // the first update emits one particle and moves it
    ASSERT_EQ(falling->particleCount(), 1u);
    ASSERT_EQ(orbiting->particleCount(), 1u);
    const Vec2 orbitStart = drawNode(*orbiting)[0].centre();
    EXPECT_NEAR(orbitStart.x, 50, 1); // maxRadius to the left of the source at angle 0
    EXPECT_NEAR(orbitStart.y, 200, 2);

    app.advance(1.0);
    // The oldest has fallen under -100 for about a second: 0.5 g t^2 = 50 points, give or take
    // the integration steps.
    Vec2 p = drawNode(*falling)[0].centre();
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 150, 3);
    // A quarter turn later the orbit is below the centre.
    Vec2 o = drawNode(*orbiting)[0].centre();
    EXPECT_NEAR(o.x, 100, 2);
    EXPECT_NEAR(o.y, 150, 2);
    EXPECT_EQ(drawNode(*orbiting)[0].blend, BlendMode::Additive);
    EXPECT_GT(falling->particleCount(), 90u);
}

TEST_F(WidgetTest, EmitterWithADurationFinishesAndRemovesItself) {
    ParticleDesc d = steadyStream();
    d.maxParticles = 20;
    d.lifespan = 0.5f;
    d.duration = 0.25f;
    d.blend = BlendMode::Normal;
    auto* e = scene->addChild(std::make_unique<ParticleEmitter>(d));
    e->setTexture(app.engine().textures().load("font.png"));
    e->setAutoRemoveOnFinish(true);
    app.advance(0.2);
    EXPECT_TRUE(e->isActive());
    EXPECT_GT(e->particleCount(), 0u);
    EXPECT_LE(e->particleCount(), 20u);
    auto quads = drawNode(*e);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].blend, BlendMode::Normal);
    app.advance(0.1);
    EXPECT_FALSE(e->isActive()); // the duration is over; live particles play out
    EXPECT_GT(e->particleCount(), 0u);
    EXPECT_EQ(scene->childCount(), 1u);
    app.advance(0.6);
    EXPECT_EQ(scene->childCount(), 0u); // removed itself once the last particle died

    // An explicit emission rate: 500 per second is 8.3 a step, the fraction carried over, up to
    // the pool's size.
    ParticleDesc burst = d;
    burst.emissionRate = 500;
    burst.duration = -1;
    auto* b = scene->addChild(std::make_unique<ParticleEmitter>(burst));
    app.advance(1.0 / 60);
    EXPECT_EQ(b->particleCount(), 8u);
    app.advance(1.0 / 60);
    EXPECT_EQ(b->particleCount(), 16u);
    app.advance(1.0 / 60);
    EXPECT_EQ(b->particleCount(), 20u);
    b->removeFromParent();
    app.advance(1.0 / 60);

    // A missing file gives an emitter that finishes at once.
    testing::internal::CaptureStderr();
    auto* broken = scene->addChild(ParticleEmitter::create("nothing.plist"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nothing.plist"), std::string::npos);
    broken->setAutoRemoveOnFinish(true);
    EXPECT_FALSE(broken->isActive());
    app.advance(3.0 / 60);
    EXPECT_EQ(scene->childCount(), 0u);
}

// Effects are made many times from one file: read once, read again when the file changes.
TEST_F(WidgetTest, AnEffectFileIsReadAgainOnlyWhenItChanges) {
    const std::string file = tmp.dir() + "fx.plist";
    auto write = [&](const std::string& body) {
        std::ofstream(file, std::ios::trunc)
            << "<?xml version=\"1.0\"?><plist version=\"1.0\">" << body << "</plist>";
    };
    testing::internal::CaptureStderr(); // the effect has no texture: said once
    write("<dict><key>maxParticles</key><integer>7</integer></dict>");
    EXPECT_EQ(ParticleEmitter(file).desc().maxParticles, 7);
    EXPECT_EQ(ParticleEmitter(file).desc().maxParticles, 7);
    write("<dict><key>maxParticles</key><integer>1234</integer></dict>");
    EXPECT_EQ(ParticleEmitter(file).desc().maxParticles, 1234);
    write("<array/>");
    ParticleEmitter broken(file);
    EXPECT_EQ(broken.desc().maxParticles, 0);
    EXPECT_FALSE(broken.isActive());
    testing::internal::GetCapturedStderr();
}

// Where an effect's texture was found is kept with the file, yet a texture put beside the
// plist later is found, and an edited plist's new texture is used.
TEST_F(WidgetTest, AnEffectsTextureIsFoundBesideItOnceItIsThere) {
    const std::string file = tmp.dir() + "fx.plist";
    auto write = [&](const std::string& texture) {
        std::ofstream(file, std::ios::trunc)
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>textureFileName</key>"
            << "<string>" << texture << "</string></dict></plist>";
    };
    auto textureOf = [&] {
        const Texture* t = ParticleEmitter(file).texture();
        return t ? t->path : std::string("none");
    };
    write("font.png");
    EXPECT_EQ(textureOf(), fixtures::fixtureDir() + "font.png"); // not beside it: the search path
    std::filesystem::copy_file(fixtures::fixtureDir() + "font.png", tmp.dir() + "font.png");
    EXPECT_EQ(textureOf(), tmp.dir() + "font.png");
    EXPECT_EQ(textureOf(), tmp.dir() + "font.png");
    write("sheet.png");
    EXPECT_EQ(textureOf(), fixtures::fixtureDir() + "sheet.png");
    write("font.png");
    EXPECT_EQ(textureOf(), tmp.dir() + "font.png");
}

// An effect file that has stayed the same for a while of the engine's time is trusted for a
// few uses between checks, yet an edit to it is seen within those few; a name's look-up is
// never trusted when a file put in an earlier search directory could come before it, nor when
// it found nothing, nor while the file is fresh.
TEST_F(WidgetTest, ASettledEffectFileIsCheckedAgainWithinAFewUses) {
    namespace fs = std::filesystem;
    const std::string file = tmp.dir() + "settled.plist";
    auto write = [&](const std::string& path, int max) {
        std::ofstream(path, std::ios::trunc)
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key>"
            << "<integer>" << max << "</integer></dict></plist>";
    };
    auto maxOf = [](const std::string& name) { return ParticleEmitter(name).desc().maxParticles; };
    // Edits land on a later modification time, as an editor's would.
    auto age = [&](const std::string& path, int seconds) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    };
    testing::internal::CaptureStderr(); // these effects have no texture
    write(file, 11);
    EXPECT_EQ(maxOf(file), 11);
    write(file, 77); // fresh: every use looks again
    age(file, 1);
    EXPECT_EQ(maxOf(file), 77);
    app.clock.advance(3); // now it has stayed the same for a while
    EXPECT_EQ(maxOf(file), 77);
    write(file, 22); // same size, another time
    age(file, 2);
    int stale = 0;
    while (stale < 100 && maxOf(file) == 77) ++stale;
    EXPECT_GT(stale, 0);  // trusted for a few uses...
    EXPECT_LT(stale, 32); // ...and no more
    for (int i = 0; i < 40; ++i) ASSERT_EQ(maxOf(file), 22);

    fs::create_directories(tmp.dir() + "a");
    fs::create_directories(tmp.dir() + "b");
    app.engine().files().setSearchPaths({tmp.dir() + "a", tmp.dir() + "b"});
    write(tmp.dir() + "b/shade.plist", 33);
    EXPECT_EQ(maxOf("shade.plist"), 33);
    app.clock.advance(3);
    EXPECT_EQ(maxOf("shade.plist"), 33);
    write(tmp.dir() + "a/shade.plist", 44); // now first on the search path
    EXPECT_EQ(maxOf("shade.plist"), 44);
    EXPECT_EQ(maxOf("late.plist"), 0);
    write(tmp.dir() + "a/late.plist", 55);
    EXPECT_EQ(maxOf("late.plist"), 55);
    // Another search path is another look-up.
    fs::create_directories(tmp.dir() + "c");
    write(tmp.dir() + "c/late.plist", 66);
    app.engine().files().setSearchPaths({tmp.dir() + "c"});
    EXPECT_EQ(maxOf("late.plist"), 66);
    testing::internal::GetCapturedStderr();
}

TEST_F(WidgetTest, EmittersWithOneSeedBehaveAlike) {
    ParticleDesc d = steadyStream();
    d.maxParticles = 30;
    d.lifespan = 1;
    d.lifespanVariance = 0.5f;
    d.speed = 80;
    d.speedVariance = 40;
    d.angleVariance = 180;
    d.startSizeVariance = 3;
    const Texture* tex = app.engine().textures().load("font.png");
    ParticleEmitter* e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = scene->addChild(std::make_unique<ParticleEmitter>(d));
        e[i]->setTexture(tex);
        e[i]->setRandomSeed(i < 2 ? 42 : 43);
    }
    app.advance(0.5);
    auto a = drawNode(*e[0]), b = drawNode(*e[1]), c = drawNode(*e[2]);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].centre(), b[i].centre()) << i;
        if (i < c.size() && !(a[i].centre() == c[i].centre())) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST_F(WidgetTest, HeadlessAppStepsTheClockEvenWhenStopped) {
    const double wall0 = app.clock.wallSeconds();
    const auto frames0 = app.renderer.frames;
    app.advance(1.0);
    EXPECT_NEAR(app.clock.wallSeconds() - wall0, 1.0, 1e-6);
    EXPECT_EQ(app.renderer.frames - frames0, 60u);
    app.director().pause();
    app.advance(0.5);
    app.director().resume();
    app.director().stopAnimation();
    app.advance(0.5);
    app.director().startAnimation();
    EXPECT_NEAR(app.clock.wallSeconds() - wall0, 2.0, 1e-6);
    // Small pieces add up to whole steps.
    const double before = app.clock.wallSeconds();
    for (int i = 0; i < 10; ++i) app.advance(1.0 / 600);
    EXPECT_NEAR(app.clock.wallSeconds() - before, 1.0 / 60, 1e-6);
    EXPECT_EQ(app.engine().files().writablePath(), tmp.dir());
    EXPECT_EQ(app.director().winSize(), Size(320, 480));
}
