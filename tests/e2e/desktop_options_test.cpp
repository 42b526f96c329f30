// The velmoth command line and the script format: what is accepted, what is refused and how.
#include <gtest/gtest.h>

#include "Options.h"
#include "Script.h"

namespace {

// The long list mixes the two ways of giving a value, as the next argument ("--scale", "3") and
// after an equals sign ("--assets=/a"), beside flags that take none. Two choices depend on rules
// checked further down: --epoch is refused without --headless, so both are given, and --size is
// refused together with --scale, so it gets its own parses in the loop at the end.
TEST(Options, AcceptsEveryFlagInBothForms) {
    const ParsedOptions p = parseOptions({"--data-dir",
                                          "/tmp/d",
                                          "--assets=/a",
                                          "--scale",
                                          "3",
                                          "--fullscreen",
                                          "--mute",
                                          "--seed",
                                          "4294967295",
                                          "--headless",
                                          "--epoch=1700000000.5",
                                          "--script",
                                          "s.txt",
                                          "--record",
                                          "r.txt",
                                          "--commands-log",
                                          "c.log",
                                          "--audio-log=a.log",
                                          "--start-arcade",
                                          "3"});
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetDir, "/a");
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen && o.mute && o.headless);
    EXPECT_EQ(o.seed, 4294967295u);
    // The half second is exactly representable in a double, so an exact comparison holds and shows
    // that fractions of a second are kept.
    EXPECT_EQ(o.epoch, 1700000000.5);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.recordFile, "r.txt");
    EXPECT_EQ(o.commandsLog, "c.log");
    EXPECT_EQ(o.audioLog, "a.log");
    EXPECT_EQ(o.startArcade, 3);
    // A leading dash marks the joined form, which is passed as one argument; the bare size goes in
    // as the value after --size. Lower and upper case x both separate width from height, so each
    // gives (390, 844).
    for (const char* size : {"390x844", "--size=390X844"}) {
        const ParsedOptions sized =
            size[0] == '-' ? parseOptions({size}) : parseOptions({"--size", size});
        ASSERT_EQ(sized.error, "") << size;
        EXPECT_EQ(sized.options.size, std::make_pair(390, 844)) << size;
    }
}

TEST(Options, DefaultsAndHelp) {
    const ParsedOptions p = parseOptions({});
    EXPECT_EQ(p.error, "");
    EXPECT_FALSE(p.options.scale); // the window fits the screen
    // These are tested as truth values, so an option nobody gave must read as false.
    EXPECT_FALSE(p.options.seed || p.options.epoch || p.options.startArcade);
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
    // The last three entries are not flags but pieces of the script format's help. Each entry is
    // searched for as written, so rewording or respacing the usage text can fail here.
    for (const char* flag :
         {"--data-dir", "--assets", "--scale", "--size", "--fullscreen", "--mute", "--seed",
          "--headless", "--epoch", "--script", "--record", "--commands-log", "--audio-log",
          "--help", "--version", "--start-arcade", "tap-frame NAME", "T key-down KEY",
          "pageup, pagedown"})
        EXPECT_NE(usageText().find(flag), std::string::npos) << flag;
}

