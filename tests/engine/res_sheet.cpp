// Files, textures and sprite sheets: lookup along the search path, PNG sizes, frame geometry.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"

using namespace moth;

namespace {

// Follows a sheet name until it becomes drawable frames: FileUtils finds the file, TextureCache
// supplies the picture, and SpriteFrameCache reads the geometry and joins the two. SheetFixture
// binds the three together anew for each test and puts a temp directory ahead of the stored
// fixtures, so a file written by a test hides a fixture of the same name. Frames point to textures
// that the texture cache owns, and both caches depend on the bound FileUtils.
struct SheetFixture : testing::Test {
    FileUtils files;
    TextureCache textures;
    SpriteFrameCache frames;
    fixtures::TempDir tmp;
    SheetFixture() {
        // tmp is declared last, but members are all constructed before this body runs, so its
        // directory already exists here.
        files.setSearchPaths({tmp.dir(), fixtures::fixtureDir()});
        textures.bind(&files);
        frames.bind(&files, &textures);
    }
    // Wraps frame entries and metadata entries in the smallest complete sheet, so a test spells
    // out just the part it is about.
    std::string sheet(const std::string& framesXml, const std::string& meta) {
        return "<plist><dict><key>frames</key><dict>" + framesXml +
               "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>";
    }
};

} // namespace

TEST_F(SheetFixture, FileLookupFollowsTheSearchPathAndRefusesEscapes) {
    // sheet.png now exists in both directories, and the first one on the search path must win.
    tmp.write("sheet.png", "shadows the fixture");
    EXPECT_EQ(files.fullPathFor("sheet.png"), tmp.file("sheet.png"));
    EXPECT_EQ(files.fullPathFor("font.fnt"), fixtures::fixtureDir() + "font.fnt");
    EXPECT_EQ(files.fullPathFor("nope.png"), "");
    // An absolute path to an existing file comes back unchanged. readAsset() is stricter and
    // refuses absolute names, as the list below shows.
    EXPECT_EQ(files.fullPathFor(tmp.file("sheet.png")), tmp.file("sheet.png"));

    // The first name would lead from the fixture directory back to a real file, so its refusal
    // comes from the name and not from a failed lookup. The second goes down one level and up two,
    // which ends outside the root.
    const char* escapes[] = {"../engine/font.fnt", "a/../../x", "..", "/etc/passwd", ""};
    for (const char* name : escapes) {
        EXPECT_FALSE(FileUtils::isSafeAssetName(name)) << name;
        EXPECT_FALSE(files.readAsset(name).has_value()) << name;
    }
    // Two dots are refused only as a whole path component; as part of a longer name they are
    // ordinary characters.
    EXPECT_TRUE(FileUtils::isSafeAssetName("dir/..x/y..z"));
    EXPECT_EQ(files.readAsset("sheet.png").value_or(""), "shadows the fixture");

    // Neither save nor deeper exists yet: setting the path has to create both, and it also adds
    // the trailing slash.
    files.setWritablePath(tmp.file("save/deeper"));
    EXPECT_EQ(files.writablePath(), tmp.file("save/deeper") + "/");
    EXPECT_TRUE(files.exists(files.writablePath()));
}

TEST_F(SheetFixture, PngSizeComesFromTheHeader) {
    int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(fixtures::fixtureDir() + "sheet-hd.png", w, h));
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    // The first file has the full 8-byte PNG signature but no header chunk after it; the second
    // ends inside the signature. Checking the signature alone would accept the first.
    tmp.write("fake.png", "\x89PNG\r\n\x1a\nnot really");
    tmp.write("short.png", "\x89PN");
    EXPECT_FALSE(readPngSize(tmp.file("fake.png"), w, h));
    EXPECT_FALSE(readPngSize(tmp.file("short.png"), w, h));
    EXPECT_FALSE(readPngSize(fixtures::fixtureDir() + "font.fnt", w, h));
    EXPECT_FALSE(readPngSize(tmp.file("missing.png"), w, h));

    Texture* t = textures.load("font.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->path, fixtures::fixtureDir() + "font.png");
    EXPECT_EQ(t->pixelWidth, 32);
    // The short name and the resolved path must lead to one shared Texture, or the same picture
    // would be loaded twice.
    EXPECT_EQ(textures.load(t->path), t);
    EXPECT_EQ(textures.load("fake.png"), nullptr);
}

