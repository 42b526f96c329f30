// The desktop's command channel: which commands open which page, the http/https rule for the
// link settings, encoding of share texts, the commands log; and the audio log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopCommands.h"
#include "LoggingAudio.h"
#include "TempDir.h"
#include "UrlSettings.h"
#include "engine/backends/sdl/SdlAudio.h"

namespace {

using fixtures::readText;
using fixtures::TempDir;

// The table goes straight to the static check, without a settings object, so a failing row points
// at isWebUrl and not at the parsing in load.
TEST(UrlSettings, OnlyWebAddressesPass) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://example.com/x?y=1", true},
        {"HTTP://example.com", true},
        {"http://a", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http//example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlSettings::isWebUrl(c.url), c.web) << c.url;
}

TEST(UrlSettings, FileReplacesDefaultsButRefusesOtherSchemesOnce) {
    UrlSettings urls;
    // Taken before load, so that the refused entry can be compared with the built-in address
    // without spelling that address here.
    const std::string review = urls.urlFor("review");
    ASSERT_TRUE(UrlSettings::isWebUrl(review));
    std::vector<std::string> warnings;
    urls.load("# links\n"
              "myURL = https://example.com/apps\n"
              "review = file:///home/me/.ssh/id_rsa\n"
              "nonsense line\n"
              "colour = https://example.com\n"
              "twitter=https://t.example/share?m={text}&x={text}\n",
              warnings);
    EXPECT_EQ(urls.urlFor("myURL"), "https://example.com/apps");
    EXPECT_EQ(urls.urlFor("review"), review); // refused: the default stays
    // Both {text} marks are filled in, and the text is encoded first: "a b" goes in as "a%20b".
    EXPECT_EQ(urls.urlFor("twitter", "a b"), "https://t.example/share?m=a%20b&x=a%20b");
    ASSERT_EQ(warnings.size(), 3u);
    // Warnings come in file order. The third is about the key alone, since the address given for
    // colour would pass.
    EXPECT_NE(warnings[0].find("line 3: review: only http and https"), std::string::npos);
    EXPECT_NE(warnings[1].find("line 4"), std::string::npos);
    EXPECT_NE(warnings[2].find("unknown key 'colour'"), std::string::npos);
}

TEST(UrlSettings, DefaultsFileIsWrittenWhenMissingAndReadsBackClean) {
    const TempDir tmp("links");
    const std::string dir = tmp.path.string();
    UrlSettings first;
    // The directory is still empty, so this call has to write links.conf, which the next step
    // reads.
    first.loadFromDirectory(dir);
    const std::string text = readText(dir + "/links.conf");
    EXPECT_NE(text.find("review = https://"), std::string::npos);
    UrlSettings again;
    std::vector<std::string> warnings;
    // Parsed through load and not loadFromDirectory, because load hands the warnings back: a
    // default that its own parser refuses would show up here.
    again.load(text, warnings);
    EXPECT_TRUE(warnings.empty());
    for (const std::string& k : UrlSettings::keys()) EXPECT_EQ(again.urlFor(k), first.urlFor(k));
}

// A links file a full disk left empty, or one that cannot be read, gives the built-in links,
// said once; an empty one is written anew, a directory in its place is left alone.
TEST(UrlSettings, EmptyOrUnreadableFilesFallBackToTheBuiltInLinks) {
    // Never loaded from anything, so it keeps the built-in links that each broken file is compared
    // with.
    const UrlSettings builtIn;
    // Each row spoils the path in its own way. The lambdas capture nothing, which lets them
    // convert to the plain function pointer. The oversized file is 1048576 '#' characters, a
    // single comment to the parser, so it is its size that gets it refused.
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        const char* said;
        bool rewritten;
    } cases[] = {
        {"empty", [](const std::string& p) { std::ofstream(p) << ""; }, "is empty", true},
        {"blank lines", [](const std::string& p) { std::ofstream(p) << "\n  \n"; }, "is empty",
         true},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
         "is unreadable (a directory", false},
        {"too large", [](const std::string& p) { std::ofstream(p) << std::string(1 << 20, '#'); },
         "is unreadable (larger than the limit", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir tmp("links");
        const std::string path = tmp.path.string() + "/links.conf";
        c.make(path);
        UrlSettings urls;
        // Capturing starts after the file is made and ends right after the load, so the text holds
        // what loadFromDirectory said and nothing else.
        testing::internal::CaptureStderr();
        urls.loadFromDirectory(tmp.path.string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // One line break means one message: a second warning about the same file would make it
        // two.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        for (const std::string& k : UrlSettings::keys())
            EXPECT_EQ(urls.urlFor(k), builtIn.urlFor(k));
        // Reading the path back as text makes sense for the rewritten rows only; in the directory
        // row there is no file to read.
        if (c.rewritten) {
            EXPECT_NE(readText(path).find("review = https://"), std::string::npos);
        }
    }
}

TEST(UrlSettings, EncodesEveryByteButTheUnreserved) {
    // Letters, digits and the four marks - _ . ~ come back as they are.
    EXPECT_EQ(UrlSettings::urlEncode("Az09-_.~"), "Az09-_.~");
    EXPECT_EQ(UrlSettings::urlEncode("a b&c=d#e/f?"), "a%20b%26c%3Dd%23e%2Ff%3F");
    // Encoding works on UTF-8 bytes, not on characters: each of the three characters is three
    // bytes long, so nine escapes come out.
    EXPECT_EQ(UrlSettings::urlEncode("「ヴ」"), "%E3%80%8C%E3%83%B4%E3%80%8D");
}

TEST(DesktopCommands, OpensPagesForShareReviewAndLinksOnly) {
    UrlSettings urls;
    std::vector<std::string> warnings;
    // Each key gets a host of its own, so a command that opened the wrong page would show in the
    // address.
    urls.load("facebook = https://f.example/?q={text}\nline = https://l.example/{text}\n"
              "twitter = https://t.example/?t={text}\nreview = https://r.example/\n"
              "myURL = https://m.example/\nopenURL = https://o.example/\n",
              warnings);
    std::vector<std::string> opened;
    // The callback stands in for the browser and collects the addresses, so the test opens no real
    // page.
    DesktopCommands commands(urls, [&](const std::string& u) { opened.push_back(u); });
    struct Case {
        const char* text;
        const char* opens; // "" for nothing
    };
    // What follows "@" is the share text, trailing space included. The "&" in "x&y" must become
    // %26, or it would begin a new query parameter. "line@" has an empty text and still opens its
    // page, while "reviewx" shows that a command has to match as a whole and not by its beginning.
    const Case cases[] = {
        {"facebook@hi there #velmoth ", "https://f.example/?q=hi%20there%20%23velmoth%20"},
        {"twitter@x&y", "https://t.example/?t=x%26y"},
        {"line@", "https://l.example/"},
        {"review", "https://r.example/"},
        {"myURL", "https://m.example/"},
        {"openURL", "https://o.example/"},
        {"showInter", ""},
        {"showBannerBtm", ""},
        {"showBannerTop", ""},
        {"stopAds", ""},
        {"showIcon", ""},
        {"stopIcon", ""},
        {"reviewx", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        commands.send(c.text, "command");
        if (*c.opens) {
            // An assertion that stops the test, since opened[0] must not be read from an empty
            // list.
            ASSERT_EQ(opened.size(), 1u) << c.text;
            EXPECT_EQ(opened[0], c.opens);
        } else {
            EXPECT_TRUE(opened.empty()) << c.text;
        }
    }
    opened.clear();
    // The same text opened a page in the table, so only the second argument can make the
    // difference here.
    commands.send("review", "not a command");
    EXPECT_TRUE(opened.empty());
}

TEST(DesktopCommands, LogsEveryTextOneALineAppending) {
    const TempDir tmp("cmdlog");
    const std::string dir = tmp.path.string();
    const std::string path = dir + "/commands.log";
    // The temporary stream closes at the end of the statement, so the old line is on disk before
    // the log is opened.
    std::ofstream(path) << "earlier\n";
    DesktopCommands commands(UrlSettings(), {}); // headless: opens nothing
    std::string error;
    ASSERT_TRUE(commands.openLog(path, error)) << error;
    commands.send("stopAds", "command");
    // A line break inside a text is written as a backslash and an n, which keeps one command to
    // one line of the log.
    commands.send("twitter@two\nlines", "command");
    commands.send("review", "command");
    // Read while the log is still open, so each line must have reached the file by the time send
    // returns. "review" is logged although there is nothing to open it with.
    EXPECT_EQ(readText(path), "earlier\nstopAds\ntwitter@two\\nlines\nreview\n");
    DesktopCommands bad(UrlSettings(), {});
    // openLog does not create missing parent directories; it returns false and puts the path in
    // the error.
    EXPECT_FALSE(bad.openLog(dir + "/no/such/dir/c.log", error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos);
}

TEST(LoggingAudio, WritesOneLinePerCallAndKeepsThePlayerState) {
    const TempDir tmp("audiolog");
    const std::string path = tmp.path.string() + "/audio.log";
    // Built with false, where the device test passes true: no sound comes out, but the player
    // state is still kept, and the wrapper's answers depend on it.
    moth::SdlAudio silent({}, false);
    LoggingAudio audio(silent);
    std::string error;
    ASSERT_TRUE(audio.open(path, error)) << error;
    audio.preloadMusic("bgm.mp3");
    audio.preloadEffect("se_select.mp3");
    audio.setMusicVolume(0.3f);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("bgm.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic(); // nothing was paused: still silent
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("findbgm.mp3", false);
    audio.playEffect("se_break.mp3", false, 1.f, 0.f, 1.f);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    // The log records calls, not their effect: the second music-resume is there although it
    // changed nothing, and the two questions, isMusicPlaying and musicVolume, leave no line.
    // "loop" is added only when asked for, and an effect is logged by name without its other
    // arguments.
    EXPECT_EQ(readText(path), "preload-music bgm.mp3\n"
                              "preload-effect se_select.mp3\n"
                              "music-volume 0.3\n"
                              "music-play bgm.mp3 loop\n"
                              "music-pause\n"
                              "music-resume\n"
                              "music-stop\n"
                              "music-resume\n"
                              "music-play findbgm.mp3\n"
                              "effect se_break.mp3\n"
                              "effects-pause\n"
                              "effects-resume\n");
}

} // namespace
