// The headless recorders: the exact audio log lines and command texts that logs and tests read.
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessPlatform.h"

using namespace moth;

// Pins down the recorders that replace real audio, command and clock backends. Calls through the
// Audio interface must append exact text lines in call order while the music state and volume
// behave as in a player. Commands are kept as pairs of text and kind, and the virtual clock moves
// only when told to.
TEST(ResHeadless, AudioLogLinesAndMusicState) {
    RecordingAudio audio;
    Audio& a = audio; // called through the interface, as the game does
    a.preloadMusic("bgm.mp3");
    a.preloadEffect("se_select.mp3");
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("bgm.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.setMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.3f);
    // Volume is clamped to 1 before it is logged, so this call appears below as "music-volume 1",
    // not 7.
    a.setMusicVolume(7.f);
    EXPECT_FLOAT_EQ(a.musicVolume(), 1.f);
    a.playEffect("se_select.mp3");
    a.playEffect("se_fall.mp3", true);
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.stopMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic(); // a stopped track does not come back on resume
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("title.mp3", false);

    // The log records requests, not their effect: the resume after the stop is listed although
    // nothing plays. Queries such as isMusicPlaying() add no line.
    const std::vector<std::string> want = {
        "preload-music bgm.mp3",
        "preload-effect se_select.mp3",
        "music-play bgm.mp3 loop",
        "music-pause",
        "music-resume",
        "music-volume 0.3",
        "music-volume 1",
        "effect se_select.mp3",
        "effect se_fall.mp3 loop",
        "effects-pause",
        "effects-resume",
        "music-stop",
        "music-resume",
        "music-play title.mp3",
    };
    EXPECT_EQ(audio.log, want);
    // effects() lists played names without the loop mark; the earlier preload of se_select.mp3
    // does not count as a play.
    EXPECT_EQ(audio.effects(), (std::vector<std::string>{"se_select.mp3", "se_fall.mp3"}));
    audio.clear();
    EXPECT_TRUE(audio.log.empty());
}

TEST(ResHeadless, CommandsAndClock) {
    RecordingCommands commands;
    CommandChannel& c = commands;
    c.send("twitter:hello", "command");
    c.send("review", "command");
    EXPECT_EQ(commands.texts(), (std::vector<std::string>{"twitter:hello", "review"}));
    EXPECT_EQ(commands.sent[0].second, "command");

    VirtualClock clock(1000.0);
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(clock.wallSeconds(), 1002.5);
    // Wall time starts at the constructor's value, monotonic time at 0; advance() moves both.
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 2.5);
    clock.setWall(50.0); // the device time changed; intervals do not
    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(clock.wallSeconds(), 51.0);
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 3.5);
}
