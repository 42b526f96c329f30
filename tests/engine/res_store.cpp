// The persistent store and the atomic write beneath it: typed values, durability, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/resources/AtomicFile.h"
#include "engine/resources/Plist.h"
#include "engine/resources/Store.h"
#include "TempDir.h"

using namespace moth;
namespace fs = std::filesystem;

TEST(ResStore, TypedValuesSurviveFlushAndReload) {
    fixtures::TempDir dir;
    const std::string path = dir.file("store.plist");
    {
        Store s(path);
        EXPECT_FALSE(s.getBool("missing"));
        EXPECT_EQ(s.getInt("missing"), 0);
        EXPECT_EQ(s.getDouble("missing"), 0.0);
        EXPECT_FALSE(s.has("missing"));
        s.setBool("sound", true);
        s.setBool("off", false);
        s.setInt("best", 123456);
        s.setInt("neg", -7);
        s.setDouble("time", 1700000000.25);
        EXPECT_FALSE(fs::exists(path)); // setters only buffer
        ASSERT_TRUE(s.flush());
    }
    Store s(path);
    EXPECT_TRUE(s.getBool("sound"));
    EXPECT_TRUE(s.has("off"));
    EXPECT_FALSE(s.getBool("off"));
    EXPECT_EQ(s.getInt("best"), 123456);
    EXPECT_EQ(s.getInt("neg"), -7);
    EXPECT_DOUBLE_EQ(s.getDouble("time"), 1700000000.25);

    // The file is the plist the format names: typed elements, not strings.
    const std::string xml = fixtures::readText(path);
    EXPECT_NE(xml.find("<key>sound</key>\n\t<true/>"), std::string::npos);
    EXPECT_NE(xml.find("<key>best</key>\n\t<integer>123456</integer>"), std::string::npos);
    EXPECT_NE(xml.find("<key>time</key>\n\t<real>1700000000.25</real>"), std::string::npos);
}

TEST(ResStore, ReadingAnotherTypeConverts) {
    fixtures::TempDir dir;
    Store s(dir.file("store.plist"));
    s.setInt("i", 3);
    s.setDouble("d", 2.75);
    s.setDouble("huge", 1e20);
    s.setBool("b", true);
    EXPECT_DOUBLE_EQ(s.getDouble("i"), 3.0);
    EXPECT_TRUE(s.getBool("i"));
    EXPECT_EQ(s.getInt("d"), 2);
    EXPECT_EQ(s.getInt("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getInt("b"), 1);
    EXPECT_DOUBLE_EQ(s.getDouble("b"), 1.0);
    s.setInt("i", 0); // overwriting with another type replaces the value
    EXPECT_FALSE(s.getBool("i"));
}

TEST(ResStore, CrashBeforeRenameKeepsTheOldContent) {
    fixtures::TempDir dir;
    const std::string path = dir.file("store.plist");
    {
        Store s(path);
        s.setInt("coins", 10);
        ASSERT_TRUE(s.flush());
    }
    {
        Store s(path);
        s.setInt("coins", 99);
        setAtomicWriteCrashBeforeRename(true);
        EXPECT_FALSE(s.flush());
        setAtomicWriteCrashBeforeRename(false);
    }
    EXPECT_TRUE(fs::exists(path + ".tmp")); // the torn write is left behind, as after a crash
    Store reloaded(path);
    EXPECT_EQ(reloaded.getInt("coins"), 10);
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    // The next good flush replaces both.
    reloaded.setInt("coins", 11);
    ASSERT_TRUE(reloaded.flush());
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(Store(path).getInt("coins"), 11);
}

TEST(ResStore, CorruptFileIsKeptAsideAndReportedOnce) {
    const char* bad[] = {"<plist><dict><key>a</key><integer>1", "not xml at all",
                         "<plist><array><true/></array></plist>", ""};
    for (const char* content : bad) {
        fixtures::TempDir dir;
        const std::string path = dir.file("store.plist");
        dir.write("store.plist", content);
        testing::internal::CaptureStderr();
        Store s(path);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(s.has("a")) << content;
        EXPECT_EQ(fixtures::readText(path + ".corrupt"), content);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_NE(err.find("store.plist"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        s.setBool("fresh", true);
        EXPECT_TRUE(s.flush());
        EXPECT_TRUE(Store(path).getBool("fresh"));
    }
}

TEST(ResStore, FailedWriteIsReportedOnceAndOldFileStays) {
    // Two ways a write fails: a read-only directory (not for root, whom permissions do not
    // stop) and a temporary path that cannot be created.
    const struct {
        const char* what;
        bool needsNonRoot;
        std::function<void(const fixtures::TempDir&)> breakIt, mendIt;
    } failures[] = {
        {"read-only directory", true,
         [](const fixtures::TempDir& d) {
             fs::permissions(d.path, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fixtures::TempDir& d) { fs::permissions(d.path, fs::perms::owner_all); }},
        {"temporary path blocked", false,
         [](const fixtures::TempDir& d) { fs::create_directory(d.file("store.plist.tmp")); },
         [](const fixtures::TempDir& d) { fs::remove(d.file("store.plist.tmp")); }},
    };
    for (const auto& f : failures) {
        if (f.needsNonRoot && ::geteuid() == 0) continue;
        fixtures::TempDir dir;
        const std::string path = dir.file("store.plist");
        {
            Store s(path);
            s.setInt("level", 4);
            ASSERT_TRUE(s.flush());
        }
        const std::string good = fixtures::readText(path);
        Store s(path);
        f.breakIt(dir);
        s.setInt("level", 5);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s.flush()) << f.what;
        EXPECT_FALSE(s.flush()) << f.what;
        std::string err = testing::internal::GetCapturedStderr();
        f.mendIt(dir);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << f.what << ": " << err;
        EXPECT_EQ(fixtures::readText(path), good) << f.what;
        EXPECT_EQ(s.getInt("level"), 5);  // the game goes on with the new value in memory
        EXPECT_TRUE(s.flush()) << f.what; // and saves it once the disk takes it again
        EXPECT_EQ(Store(path).getInt("level"), 5) << f.what;
    }
}

TEST(ResAtomicFile, ReportsWhyAndLeavesTheOldFile) {
    fixtures::TempDir dir;
    const std::string path = dir.file("f.txt");
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    std::string error;
    EXPECT_FALSE(writeFileAtomic(dir.file("no/such/dir/f.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(dir.file("taken"));
    error.clear();
    EXPECT_FALSE(writeFileAtomic(dir.file("taken"), "x", &error)); // cannot rename over a dir
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.file("taken.tmp")));
    EXPECT_EQ(fixtures::readText(path), "old");
    ASSERT_TRUE(writeFileAtomic(path, std::string("new\0bytes", 9)));
    std::string back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, std::string("new\0bytes", 9));
}
