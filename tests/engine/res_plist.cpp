// Plist reading and writing: every type round-trips, malformed input gives an error value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TempDir.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Plist.h"

using namespace moth;
using plist::Array;
using plist::Dict;
using plist::Value;

namespace {

// Checks the plist writer and parser against each other and against fixed text. sampleTree()
// builds a nested tree of dicts, arrays, strings, numbers and booleans, which two tests send
// through write() and parse() or through a file and then compare as a whole. The other tests cover
// text as other tools write it, malformed input that must give an error and a Null value, and the
// readers such as asInt(), which convert where they can and otherwise return the caller's
// fallback.
Value sampleTree() {
    Dict inner{{"flag", Value(false)}, {"empty", Value(Dict{})}, {"none", Value(Array{})}};
    Array list{Value(1), Value(-2.5), Value("two words"), Value(true), Value(inner)};
    // The values sit where a careless writer loses data. The integer is one step beyond 2 to the
    // power 53, so a detour through double would change it; 5e-324 is the smallest positive
    // double; markup characters need escaping; and the carriage return would be turned into a
    // plain newline by XML line-end rules if written raw.
    return Value(Dict{
        {"int", Value(std::int64_t{-9007199254740993})},
        {"real", Value(0.1)},
        {"tiny", Value(5e-324)},
        {"string", Value("a < b & c > d \"quoted\" 'single'")},
        {"spaces", Value("  ")},
        {"multiline", Value("line1\nline2\r\nline3\ttab")},
        {"utf8", Value("\xE3\x81\x82\xC3\xA9")},
        {"emptyString", Value("")},
        {"yes", Value(true)},
        {"list", Value(list)},
        {"nested", Value(Dict{{"deeper", Value(Dict{{"x", Value(7)}})}})},
    });
}

} // namespace

TEST(ResPlist, RoundTripsEveryTypeAndNesting) {
    Value tree = sampleTree();
    std::string xml = plist::write(tree);
    plist::ParseResult r = plist::parse(xml);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, tree);
    // Writing again is byte-identical: the baker relies on stable output.
    EXPECT_EQ(plist::write(r.value), xml);
}

TEST(ResPlist, WritesAStandardDocument) {
    std::string xml = plist::write(Value(Dict{{"k", Value(3)}, {"r", Value(1.5)}}));
    // The whole text is compared, header and white space included. Entries are indented by one tab
    // while the root dict stays at the margin.
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n"
                   "<dict>\n"
                   "\t<key>k</key>\n"
                   "\t<integer>3</integer>\n"
                   "\t<key>r</key>\n"
                   "\t<real>1.5</real>\n"
                   "</dict>\n"
                   "</plist>\n");
}

