// Bitmap font metrics from .fnt text, and particle descriptions from particle plists.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ParticleDesc.h"
#include "engine/resources/Plist.h"

using namespace moth;

// Checks the .fnt parser, the font cache built on it and the particle plist parser, using inline
// text as well as fixture files. Both parsers take the whole text, fill a caller's object and
// return false on bad input, with the reason in an optional error string; the tests require a
// refused parse to leave fields set beforehand unchanged. The cache tests add file lookup and
// texture loading, so the file and texture helpers are bound before the first font is requested.
// The last test cuts good files at each length and compares the particle parser's verdict with
// that of the plain plist parser.
TEST(ResFont, ParsesMetricsGlyphsAndKerning) {
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(parseFnt(fixtures::readText(fixtures::fixtureDir() + "font.fnt"), font, &error))
        << error;
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.base, 16);
    EXPECT_EQ(font.scaleW, 32);
    EXPECT_EQ(font.pageFile, "font.png");
    EXPECT_EQ(font.glyphs.size(), 4u);
    const Glyph* a = font.glyph('A');
    // Stops the test here if the glyph is absent, since the next lines dereference the pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pixelRect, Rect(0, 0, 10, 12));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 2);
    EXPECT_EQ(a->xAdvance, 11);
    // Id 233 lies beyond ASCII, so glyph lookup has to work on the numeric id and not just on
    // 7-bit characters.
    ASSERT_NE(font.glyph(233), nullptr);
    EXPECT_EQ(font.glyph(233)->pixelRect, Rect(20, 0, 8, 14));
    EXPECT_EQ(font.glyph('Z'), nullptr);
    EXPECT_EQ(font.kerningAmount('A', 'V'), -2);
    // Kerning pairs are ordered: A then V gives -2, while the reverse pair has no entry and yields
    // 0 rather than an error.
    EXPECT_EQ(font.kerningAmount('V', 'A'), 0);
}

TEST(ResFont, QuotedValuesAndCrlfLines) {
    BitmapFont font;
    std::string error;
    // The space inside the quoted file name would cut it to "my" if fields were split on blanks
    // alone, and each line's last value is followed by a carriage return that must not end up in
    // it.
    ASSERT_TRUE(
        parseFnt("common lineHeight=\"30\" base=\"24\"\r\n"
                 "page id=\"0\" file=\"my font.png\"\r\n"
                 "char id=\"49\" x=\"3\" y=\"4\" width=\"5\" height=\"6\" xadvance=\"7\"\r\n",
                 font, &error))
        << error;
    EXPECT_EQ(font.lineHeight, 30);
    EXPECT_EQ(font.pageFile, "my font.png");
    ASSERT_NE(font.glyph('1'), nullptr);
    EXPECT_EQ(font.glyph('1')->pixelRect, Rect(3, 4, 5, 6));
    EXPECT_EQ(font.glyph('1')->xAdvance, 7);
}

