// The persistent store and the atomic write beneath it: typed values, durability, bad files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Plist.h"
#include "engine/resources/Store.h"

using namespace moth;
namespace fs = std::filesystem;

namespace {

// Temporary files a write left beside `path`.
int temporariesBeside(const std::string& path) {
    // The prefix carries the directory of `path`, while the loop compares bare file names, so only
    // its last component is kept.
    const std::string prefix = fs::path(temporaryPrefixFor(path)).filename().string();
    int n = 0;
    // `path` needs a directory part that exists, because the iterator throws on an empty or
    // missing directory. Matching with rfind at position 0 is a starts-with test, so a name that
    // merely contains the prefix further on is not counted.
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

// Counts newline characters, so a last line without one is not counted. The tests use it as a
// count of messages, which holds while each message ends in exactly one newline.
int linesOf(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// `body` goes in unescaped, so callers can pass raw elements, including ones the store is expected
// to reject.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

} // namespace

// The first store goes out of scope before the second opens the same path, so the values checked
// afterwards can only have come from the file.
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
        // This number needs double precision all the way through: floats near 1.7e9 are 128 apart,
        // and six significant digits in the file would lose the seconds as well as the .25.
        s.setDouble("time", 1700000000.25);
        EXPECT_FALSE(fs::exists(path)); // setters only buffer
        ASSERT_TRUE(s.flush());
    }
    Store s(path);
    EXPECT_TRUE(s.getBool("sound"));
    // getBool gives false for a missing key too, so has() is what shows that a stored false was
    // really written and read back.
    EXPECT_TRUE(s.has("off"));
    EXPECT_FALSE(s.getBool("off"));
    EXPECT_EQ(s.getInt("best"), 123456);
    EXPECT_EQ(s.getInt("neg"), -7);
    EXPECT_DOUBLE_EQ(s.getDouble("time"), 1700000000.25);

    // The file is the plist the format names: typed elements, not strings.
    const std::string xml = fixtures::readText(path);
    // The search strings include the newline and tab between key and value, so a change to the
    // writer's layout fails here even if the values still load.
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
    // Conversion to int drops the fraction: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(s.getInt("d"), 2);
    // 1e20 is far past the int range and is clamped to the largest int. A plain cast of such a
    // value is undefined behaviour in C++.
    EXPECT_EQ(s.getInt("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getInt("b"), 1);
    EXPECT_DOUBLE_EQ(s.getDouble("b"), 1.0);
    s.setInt("i", 0); // overwriting with another type replaces the value
    EXPECT_FALSE(s.getBool("i"));
}

// Three stores share one path in turn: the first saves 10, the second fails to save 99, and the
// third must find 10.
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
        // The fault is set through a free function and stays on until set back to None. The check
        // between the two calls is an EXPECT, because a failing ASSERT would return early and
        // leave the fault on for later tests.
        setAtomicWriteFault(AtomicWriteFault::CrashBeforeRename);
        EXPECT_FALSE(s.flush());
        setAtomicWriteFault(AtomicWriteFault::None);
    }
    // The torn write is left behind, as after a crash, and the next start clears it away.
    EXPECT_EQ(temporariesBeside(path), 1);
    Store reloaded(path);
    // No flush has happened since the count was 1, so it is the constructor that removes the
    // leftover.
    EXPECT_EQ(temporariesBeside(path), 0);
    EXPECT_EQ(reloaded.getInt("coins"), 10);
    // An interrupted write does not make the store corrupt: the file under the real name was never
    // touched, so nothing is set aside.
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    // The next good flush replaces both.
    reloaded.setInt("coins", 11);
    ASSERT_TRUE(reloaded.flush());
    EXPECT_EQ(temporariesBeside(path), 0);
    EXPECT_EQ(Store(path).getInt("coins"), 11);
}