TEST(Options, RefusesBadInputNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Several rows sit right at a limit: 4294967296 is one more than the largest seed accepted
    // above. The bad --epoch values come with --headless so that the value is what gets refused,
    // not the missing flag. In the row with both --size and --scale each value is fine alone; only
    // the pair is refused.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale takes"},
        {{"--scale", "9"}, "--scale takes"},
        {{"--scale", "2x"}, "--scale takes"},
        {{"--size", "390"}, "--size takes"},
        {{"--size", "390x"}, "--size takes"},
        {{"--size", "x844"}, "--size takes"},
        {{"--size", "15x844"}, "--size takes"},
        {{"--size", "390x8193"}, "--size takes"},
        {{"--size", "-390x844"}, "--size takes"},
        {{"--size", "390x844", "--scale", "2"}, "give one"},
        {{"--seed", "-1"}, "--seed takes"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--headless", "--epoch", "nan"}, "--epoch takes"},
        {{"--headless", "--epoch", "-5"}, "--epoch takes"},
        {{"--epoch", "5"}, "add --headless"},
        {{"--start-arcade", "4"}, "--start-arcade takes"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--data-dir="}, "non-empty"},
        {{"scale"}, "unknown option 'scale'"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parseOptions(c.args);
        // Only a fragment has to appear, so the rest of a message may change. An empty error fails
        // too, since no fragment is empty.
        EXPECT_NE(p.error.find(c.says), std::string::npos)
            << "args[0]=" << c.args[0] << " error='" << p.error << "'";
    }
}

TEST(Script, ReadsEveryEvent) {
    // The odd layout is deliberate: a comment, a blank line, spaces around an event, a Windows
    // line ending after "pause" and a space inside a file name must all be accepted. Equal times
    // are allowed as well.
    const ParsedScript s = parseScript("# a comment\n"
                                       "0 tap 160 240\n"
                                       "\n"
                                       "0.5 down 1.5 2\n"
                                       "0.5 move 3 4\n"
                                       "1 up 5 6\n"
                                       "  2 tap-frame btnLeft_OFF  \n"
                                       "2 key pause\r\n"
                                       "2.5 key-down pagedown\n"
                                       "2.5 key-up enter\n"
                                       "3 background\n"
                                       "4 foreground\n"
                                       "5 screenshot /tmp/my shot.png\n"
                                       "5 dump out.json\n"
                                       "6 quit\n");
    ASSERT_EQ(s.error, "");
    using K = ScriptEvent::Kind;
    const std::vector<K> kinds = {K::Tap,        K::Down,    K::Move,  K::Up,         K::TapFrame,
                                  K::Key,        K::KeyDown, K::KeyUp, K::Background, K::Foreground,
                                  K::Screenshot, K::Dump,    K::Quit};
    // Stops the test on a wrong count, because the checks below index the events directly.
    ASSERT_EQ(s.events.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
    EXPECT_EQ(s.events[0].point, moth::Vec2(160, 240));
    EXPECT_EQ(s.events[1].point, moth::Vec2(1.5f, 2));
    EXPECT_EQ(s.events[1].time, 0.5);
    EXPECT_EQ(s.events[1].line, 4);
    EXPECT_EQ(s.events[4].arg, "btnLeft_OFF");
    EXPECT_EQ(s.events[5].key, moth::Key::Pause);
    EXPECT_EQ(s.events[6].key, moth::Key::PageDown);
    // Script key names need not match the enumerators: "enter" gives Accept.
    EXPECT_EQ(s.events[7].key, moth::Key::Accept);
    // A file name runs to the end of the line, inner spaces included, whereas tap-frame refuses a
    // second word.
    EXPECT_EQ(s.events[10].arg, "/tmp/my shot.png");
    EXPECT_EQ(s.events[11].arg, "out.json");
}

TEST(Script, RefusesMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* says;
    };
    // In the last row the three unprintable bytes each come back as a question mark while "[2J"
    // stays, so an error message cannot pass a terminal escape sequence through. 1e400 is too
    // large for a double.
    const Case cases[] = {
        {"jump 1 2\n", "line 1: 'jump' is not a time"},
        {"1 tap 1 2\n2 fly\n", "line 2: unknown event 'fly'"},
        {"\n# c\n1\n", "line 3: an event is missing"},
        {"1 tap 1\n", "line 1: tap takes X Y"},
        {"1 down 1 2 3\n", "line 1: down takes X Y"},
        {"1 move x 2\n", "line 1: move: 'x 2' are not two numbers"},
        {"1 up 1 inf\n", "line 1: up:"},
        {"1 tap-frame\n", "line 1: tap-frame takes one"},
        {"1 tap-frame a b\n", "line 1: tap-frame takes one"},
        {"1 key jump\n", "line 1: key takes one of left, right, up, down, enter"},
        {"1 key-down\n", "line 1: key-down takes one of"},
        {"1 key-up left right\n", "line 1: key-up takes one of"},
        {"1 screenshot\n", "line 1: screenshot needs a file name"},
        {"1 dump   \n", "line 1: dump needs a file name"},
        {"1 quit now\n", "line 1: quit takes nothing"},
        {"-1 quit\n", "line 1: '-1' is not a time"},
        {"1e400 quit\n", "line 1:"},
        {"2 quit\n1 quit\n", "line 2: time goes back"},
        {"1tap 2 3\n", "line 1:"},
        {"\x01\xff\x1b[2J quit\n", "line 1: '???[2J' is not a time"},
    };
    for (const Case& c : cases) {
        const ParsedScript s = parseScript(c.text);
        EXPECT_NE(s.error.find(c.says), std::string::npos)
            << "script '" << c.text << "' error='" << s.error << "'";
        // One bad line discards the whole script, even when the lines before it were good, as with
        // the tap ahead of "2 fly".
        EXPECT_TRUE(s.events.empty()) << c.text;
    }
}

TEST(Script, RecordedLinesReadBackExactly) {
    using K = ScriptEvent::Kind;
    std::vector<ScriptEvent> events(8);
    // Times must not decrease from one event to the next, or parseScript refuses the text. The
    // line member stays 0 and is not compared, since reading back numbers the lines itself.
    events[0] = {1.0 / 60, K::Down, {123.456789f, 0.1f}, moth::Key::Left, "", 0};
    events[1] = {2.0 / 60, K::Move, {1e-3f, 479.99f}, moth::Key::Left, "", 0};
    events[2] = {3.0 / 60, K::Up, {-0.f, 300.f}, moth::Key::Left, "", 0};
    // Events without a position or key still have both compared below, so the parser must leave an
    // empty point and Key::Left for them.
    events[3] = {100.0 / 60, K::Key, {}, moth::Key::Right, "", 0};
    events[4] = {101.0 / 60, K::TapFrame, {}, moth::Key::Left, "btnHome_OFF", 0};
    events[5] = {7000.0 / 60, K::Background, {}, moth::Key::Left, "", 0};
    events[6] = {7001.0 / 60, K::KeyDown, {}, moth::Key::PageUp, "", 0};
    events[7] = {7002.0 / 60, K::KeyUp, {}, moth::Key::Up, "", 0};
    std::string text;
    for (const ScriptEvent& e : events) text += formatScriptEvent(e) + "\n";
    const ParsedScript back = parseScript(text);
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(back.events[i].kind, events[i].kind);
        // Exact equality needs enough digits in the text: nine significant ones recover any finite
        // float, fewer may not.
        EXPECT_EQ(back.events[i].point, events[i].point) << i; // bit for bit
        EXPECT_EQ(back.events[i].key, events[i].key);
        EXPECT_EQ(back.events[i].arg, events[i].arg);
        // Times get a small tolerance, yet six significant digits would not do: 7000/60 written as
        // 116.667 is off by about 0.0003.
        EXPECT_NEAR(back.events[i].time, events[i].time, 1e-6);
    }
}

} // namespace
