// The scanner that finds asset names in the game's code, on small pieces of code.
#include <gtest/gtest.h>

#include "NameScanner.h"

using assets::NameScanner;
using assets::NameUse;

namespace {

TEST(NameScanner, FindsFilesFramesAndFormatsButNotTexts) {
    // Each line probes one rule. "commented_OFF" would pass as a button frame if comments were
    // read, "Depth" stands on a line without a frame word, "Lv%d" fits the format pattern but sits
    // on a label line, and '"' must not swallow the line after it. "wstop00" counts only because
    // its variable is called frame.
    const std::string code = R"cpp(
        // "commented_OFF" is not code
        auto s = Sprite::createWithFrame("title");
        label->setString("Depth");               /* "Score" in a comment */
        auto b = MenuItemSprite::create("btnLeft_OFF", "btnLeft_ON", cb);
        playEffect("se_coin.mp3");
        std::snprintf(buf, sizeof buf, "zoo%02d", code);
        std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
        levelLabel->setString(format("Lv%d", n));
        char c = '"';
        std::string frame = "wstop00";
    )cpp";
    std::vector<NameUse> uses = NameScanner::scan(code, "x.cpp");
    std::vector<std::pair<NameUse::Kind, std::string>> got;
    for (const NameUse& u : uses) got.push_back({u.kind, u.text});
    using K = NameUse::Kind;
    // The order matters too, as scan returns uses in source order.
    std::vector<std::pair<NameUse::Kind, std::string>> want = {
        {K::Frame, "title"},      {K::Frame, "btnLeft_OFF"}, {K::Frame, "btnLeft_ON"},
        {K::File, "se_coin.mp3"}, {K::Format, "zoo%02d"},    {K::Frame, "wstop00"}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(uses[0].where, "x.cpp:3");
    EXPECT_FALSE(uses[0].whole); // "title" on a frame line may be a piece of a name
    EXPECT_TRUE(uses[1].whole);  // a button frame is always a whole name
}

TEST(NameScanner, ExpandsFormatsOverTheirRange) {
    struct Case {
        std::string format;
        int n;
        std::string text;
        int range;
    };
    // The last two rows are not formats, one for lack of a prefix and one for lack of a
    // conversion, so they expect "" and -1. "word" has a d before the %, which must not be taken
    // for the conversion's end.
    const Case cases[] = {{"zoo%02d", 7, "zoo07", 99},
                          {"word%03dtouch", 5, "word005touch", 999},
                          {"remove%02d.plist", 3, "remove03.plist", 99},
                          {"wordthree%04d", 12, "wordthree0012", 9999},
                          {"%02d:%02d", 1, "", -1},
                          {"plain", 1, "", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(NameScanner::expand(c.format, c.n), c.text) << c.format;
        EXPECT_EQ(NameScanner::rangeOf(c.format), c.range) << c.format;
    }
}

} // namespace