TEST(ResStore, CorruptFileIsKeptAsideAndReportedOnce) {
    // These include XML cut off inside an element, text that is no XML, and a well-formed plist
    // whose root is an array instead of a dict.
    const char* bad[] = {"<plist><dict><key>a</key><integer>1", "not xml at all",
                         "<plist><array><true/></array></plist>", ""};
    for (const char* content : bad) {
        // Each case gets its own directory, so the plain `.corrupt` name is free every time. In a
        // shared one, later copies would land under numbered names.
        fixtures::TempDir dir;
        const std::string path = dir.file("store.plist");
        dir.write("store.plist", content);
        // Loading happens in the constructor, so the capture has to start before the store is
        // made.
        testing::internal::CaptureStderr();
        Store s(path);
        std::string err = testing::internal::GetCapturedStderr();
        // The first case holds a readable key `a` before the cut, yet nothing from a broken file
        // is taken over.
        EXPECT_FALSE(s.has("a")) << content;
        EXPECT_EQ(fixtures::readText(path + ".corrupt"), content);
        // The bad file is moved, not copied, which leaves the name free for the flush below.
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
        // Each entry pairs a way to break writing with the way to undo it. `needsNonRoot` marks
        // the case that would not fail for root.
        const char* what;
        bool needsNonRoot;
        std::function<void(const fixtures::TempDir&)> breakIt, mendIt;
    } failures[] = {
        {"read-only directory", true,
         [](const fixtures::TempDir& d) {
             // Read and execute still allow listing the directory and opening its files, but
             // without write permission no entry can be created, renamed or removed in it.
             fs::permissions(d.path, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fixtures::TempDir& d) { fs::permissions(d.path, fs::perms::owner_all); }},
        {"temporary file refused", false,
         [](const fixtures::TempDir&) { setAtomicWriteFault(AtomicWriteFault::CannotCreate); },
         [](const fixtures::TempDir&) { setAtomicWriteFault(AtomicWriteFault::None); }},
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
        // Opened before the break, so loading succeeds and only the flushes meet the failure.
        Store s(path);
        f.breakIt(dir);
        s.setInt("level", 5);
        testing::internal::CaptureStderr();
        // Both flushes must return false, so the first failure does not drop the pending change,
        // yet only one line is printed for the two. These are EXPECTs so that mendIt runs even
        // when a check fails.
        EXPECT_FALSE(s.flush()) << f.what;
        EXPECT_FALSE(s.flush()) << f.what;
        std::string err = testing::internal::GetCapturedStderr();
        f.mendIt(dir);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << f.what << ": " << err;
        EXPECT_EQ(fixtures::readText(path), good) << f.what;
        EXPECT_EQ(s.getInt("level"), 5);  // the game goes on with the new value in memory
        // Nothing is set between the failed flushes and this one; the store still remembers that
        // level 5 is unsaved.
        EXPECT_TRUE(s.flush()) << f.what; // and saves it once the disk takes it again
        EXPECT_EQ(Store(path).getInt("level"), 5) << f.what;
    }
}

TEST(ResAtomicFile, ReportsWhyAndLeavesTheOldFile) {
    fixtures::TempDir dir;
    const std::string path = dir.file("f.txt");
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    std::string error;
    // The writer does not create missing parent directories; it fails and fills in the error.
    EXPECT_FALSE(writeFileAtomic(dir.file("no/such/dir/f.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(dir.file("taken"));
    // Cleared so that the text from the first failure cannot satisfy the second check.
    error.clear();
    EXPECT_FALSE(writeFileAtomic(dir.file("taken"), "x", &error)); // cannot rename over a dir
    EXPECT_FALSE(error.empty());
    // Unlike the simulated crash, an ordinary failed rename cleans up its own temporary file.
    EXPECT_EQ(temporariesBeside(dir.file("taken")), 0);
    EXPECT_EQ(fixtures::readText(path), "old");
    // The length is given because a string built from the bare literal would stop at the zero
    // byte: 3 + 1 + 5 = 9 bytes, against 3 without it. Reading must also go by size and not stop
    // at the zero.
    ASSERT_TRUE(writeFileAtomic(path, std::string("new\0bytes", 9)));
    std::string back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, std::string("new\0bytes", 9));
}

// Whatever sits at the store's name that is not a regular file is refused at once, without
// waiting on it, and set aside under a free name; the next flush starts a fresh file.
TEST(ResStore, NonRegularStoresAreSetAsideWithoutBlocking) {
    const struct {
        const char* what;
        std::function<void(const fixtures::TempDir&)> make;
    } cases[] = {
        {"a FIFO",
         [](const fixtures::TempDir& d) { ASSERT_EQ(::mkfifo(d.file("s").c_str(), 0600), 0); }},
        {"a directory", [](const fixtures::TempDir& d) { fs::create_directory(d.file("s")); }},
        // A directory at the store's name beside an earlier copy in the way: one true message.
        {"a directory beside an earlier .corrupt directory",
         [](const fixtures::TempDir& d) {
             fs::create_directory(d.file("s"));
             fs::create_directory(d.file("s.corrupt"));
         }},
        {"a link to a FIFO",
         [](const fixtures::TempDir& d) {
             ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0600), 0);
             fs::create_symlink(d.file("fifo"), d.file("s"));
         }},
        {"a link to a device",
         [](const fixtures::TempDir& d) { fs::create_symlink("/dev/zero", d.file("s")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        c.make(dir);
        testing::internal::CaptureStderr();
        Store s(dir.file("s")); // a blocking open of the FIFO would hang the test here
        const std::string err = testing::internal::GetCapturedStderr();
        // One message in total, saying where the thing was kept. When `s.corrupt` is already
        // taken, passing over that name must not print a complaint of its own.
        EXPECT_EQ(linesOf(err), 1) << err;
        EXPECT_NE(err.find("kept as"), std::string::npos) << err;
        EXPECT_EQ(err.find("could not"), std::string::npos) << err;
        // The name has to be free before the flush, since a file cannot be renamed over a
        // directory.
        EXPECT_EQ(pathKind(dir.file("s")), PathKind::Missing);
        s.setInt("coins", 3);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(Store(dir.file("s")).getInt("coins"), 3);
    }
}

// One entry that does not read costs that entry alone; each is said once.
TEST(ResStore, BadEntriesFallBackAloneAndTheRestIsKept) {
    std::string deep;
    // 300 opened and 300 closed arrays are well formed, so this entry can fail on its depth alone.
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    const struct {
        const char* what;
        std::string entry;
    } cases[] = {
        {"an integer past 64 bits", "<integer>99999999999999999999</integer>"},
        {"a real past double", "<real>1e400</real>"},
        {"nesting too deep", deep},
        {"an unknown element", "<frobnicate/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        // The bad entry sits between two good ones. Reading BestScore shows that earlier entries
        // are kept, and SoundKey that the parser finds its way past the bad value.
        dir.write("s", plistOf("<key>BestScore</key><integer>4100</integer><key>bad</key>" +
                               c.entry + "<key>SoundKey</key><true/>"));
        testing::internal::CaptureStderr();
        Store s(dir.file("s"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.getInt("BestScore"), 4100);
        EXPECT_TRUE(s.getBool("SoundKey"));
        EXPECT_FALSE(s.has("bad"));
        EXPECT_EQ(linesOf(err), 1) << err;
        EXPECT_NE(err.find("'bad'"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir.file("s.corrupt"))) << "a readable store is not set aside";
    }
}

// Numbers past int are kept as reals (the game brings them into range); strings and
// containers read as missing, are said once, and are written back untouched.
TEST(ResStore, WideNumbersAndForeignTypesAreKept) {
    fixtures::TempDir dir;
    dir.write("s", plistOf("<key>TotalCoinKey</key><integer>9223372036854775807</integer>"
                           "<key>FirstKey</key><string>YES</string>"));
    testing::internal::CaptureStderr();
    Store s(dir.file("s"));
    const std::string err = testing::internal::GetCapturedStderr();
    // 2^63 - 1 has no exact double; the stored value and the literal here both round to 2^63, so
    // they compare equal.
    EXPECT_DOUBLE_EQ(s.getDouble("TotalCoinKey"), 9223372036854775807.0);
    EXPECT_EQ(s.kindOf("TotalCoinKey"), Store::Kind::Double);
    EXPECT_FALSE(s.has("FirstKey"));
    EXPECT_NE(err.find("FirstKey"), std::string::npos) << err;
    // The only line is the one about FirstKey, so widening the integer to a real is silent.
    EXPECT_EQ(linesOf(err), 1) << err;
    // An unrelated change gives the flush something to save, so the string has to pass through a
    // rewrite of the file.
    s.setInt("other", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_NE(fixtures::readText(dir.file("s")).find("<string>YES</string>"), std::string::npos);
}

// A second fault never replaces the copy of the first; the copies stop at a few.
TEST(ResStore, EveryCorruptStoreIsKeptUnderItsOwnName) {
    fixtures::TempDir dir;
    // With N for kMaxCorruptCopies, runs 1 to N fill the names `s.corrupt`, `s.corrupt.2` up to
    // `s.corrupt.N`. Runs N + 1 and N + 2 find them all taken and reuse the last one.
    for (int n = 1; n <= Store::kMaxCorruptCopies + 2; ++n) {
        dir.write("s", "bad " + std::to_string(n));
        testing::internal::CaptureStderr();
        Store s(dir.file("s"));
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(fixtures::readText(dir.file("s.corrupt")), "bad 1");
    // This holds only for a limit of at least 3: with a limit of 2 this would be the reused name
    // and would hold "bad 4".
    EXPECT_EQ(fixtures::readText(dir.file("s.corrupt.2")), "bad 2");
    const std::string last = "s.corrupt." + std::to_string(Store::kMaxCorruptCopies);
    // The last name holds the newest copy, from run N + 2; the copies of runs N and N + 1 have
    // been replaced.
    EXPECT_EQ(fixtures::readText(dir.file(last)),
              "bad " + std::to_string(Store::kMaxCorruptCopies + 2));
    EXPECT_FALSE(fs::exists(dir.file("s.corrupt." + std::to_string(Store::kMaxCorruptCopies + 1))));
}

// Setters inside a batch reach the file in one write at its end.
TEST(ResStore, ABatchWritesOnce) {
    fixtures::TempDir dir;
    Store s(dir.file("s"));
    {
        Store::Batch batch(s);
        s.setInt("BestDistance", 40);
        // Inside a batch, flush reports success although nothing is on disk yet, so true here
        // means accepted, not saved.
        EXPECT_TRUE(s.flush());
        {
            // Batches nest. The end of the inner one must not write; only the end of the outermost
            // does.
            Store::Batch inner(s);
            s.setDouble("TotalCoinKey", 12);
            s.flush();
        }
        EXPECT_FALSE(fs::exists(dir.file("s"))) << "written before the batch ended";
    }
    // No flush follows the batch, so finding the values here shows that the batch's end wrote
    // them.
    Store back(dir.file("s"));
    EXPECT_EQ(back.getInt("BestDistance"), 40);
    EXPECT_DOUBLE_EQ(back.getDouble("TotalCoinKey"), 12);
}

// A link planted where a temporary file could go is never written through.
TEST(ResAtomicFile, NeverWritesThroughAPlantedLink) {
    fixtures::TempDir dir;
    dir.write("victim", "precious");
    const std::string path = dir.file("store.plist");
    fs::create_symlink(dir.file("victim"), path + ".tmp");
    // Links also sit at names made of the temporary prefix, this process's id and a number from 0
    // to 3, the kind of name the writer might pick. A name already taken must be passed over, not
    // opened.
    for (int i = 0; i < 4; ++i)
        fs::create_symlink(dir.file("victim"), temporaryPrefixFor(path) +
                                                   std::to_string(::getpid()) + "." +
                                                   std::to_string(i));
    // Six writes outnumber the four numbered links, and each must succeed despite them.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(writeFileAtomic(path, "new"));
    EXPECT_EQ(fixtures::readText(dir.file("victim")), "precious");
    EXPECT_EQ(pathKind(path), PathKind::Regular);
    // The victim still reads "precious", so `path` cannot be one of the links renamed into place.
    EXPECT_EQ(fixtures::readText(path), "new");
}

TEST(ResAtomicFile, TheReaderRefusesWhatIsNotASmallRegularFile) {
    fixtures::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    dir.write("big", std::string(2000, 'x'));
    // `said` is a fragment of the expected error, so each refusal must be for its own reason.
    // /dev/zero never ends, and must be refused for its kind instead of being read up to the
    // limit.
    const struct {
        std::string path;
        std::size_t limit;
        const char* said;
    } cases[] = {
        {dir.file("fifo"), kMaxReadBytes, "not a regular file"},
        {"/dev/zero", kMaxReadBytes, "not a regular file"},
        {dir.path.string(), kMaxReadBytes, "directory"},
        {dir.file("big"), 1000, "limit of 1000 bytes"},
        {dir.file("none"), kMaxReadBytes, "cannot open"},
    };
    for (const auto& c : cases) {
        // `out` starts with a known text to show that a failed read leaves the caller's string
        // alone.
        std::string out = "untouched", error;
        EXPECT_FALSE(readWholeFile(c.path, out, &error, c.limit)) << c.path;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(out, "untouched");
    }
    std::string out;
    // The limit is inclusive: 2000 bytes pass a limit of 2000, while the same file was refused at
    // 1000. The error pointer may be null.
    EXPECT_TRUE(readWholeFile(dir.file("big"), out, nullptr, 2000));
    EXPECT_EQ(out.size(), 2000u);
}

TEST(ResAtomicFile, TellsTheObserverOfEveryReplacedFileAndOnlyThose) {
    fixtures::TempDir dir;
    std::vector<std::string> told;
    // The observer holds a reference to `told`, so it must be removed before this test returns and
    // the vector is gone.
    setAtomicWriteObserver([&](const std::string& p) { told.push_back(p); });
    const std::string path = dir.file("store.plist");
    {
        Store s(path);
        s.setInt("coins", 3);
        EXPECT_TRUE(s.flush());
    }
    EXPECT_FALSE(writeFileAtomic(dir.file("no/such/dir/f.txt"), "x")); // failed: not told
    setAtomicWriteFault(AtomicWriteFault::CrashBeforeRename);
    // The simulated crash comes before the rename, so `path` was not replaced and the observer
    // hears nothing.
    EXPECT_FALSE(writeFileAtomic(path, "torn"));
    setAtomicWriteFault(AtomicWriteFault::None);
    setAtomicWriteObserver(nullptr);
    EXPECT_TRUE(writeFileAtomic(dir.file("later.txt"), "x")); // no observer any more
    // Exactly one entry, from the store's flush, which shows that the store saves through the same
    // atomic write.
    EXPECT_EQ(told, std::vector<std::string>{path});
}

namespace {

// A store of a played game as the store writes it, and where each entry's value ends in it.
struct WrittenStore {
    std::string bytes;
    std::map<std::string, std::size_t> entryEnd; // offset just past the value's element
};

WrittenStore writtenStore(const std::string& path) {
    {
        Store s(path);
        s.setInt("BestDistance", 212);
        s.setDouble("BestFiveScore", 4410);
        s.setInt("BestScore", 3100);
        s.setDouble("BestTime", 83.5);
        s.setDouble("DeadKey", 1700000000.25);
        s.setBool("FirstKey", true);
        s.setInt("LevelKey", 12);
        s.setInt("LifeKey", 7);
        s.setBool("SoundKey", false);
        s.setDouble("TotalCoinKey", 480);
        s.setInt("fBestScoreKey", 9);
        EXPECT_TRUE(s.flush());
    }
    WrittenStore w;
    w.bytes = fixtures::readText(path);
    for (const char* key :
         {"BestDistance", "BestFiveScore", "BestScore", "BestTime", "DeadKey", "FirstKey",
          "LevelKey", "LifeKey", "SoundKey", "TotalCoinKey", "fBestScoreKey"}) {
        const std::size_t k = w.bytes.find("<key>" + std::string(key) + "</key>");
        const std::size_t valueLine = w.bytes.find('\n', k) + 1;
        w.entryEnd[key] = w.bytes.find('\n', valueLine); // one value per line, '>' before '\n'
    }
    return w;
}

} // namespace

// A store cut short (the commonest damage: a write that stopped), garbled part way or grown
// past the read limit keeps every whole entry before the damage; the damaged file is kept
// aside and what was kept is saved at once.
TEST(ResStore, ADamagedStoreKeepsEveryWholeEntryBeforeTheDamage) {
    fixtures::TempDir scratch;
    const WrittenStore w = writtenStore(scratch.file("whole.plist"));
    struct Case {
        std::string what;
        std::string bytes;
        std::size_t damageAt; // entries ending at or before this offset are whole
    };
    std::vector<Case> cases;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        const std::size_t cut = w.bytes.size() * tenth / 10;
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", w.bytes.substr(0, cut), cut});
    }
    const std::size_t middle = w.entryEnd.at("FirstKey") + 3;
    cases.push_back({"a stray '<' in the middle",
                     w.bytes.substr(0, middle) + "<" + w.bytes.substr(middle), middle});
    // Larger than any file the game reads: the part within the limit still holds the records.
    const std::size_t close = w.bytes.rfind("</dict>");
    cases.push_back({"grown past the read limit",
                     w.bytes.substr(0, close) + "<key>pad</key><string>" +
                         std::string(kMaxReadBytes, 'x') + "</string>" + w.bytes.substr(close),
                     close});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        const std::string path = dir.file("store.plist");
        dir.write("store.plist", c.bytes);
        testing::internal::CaptureStderr();
        Store s(path);
        const std::string err = testing::internal::GetCapturedStderr();
        int whole = 0;
        for (const auto& [key, end] : w.entryEnd) {
            const bool isWhole = end + 1 <= c.damageAt;
            whole += isWhole;
            EXPECT_EQ(s.has(key), isWhole) << key;
        }
        if (whole > 0) {
            EXPECT_DOUBLE_EQ(s.getDouble("BestDistance"), 212);
            EXPECT_NE(err.find(std::to_string(whole) + " whole entries before the damage are kept"),
                      std::string::npos)
                << err;
            // Saved at once: the next start reads them from a sound file, with nothing to say.
            testing::internal::CaptureStderr();
            Store again(path);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            for (const auto& [key, end] : w.entryEnd) EXPECT_EQ(again.has(key), s.has(key)) << key;
        } else {
            EXPECT_NE(err.find("starting empty"), std::string::npos) << err;
        }
        EXPECT_EQ(linesOf(err), 1) << err;
        EXPECT_EQ(fixtures::readText(path + ".corrupt"), c.bytes) << "the damaged file is kept";
    }
}

// A key that is there twice (a hand edit, a merge of two copies) keeps its better value when
// it is a record and its later value otherwise, said once.
TEST(ResStore, ADoubledKeyKeepsTheBetterRecordOrTheLaterValue) {
    Store::addRecordOrder([](const std::string& key) {
        if (key == "testHigh") return Store::Better::Higher;
        if (key == "testLow") return Store::Better::Lower;
        if (key == "testLowSet") return Store::Better::LowerAboveZero;
        return Store::Better::Later;
    });
    const struct {
        const char* key;
        const char* values; // the entries, in file order
        double kept;
    } cases[] = {
        {"testHigh", "<integer>999999</integer><integer>1</integer>", 999999},
        {"testHigh", "<integer>1</integer><integer>999999</integer>", 999999},
        {"testHigh", "<integer>5</integer><string>x</string><integer>3</integer>", 5},
        {"testLow", "<real>83.5</real><real>120</real>", 83.5},
        {"testLowSet", "<integer>42</integer><integer>0</integer>", 42},
        {"testLowSet", "<integer>0</integer><integer>42</integer><integer>50</integer>", 42},
        {"coins", "<real>480</real><real>3</real>", 3},
        {"coins", "<real>3</real><real>480</real>", 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.values);
        fixtures::TempDir dir;
        std::string body = "<key>other</key><integer>7</integer>";
        std::string values = c.values;
        for (std::size_t at = 0; (at = values.find("</", at)) != std::string::npos;) {
            const std::size_t end = values.find('>', at) + 1;
            body += "<key>" + std::string(c.key) + "</key>" + values.substr(0, end);
            values = values.substr(end);
            at = 0;
        }
        dir.write("s", plistOf(body));
        testing::internal::CaptureStderr();
        Store s(dir.file("s"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(s.getDouble(c.key), c.kept);
        EXPECT_EQ(s.getInt("other"), 7);
        EXPECT_EQ(linesOf(err), 1) << err;
        EXPECT_NE(err.find("'" + std::string(c.key) + "' is there"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir.file("s.corrupt")));
        // What was kept is what the next save holds.
        ASSERT_TRUE(s.flush());
        EXPECT_DOUBLE_EQ(Store(dir.file("s")).getDouble(c.key), c.kept);
    }
}

// A save that is a link is read through, but replaced by a file of its own at the first save
// (writes never go through links); that is said once, and the link's target is left alone.
TEST(ResStore, ASaveThatIsALinkIsReplacedWithAWordOnce) {
    fixtures::TempDir dir;
    dir.write("synced.plist", plistOf("<key>BestScore</key><integer>4100</integer>"));
    fs::create_symlink(dir.file("synced.plist"), dir.file("store.plist"));
    testing::internal::CaptureStderr();
    Store s(dir.file("store.plist"));
    EXPECT_EQ(s.getInt("BestScore"), 4100);
    s.setInt("BestScore", 4200);
    ASSERT_TRUE(s.flush());
    s.setInt("BestScore", 4300);
    ASSERT_TRUE(s.flush());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesOf(err), 1) << err;
    EXPECT_NE(err.find("is a link to " + dir.file("synced.plist")), std::string::npos) << err;
    EXPECT_EQ(pathKind(dir.file("store.plist")), PathKind::Regular);
    EXPECT_EQ(Store(dir.file("synced.plist")).getInt("BestScore"), 4100);
    EXPECT_EQ(Store(dir.file("store.plist")).getInt("BestScore"), 4300);
}

// Start-up removes only the leftovers no one can be writing: a temporary file whose writer
// is alive, or that someone holds, stays.
TEST(ResAtomicFile, CleanupLeavesWhatSomeoneMayStillBeWriting) {
    fixtures::TempDir dir;
    const std::string path = dir.file("store.plist");
    const std::string prefix = temporaryPrefixFor(path);
    // A process id that is certainly gone: a child that has exited and been reaped.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = prefix + std::to_string(child) + ".0";
    const std::string liveWriter = prefix + std::to_string(::getppid()) + ".0";
    const std::string ours = prefix + std::to_string(::getpid()) + ".7";
    const std::string oursHeld = prefix + std::to_string(::getpid()) + ".8";
    for (const std::string& f : {dead, liveWriter, ours, oursHeld}) std::ofstream(f) << "torn";
    const int held = ::open(oursHeld.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    removeStaleTemporaries(path);
    EXPECT_FALSE(fs::exists(dead)) << "a dead writer's leftover";
    EXPECT_FALSE(fs::exists(ours)) << "our own leftover, held by no one";
    EXPECT_TRUE(fs::exists(liveWriter)) << "a live process's file";
    EXPECT_TRUE(fs::exists(oursHeld)) << "a file someone holds";
    ::close(held);
}