TEST(ResFont, MalformedFontsAreRefused) {
    // Holds the common and page lines, so a case built on it is refused for the line it appends
    // and not for a missing header.
    const std::string head = "common lineHeight=20 base=16\npage id=0 file=\"f.png\"\n";
    const struct {
        const char* what;
        // Owns its text because several cases are built by concatenation; a plain pointer into
        // those temporaries would dangle once the table is initialised.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no common line", "page id=0 file=\"f.png\"\nchar id=65 x=0 y=0\n"},
        {"no page", "common lineHeight=20\n"},
        {"page without file", "common lineHeight=20\npage id=0\n"},
        {"no line height", "common base=16\npage id=0 file=\"f.png\"\n"},
        {"zero line height", "common lineHeight=0\npage id=0 file=\"f.png\"\n"},
        {"char without id", head + "char x=1 y=1 width=2 height=2\n"},
        {"char with a bad number", head + "char id=65 x=abc\n"},
        {"negative width", head + "char id=65 width=-3\n"},
        {"absurd height", head + "char id=65 height=99999999\n"},
        {"bad kerning", head + "kerning first=65 second=x amount=1\n"},
        {"char on a page the font does not name", head + "char id=65 page=1\n"},
        {"absurd page id", head + "page id=100000 file=\"g.png\"\n"},
    };
    for (const auto& c : cases) {
        BitmapFont font;
        // A marker that no case contains: if the parser stored the 20 from the header before
        // failing on a later line, the check below would see 20 instead of 99.
        font.lineHeight = 99;
        std::string error;
        EXPECT_FALSE(parseFnt(c.text, font, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(font.lineHeight, 99) << c.what; // nothing half-parsed leaks out
    }
}

TEST(ResFont, CacheLoadsThePageAndSaysOnceWhatFailed) {
    fixtures::TempDir tmp;
    // This file exists but has neither a common nor a page line, so it fails in parsing, whereas
    // missing.fnt fails in lookup.
    tmp.write("broken.fnt", "info face=x\n");
    FileUtils files;
    files.setSearchPaths({tmp.dir(), fixtures::fixtureDir()});
    TextureCache textures;
    textures.bind(&files);
    FontCache fonts;
    fonts.bind(&files, &textures);

    const BitmapFont* font = fonts.get("font.fnt");
    ASSERT_NE(font, nullptr);
    // Comparing pointers shows that the second request returns the same cached object rather than
    // a newly parsed font.
    EXPECT_EQ(fonts.get("font.fnt"), font);
    // The parser alone leaves the bare name "font.png"; after loading through the cache the field
    // holds the path in the directory where the font was found.
    EXPECT_EQ(font->pageFile, fixtures::fixtureDir() + "font.png");
    ASSERT_NE(font->page, nullptr);
    EXPECT_EQ(font->page->pixelWidth, 32);

    testing::internal::CaptureStderr();
    EXPECT_EQ(fonts.get("broken.fnt"), nullptr);
    EXPECT_EQ(fonts.get("broken.fnt"), nullptr);
    EXPECT_EQ(fonts.get("missing.fnt"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    // Three failing requests give two lines: one for broken.fnt, whose repeat stays silent, and
    // one for missing.fnt.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

namespace {

// The body is inserted unescaped, so callers must pass well-formed key and value elements.
std::string particlePlist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

} // namespace

TEST(ResParticle, KeysOverrideDefaultsAndMissingKeysKeepThem) {
    ParticleDesc d;
    std::string error;
    // Mixes in input that must not fail the parse: a real for the integer maxParticles, a string
    // where speedVariance needs a number, and an unknown key holding an array.
    ASSERT_TRUE(parseParticleDesc(particlePlist(R"(
        <key>maxParticles</key><real>50</real>
        <key>duration</key><real>0.5</real>
        <key>emissionRate</key><real>200</real>
        <key>emitterType</key><integer>1</integer>
        <key>particleLifespan</key><real>0.8</real>
        <key>particleLifespanVariance</key><real>0.1</real>
        <key>angle</key><real>270</real>
        <key>speed</key><real>120</real>
        <key>gravityx</key><real>5</real>
        <key>gravityy</key><real>-300</real>
        <key>sourcePositionVariancex</key><real>8</real>
        <key>radialAcceleration</key><real>-10</real>
        <key>tangentialAccelVariance</key><real>3</real>
        <key>startParticleSize</key><real>24</real>
        <key>finishParticleSizeVariance</key><real>2</real>
        <key>rotationEnd</key><real>180</real>
        <key>startColorRed</key><real>0.5</real>
        <key>startColorVarianceAlpha</key><real>0.25</real>
        <key>finishColorGreen</key><real>0.75</real>
        <key>maxRadius</key><real>40</real>
        <key>minRadius</key><real>4</real>
        <key>rotatePerSecond</key><real>90</real>
        <key>speedVariance</key><string>not a number</string>
        <key>textureFileName</key><string>star.png</string>
        <key>unknownKey</key><array/>
    )"),
                                  d, &error))
        << error;
    EXPECT_EQ(d.maxParticles, 50);
    EXPECT_FLOAT_EQ(d.duration, 0.5f);
    EXPECT_FLOAT_EQ(d.emissionRate, 200);
    EXPECT_EQ(d.emitterType, 1);
    EXPECT_FLOAT_EQ(d.lifespan, 0.8f);
    EXPECT_FLOAT_EQ(d.lifespanVariance, 0.1f);
    EXPECT_FLOAT_EQ(d.angle, 270);
    EXPECT_FLOAT_EQ(d.speed, 120);
    EXPECT_EQ(d.gravity, Vec2(5, -300));
    // Only the x key is given, so y stays at its default of 0; the two components are read
    // independently.
    EXPECT_EQ(d.sourcePositionVariance, Vec2(8, 0));
    EXPECT_FLOAT_EQ(d.radialAcceleration, -10);
    EXPECT_FLOAT_EQ(d.tangentialAccelVariance, 3);
    EXPECT_FLOAT_EQ(d.startSize, 24);
    EXPECT_FLOAT_EQ(d.finishSizeVariance, 2);
    EXPECT_FLOAT_EQ(d.finishSpin, 180);
    // One channel is set in each colour and the rest keep their defaults, which differ: opaque
    // white for the start, zero for the variance, white with alpha 0 for the finish.
    EXPECT_EQ(d.startColor, (Color4F{0.5f, 1, 1, 1}));
    EXPECT_EQ(d.startColorVariance, (Color4F{0, 0, 0, 0.25f}));
    EXPECT_EQ(d.finishColor, (Color4F{1, 0.75f, 1, 0}));
    EXPECT_FLOAT_EQ(d.maxRadius, 40);
    EXPECT_FLOAT_EQ(d.minRadius, 4);
    EXPECT_FLOAT_EQ(d.rotatePerSecond, 90);
    EXPECT_EQ(d.textureFileName, "star.png");
    // Untouched or unreadable keys keep their defaults.
    const ParticleDesc defaults;
    // This key was present but held text, unlike the next three, which were absent; both
    // situations must end at the default.
    EXPECT_EQ(d.speedVariance, defaults.speedVariance);
    EXPECT_EQ(d.finishSize, defaults.finishSize);
    EXPECT_EQ(d.startSpin, defaults.startSpin);
    EXPECT_EQ(d.blend, defaults.blend);
    EXPECT_LE(defaults.emissionRate, 0.f);
}

TEST(ResParticle, BlendModesAndBadInput) {
    const struct {
        int src, dst;
        BlendMode want;
    } blends[] = {
        {770, 1, BlendMode::Additive},
        {1, 1, BlendMode::Additive},
        {1, 771, BlendMode::Normal},
        {770, 771, BlendMode::Normal},
    };
    for (const auto& b : blends) {
        ParticleDesc d;
        ASSERT_TRUE(parseParticleDesc(
            particlePlist("<key>blendFuncSource</key><integer>" + std::to_string(b.src) +
                          "</integer><key>blendFuncDestination</key><integer>" +
                          std::to_string(b.dst) + "</integer>"),
            d));
        EXPECT_EQ(d.blend, b.want) << b.src << "/" << b.dst;
    }

    // Three kinds of refusal: no text at all, a root that is an array instead of a dict, and a key
    // without a value in an unclosed plist.
    const char* bad[] = {"", "<plist><array/></plist>", "<plist><dict><key>a</key></dict>"};
    for (const char* xml : bad) {
        ParticleDesc d;
        d.speed = 7;
        std::string error;
        EXPECT_FALSE(parseParticleDesc(xml, d, &error)) << xml;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(d.speed, 7);
    }

    ParticleDesc d;
    // Negative numbers are not a parse error: the call succeeds and -5 particles and a lifespan of
    // -1 are both raised to 0.
    ASSERT_TRUE(parseParticleDesc(particlePlist("<key>maxParticles</key><integer>-5</integer>"
                                                "<key>particleLifespan</key><real>-1</real>"),
                                  d));
    EXPECT_EQ(d.maxParticles, 0);
    EXPECT_EQ(d.lifespan, 0);
}

// Torn or cut-off files are what a crash mid-copy leaves: every prefix of a good file must be
// read or refused cleanly (the sanitizer build checks "cleanly").
TEST(ResReaders, EveryTruncationIsReadOrRefused) {
    const std::string fnt = fixtures::readText(fixtures::fixtureDir() + "font.fnt");
    const std::string sheet = fixtures::readText(fixtures::fixtureDir() + "sheet.plist");
    // With an empty fixture the loops below would run zero times and test nothing.
    ASSERT_FALSE(fnt.empty());
    ASSERT_FALSE(sheet.empty());
    std::size_t refusedFnt = 0, refusedPlist = 0;
    for (std::size_t n = 0; n < fnt.size(); ++n) {
        BitmapFont font;
        std::string error;
        // A prefix that already holds the required lines may parse, so success is allowed here and
        // only a refusal must give a reason.
        if (!parseFnt(fnt.substr(0, n), font, &error)) {
            ++refusedFnt;
            EXPECT_FALSE(error.empty()) << n;
        }
    }
    for (std::size_t n = 0; n < sheet.size(); ++n) {
        plist::ParseResult r = plist::parse(sheet.substr(0, n));
        ParticleDesc d;
        // The sheet is not a particle file, but unknown keys are ignored, so the parser must
        // accept exactly those prefixes that read as a plist with a dict root.
        EXPECT_EQ(parseParticleDesc(sheet.substr(0, n), d), r.ok() && r.value.isDict()) << n;
        if (!r.ok()) ++refusedPlist;
    }
    // Cut before the page line, a font is refused; a plist is refused until its last tag.
    EXPECT_GE(refusedFnt, fnt.find("page id"));
    // The tag's offset doubles as a count: if it starts at 500, the prefixes of length 0 to 499
    // all lack it, so at least 500 must have been refused. The font check above counts the same
    // way.
    EXPECT_GE(refusedPlist, sheet.rfind("</plist>"));
}
