// Where the desktop keeps saves and finds assets: the XDG default, creation of a named
// directory, refusals that name the path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DesktopPaths.h"

namespace fs = std::filesystem;

namespace {

class DesktopPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmoth_paths_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_F(DesktopPathsTest, SavesGoToTheXdgDataDirectoryByDefault) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    std::string error;
    const std::string dir = prepareDataDir("", error);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fs::path(dir).lexically_normal(), (root / "xdg" / "velmoth" / "").lexically_normal())
        << error;
    EXPECT_TRUE(fs::is_directory(root / "xdg" / "velmoth"));
}

TEST_F(DesktopPathsTest, NamedDataDirectoryIsCreatedOrNamedWithWhyItCannotBe) {
    std::string error;
    EXPECT_EQ(prepareDataDir((root / "a" / "b").string(), error), (root / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_EQ(error, "");
    // A file in the way: the game still gets the place (and plays on, unsaved), with why.
    std::ofstream(root / "file") << "x";
    EXPECT_EQ(prepareDataDir((root / "file").string(), error), (root / "file").string());
    EXPECT_NE(error.find("cannot create the data directory " + (root / "file").string()),
              std::string::npos)
        << error;
}

TEST_F(DesktopPathsTest, AssetDirectoryIsTheNamedOneOrTheFirstDefaultThatHoldsTheAssets) {
    std::string error;
    // An empty folder, then one short of a single file, are refused naming what is missing.
    EXPECT_EQ(findAssetDir(root.string(), error), "");
    EXPECT_NE(error.find("no game assets in " + root.string() + " (score.fnt is"),
              std::string::npos)
        << error;
    for (const std::string& name : requiredAssets()) std::ofstream(root / name) << "x";
    fs::remove(root / "score.fnt");
    EXPECT_EQ(findAssetDir(root.string(), error), "");
    EXPECT_NE(error.find("(score.fnt is missing)"), std::string::npos) << error;
    std::ofstream(root / "score.fnt") << "x";
    EXPECT_EQ(findAssetDir(root.string(), error), root.string());
    EXPECT_EQ(findAssetDir((root / "missing").string(), error), "");
    // A relative name comes back absolute: image paths resolved from it must still exist.
    const fs::path cwd = fs::current_path();
    fs::current_path(root.parent_path());
    EXPECT_EQ(findAssetDir(root.filename().string(), error), root.string());
    fs::current_path(cwd);
    EXPECT_NE(error.find((root / "missing").string()), std::string::npos) << error;

    const std::vector<std::string> defaults = defaultAssetDirs();
    ASSERT_GE(defaults.size(), 3u); // next to the binary, the build tree, the install prefix
    EXPECT_EQ(defaults[1], VELMOTH_ASSET_DIR);
    if (fs::is_directory(VELMOTH_ASSET_DIR)) {
        error.clear();
        const std::string found = findAssetDir("", error);
        EXPECT_FALSE(found.empty()) << error;
    }
}

} // namespace