TEST_F(SheetFixture, NormalAndHdSheetsGiveTheSameFramesInPoints) {
    std::string error;
    ASSERT_TRUE(frames.addSheet("sheet.plist", &error)) << error;
    // The frames are copied because clear() empties the cache that find() points into. Their
    // texture pointers are still used further down, so clear() must leave the textures alive.
    const SpriteFrame sd = *frames.find("block_red.png");
    const SpriteFrame sdArrow = *frames.find("arrow.png");
    frames.clear();
    ASSERT_TRUE(frames.addSheet("sheet-hd.plist", &error)) << error;
    const SpriteFrame hd = *frames.find("block_red.png");
    const SpriteFrame hdArrow = *frames.find("arrow.png");

    EXPECT_EQ(sd.pixelRect, Rect(0, 0, 20, 30));
    // The -hd sheet has twice the pixels at 0.5 points per pixel, so 40 by 60 pixels come to the
    // same 20 by 30 points as in the normal sheet.
    EXPECT_EQ(hd.pixelRect, Rect(0, 0, 40, 60));
    for (const auto* f : {&sd, &hd}) {
        EXPECT_EQ(f->size, Size(20, 30));
        EXPECT_EQ(f->sourceSize, Size(24, 32));
        EXPECT_EQ(f->offset, Vec2(1, -2));
        EXPECT_FALSE(f->rotated);
    }
    // A rotated frame lies on its side in the atlas but keeps its upright size in points.
    EXPECT_TRUE(sdArrow.rotated);
    EXPECT_TRUE(hdArrow.rotated);
    EXPECT_EQ(sdArrow.pixelRect, Rect(20, 0, 10, 16));
    EXPECT_EQ(hdArrow.pixelRect, Rect(40, 0, 20, 32));
    // Width and height swap for a rotated frame: 10 by 16 pixels become 16 by 10 points. In the
    // -hd sheet 20 by 32 pixels swap to 32 by 20 and are then halved to the same size.
    EXPECT_EQ(sdArrow.size, Size(16, 10));
    EXPECT_EQ(hdArrow.size, Size(16, 10));

    // Texture sizes: from metadata for the normal sheet, from the PNG header for the -hd one.
    ASSERT_NE(sd.texture, nullptr);
    ASSERT_NE(hd.texture, nullptr);
    EXPECT_EQ(sd.texture->pixelWidth, 64);
    EXPECT_EQ(sd.texture->pointsPerPixel, 1.f);
    EXPECT_EQ(hd.texture->pixelWidth, 128);
    EXPECT_EQ(hd.texture->pointsPerPixel, 0.5f);
    // clear() also forgets which sheets were loaded, so only the second one is listed.
    EXPECT_EQ(frames.sheetsLoaded(), std::vector<std::string>{"sheet-hd.plist"});
}

TEST_F(SheetFixture, ASheetWhosePictureIsStillArrivingKeepsItsPictureBesideIt) {
    // The metadata gives the size, so the picture itself is not read until it is drawn.
    const std::string meta = "<key>textureFileName</key><string>late.png</string>"
                             "<key>size</key><string>{64,32}</string>";
    tmp.write("late.plist", sheet("<key>a.png</key><dict><key>frame</key>"
                                  "<string>{{0,0},{8,8}}</string></dict>",
                                  meta));
    // late.png is never written to disk, so the answer of the arrival callback is all that differs
    // between the two passes. The texture cache is not cleared in between: the failed lookup of
    // the first pass must not block the second.
    for (const bool arriving : {false, true}) {
        SCOPED_TRACE(arriving);
        files.setArrivals(
            [] { return std::size_t(1); },
            [arriving](const std::string& name) { return arriving && name == "late.png"; });
        frames.clear();
        std::string error;
        ASSERT_TRUE(frames.addSheet("late.plist", &error)) << error;
        const SpriteFrame* f = frames.find("a.png");
        ASSERT_NE(f, nullptr);
        // Not arriving, the missing picture leaves the frames without one.
        EXPECT_EQ(f->texture != nullptr, arriving);
        if (arriving) {
            // The path points beside the sheet although no file is there yet, and the width comes
            // from the metadata.
            EXPECT_EQ(f->texture->path, tmp.file("late.png"));
            EXPECT_EQ(f->texture->pixelWidth, 64);
        }
    }
    files.setArrivals(nullptr);
}

