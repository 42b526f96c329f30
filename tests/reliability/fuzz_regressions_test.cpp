// Inputs the fuzzers found, kept as cases: each broke a reader's promise that what it reads,
// saved and read again, is the same.
#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Plist.h"
#include "engine/resources/Store.h"

namespace {

std::string plistWith(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + body +
           "</dict>\n</plist>\n";
}

} // namespace

// Control characters XML cannot carry were kept on reading but dropped on writing, so a key
// "a\x11b" came back as "ab": a different key, sorted elsewhere, able to collide with another.
TEST(FuzzRegressions, PlistTextReadsAsItIsWritten) {
    const struct {
        const char* name;
        std::string body;
        const char* key;
        std::string value;
    } cases[] = {
        {"control character in a key",
         "<key>wordthre\x11"
         "e0014</key><string>001</string>",
         "wordthree0014", "001"},
        {"control character in a string",
         "<key>k</key><string>0\x03"
         "05</string>",
         "k", "005"},
        {"control character in data",
         "<key>k</key><data>AA\x01"
         "EC</data>",
         "k", "AAEC"},
        {"tab, newline and return stay", "<key>k</key><string>a\tb\nc&#13;d</string>", "k",
         "a\tb\nc\rd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moth::plist::ParseResult first = moth::plist::parse(plistWith(c.body));
        ASSERT_TRUE(first.ok()) << first.error;
        const moth::plist::Value* v = first.value.find(c.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->asString(), c.value);
        const std::string written = moth::plist::write(first.value);
        moth::plist::ParseResult again = moth::plist::parse(written);
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.value, first.value);
        EXPECT_EQ(moth::plist::write(again.value), written);
    }
}

// The store found the same way: two keys that differ only by a control character were saved
// as two equal keys, and loading that file lost one of the values.
TEST(FuzzRegressions, StoreSavesTheSameFileAfterALoad) {
    reltest::TempDir dir;
    const std::string path = dir.file("store.plist");
    dir.write("store.plist", plistWith("<key>Total\x03"
                                       "CoinKey</key><real>12.5</real>"
                                       "<key>TotalCoinKey</key><real>3</real>"
                                       "<key>BestScore</key><integer>7</integer>"));
    moth::Store store(path);
    ASSERT_TRUE(store.flush());
    const std::string saved = reltest::readText(path);
    moth::Store reloaded(path);
    ASSERT_TRUE(reloaded.flush());
    EXPECT_EQ(reltest::readText(path), saved);
    EXPECT_EQ(reloaded.getInt("BestScore"), 7);
}