TEST(ResPlist, ReadsLenientlyWhatOtherToolsWrite) {
    // Dates and data blocks have no type of their own here and come back as strings. The white
    // space around the data is trimmed, but its base64 text is not decoded. Integers may carry
    // spaces and a plus sign.
    const char* xml = R"(<?xml version="1.0"?>
<!-- written by hand -->
<plist version="1.0"><dict>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>blob</key><data>
    AAEC
  </data>
  <key>n</key><integer> +42 </integer>
  <key>r</key><real>3</real>
  <key>e</key><real>-1e3</real>
</dict></plist>)";
    plist::ParseResult r = plist::parse(xml);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value.find("when")->asString(), "2020-01-01T00:00:00Z");
    EXPECT_EQ(r.value.find("blob")->asString(), "AAEC");
    EXPECT_EQ(r.value.find("n")->asInt(), 42);
    // The tag decides the type, not the look of the number: 3 inside a real element stays Real.
    EXPECT_EQ(r.value.find("r")->type(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(r.value.find("e")->asReal(), -1000.0);
}

TEST(ResPlist, MalformedInputGivesAnError) {
    std::string deep;
    // The 5000 arrays are properly closed, so nothing but a depth limit can refuse them. Without
    // one, a recursive parser could run out of stack.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    // Several cases are well-formed XML that breaks a plist rule, so an XML check alone would let
    // them through. The overflow case is about 1e20, while a signed 64-bit integer ends near
    // 9.2e18.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "hello, world"},
        {"truncated", "<plist version=\"1.0\"><dict><key>a</key><integer>1</inte"},
        {"XML but not a plist", "<html><body/></html>"},
        {"wrong root", "<dict><key>a</key><true/></dict>"},
        {"empty plist", "<plist version=\"1.0\"></plist>"},
        {"two values", "<plist><true/><false/></plist>"},
        {"bad integer", "<plist><integer>12abc</integer></plist>"},
        {"empty integer", "<plist><integer></integer></plist>"},
        {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>"},
        {"bad real", "<plist><real>1.2.3</real></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><integer>1</integer></dict></plist>"},
        {"unknown element", "<plist><array><float>1</float></array></plist>"},
        {"too deep", "<plist>" + deep + "</plist>"},
    };
    for (const auto& c : cases) {
        plist::ParseResult r = plist::parse(c.xml);
        EXPECT_FALSE(r.ok()) << c.what;
        // No partial tree may come back: the truncated case has already read the key "a" before it
        // breaks off, yet the value must be Null.
        EXPECT_TRUE(r.value.isNull()) << c.what;
    }
}

TEST(ResPlist, LenientReadersConvertOrFallBack) {
    EXPECT_EQ(Value("17").asInt(), 17);
    // Fractions are cut toward zero, not rounded, and text follows the same rule as a real: 2.9
    // gives 2.
    EXPECT_EQ(Value("2.9").asInt(), 2);
    EXPECT_EQ(Value(2.9).asInt(), 2);
    // NaN has no integer counterpart, so the fallback is returned. A real that is merely too large
    // is held at the integer limit instead, since casting it directly would be undefined
    // behaviour.
    EXPECT_EQ(Value(std::nan("")).asInt(-1), -1);
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value("x").asInt(-5), -5);
    EXPECT_EQ(Value(Dict{}).asInt(-5), -5);
    EXPECT_DOUBLE_EQ(Value(3).asReal(), 3.0);
    EXPECT_DOUBLE_EQ(Value("0.25").asReal(), 0.25);
    EXPECT_TRUE(Value(1).asBool());
    EXPECT_TRUE(Value("true").asBool());
    // The fallback is the opposite of the expected answer, so the test can tell a converted "0"
    // from a fallback. "maybe" on the next line cannot be converted and does take it.
    EXPECT_FALSE(Value("0").asBool(true));
    EXPECT_TRUE(Value("maybe").asBool(true));
    EXPECT_EQ(Value(12).asString(), "12");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value(Array{}).asString("fb"), "fb");

    Value v;
    EXPECT_TRUE(v.dict().empty()); // a Null becomes a Dict on writable access
    v.dict()["a"] = Value(1);
    EXPECT_EQ(v.find("a")->asInt(), 1);
    EXPECT_EQ(v.find("b"), nullptr);
    // find() on a value that is not a dict returns null, just as it does for an absent key.
    EXPECT_EQ(Value(3).find("a"), nullptr);
    const Value s("text");
    // Because s is const, this access cannot turn the string into an array; it gives an empty one
    // to read instead.
    EXPECT_TRUE(s.array().empty());
}

TEST(ResPlist, FileRoundTripAndMissingFile) {
    fixtures::TempDir dir;
    std::string path = dir.file("t.plist");
    std::string error;
    ASSERT_TRUE(plist::writeFile(path, sampleTree(), &error)) << error;
    plist::ParseResult r = plist::readFile(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, sampleTree());
    // A successful write must leave no temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(plist::readFile(dir.file("missing.plist")).ok());
    EXPECT_FALSE(plist::readFile(dir.dir()).ok()); // a directory is not a file
}