TEST_F(SheetFixture, MalformedSheetRegistersNothing) {
    // This valid frame goes in front of most of the bad ones, so the cases also show that a sheet
    // is taken whole or not at all.
    const std::string good = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}"
                             "</string></dict>";
    const std::string meta = "<key>textureFileName</key><string>sheet.png</string>"
                             "<key>size</key><string>{64,32}</string>";
    auto frameWith = [](const std::string& body) {
        return "<key>bad.png</key><dict>" + body + "</dict>";
    };
    // The frame outside the texture starts at 60 and is 8 wide, so it ends at 68, past the width
    // of 64 given in the metadata.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"not a plist", "garbage"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"frame not a dict", sheet(good + "<key>bad.png</key><string>x</string>", meta)},
        {"missing rect", sheet(good + frameWith("<key>rotated</key><false/>"), meta)},
        {"rect with 3 numbers",
         sheet(good + frameWith("<key>frame</key><string>{{0,0},{4}}</string>"), meta)},
        {"rect not numbers",
         sheet(good + frameWith("<key>frame</key><string>{{a,0},{4,4}}</string>"), meta)},
        {"unbalanced braces",
         sheet(good + frameWith("<key>frame</key><string>{{0,0},{4,4}</string>"), meta)},
        {"negative size",
         sheet(good + frameWith("<key>frame</key><string>{{0,0},{-4,4}}</string>"), meta)},
        {"outside the texture",
         sheet(good + frameWith("<key>frame</key><string>{{60,0},{8,8}}</string>"), meta)},
        {"bad offset", sheet(good + frameWith("<key>frame</key><string>{{0,0},{4,4}}</string>"
                                              "<key>offset</key><string>{1}</string>"),
                             meta)},
        {"texture escapes", sheet(good, "<key>textureFileName</key><string>../x.png</string>")},
        {"bad texture size", sheet(good, "<key>textureFileName</key><string>sheet.png</string>"
                                         "<key>size</key><string>{0,32}</string>")},
        // Found by fuzzing: a size past the int range was cast to the texture's pixel size.
        {"texture size past any texture",
         sheet(good, "<key>textureFileName</key><string>sheet.png</string>"
                     "<key>size</key><string>{1e30,32}</string>")},
    };
    for (const auto& c : cases) {
        // The same name is rewritten for each case, so a refused sheet must be read from disk
        // again and not answered from memory.
        tmp.write("bad.plist", c.xml);
        std::string error;
        EXPECT_FALSE(frames.addSheet("bad.plist", &error)) << c.what;
        // The message has to name the sheet, or a log line would not tell which file to repair.
        EXPECT_NE(error.find("bad.plist"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(frames.size(), 0u) << c.what;
        EXPECT_TRUE(frames.sheetsLoaded().empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(frames.addSheet("missing.plist", &error));

    // The same sheet with its bad frame removed loads, and a missing texture keeps the frames.
    tmp.write("good.plist", sheet(good, "<key>textureFileName</key><string>gone.png</string>"));
    // With no size in the metadata and no picture to read one from, there are no bounds to check
    // the frame against; the sheet still loads, and its frames carry a null texture that drawing
    // code has to expect.
    ASSERT_TRUE(frames.addSheet("good.plist", &error)) << error;
    ASSERT_TRUE(frames.has("ok.png"));
    EXPECT_EQ(frames.find("ok.png")->texture, nullptr);
}
