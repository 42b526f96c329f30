// The command texts sent to the host app, and the sound switch on every cue.
#include <gtest/gtest.h>

#include <functional>

#include "SpineTest.h"
#include "shell/AdController.h"
#include "shell/Language.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"

using ChannelTest = SpineTest;

TEST_F(ChannelTest, EveryFacadeSendsOneCommandWithItsText) {
    // Taken from the controller, so this test checks that the three share commands carry the
    // message and leaves its wording to the next test.
    const std::string share = SocialController::shareMessage();
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // The Facebook and Twitter calls are given different arguments, yet the expected text is the
    // share message in both: the argument must not reach the command.
    const Case cases[] = {
        {[] { SocialController::showFacebook(""); }, "facebook@" + share},
        {[] { SocialController::showTwitter("ignored"); }, "twitter@" + share},
        {[] { SocialController::showLine(); }, "line@" + share},
        {[] { SocialController::showMyApps(); }, "myURL"},
        {[] { SocialController::showReview(); }, "review"},
        {[] { AdController::showBannerBtm(); }, "showBannerBtm"},
        {[] { AdController::showBannerTop(); }, "showBannerTop"},
        {[] { AdController::stopAds(); }, "stopAds"},
        {[] { AdController::showIcon(); }, "showIcon"},
        {[] { AdController::stopIcon(); }, "stopIcon"},
        {[] { AdController::showInter(); }, "showInter"},
    };
    for (const Case& c : cases) {
        // Emptied before each call, so the count below belongs to this call alone.
        app->commands.clear();
        c.call();
        // This has to be an ASSERT, because the next lines index the first entry and would read
        // past the end of an empty list.
        ASSERT_EQ(app->commands.sent.size(), 1u) << c.text;
        EXPECT_EQ(app->commands.sent[0].first, c.text);
        EXPECT_EQ(app->commands.sent[0].second, "command");
    }
}

TEST_F(ChannelTest, TheShareMessageIsCaptionLinkAndHashtagEachFollowedByASpace) {
    const std::string link = SocialController::storeLink();
    EXPECT_FALSE(link.empty());
    // The parts of the message are separated by spaces, so a space inside the link would cut it in
    // two.
    EXPECT_EQ(link.find(' '), std::string::npos);
    // The caption is in the language the game speaks.
    EXPECT_EQ(SocialController::shareMessage(), "Velmoth for Android " + link + " #velmoth ");
    // The language changes while the game runs. The next message must use the new caption, with
    // link and hashtag unchanged.
    Language::set(Lang::Japanese);
    EXPECT_EQ(SocialController::shareMessage(),
              "Android\xe3\x82\xa2\xe3\x83\x97\xe3\x83\xaa\xe3\x80\x8c\xe3\x83\xb4\xe3\x82\xa7"
              "\xe3\x83\xab\xe3\x83\xa2\xe3\x82\xb9!\xe3\x80\x8d " +
                  link + " #velmoth ");
}

TEST_F(ChannelTest, EveryCueObeysTheSoundSwitch) {
    using Log = std::vector<std::string>;
    const std::string cue = "effect se_select.mp3";
    // The two flags are the state before the call; expected is the complete audio log after it, in
    // order.
    struct Case {
        const char* name;
        std::function<void()> call;
        bool sound, musicPlaying;
        Log expected;
    };
    // Where effects are paused or resumed, the cue comes last, so its own tap is not silenced by
    // the pause. Music is paused only if it was playing. With the sound off the log stays empty,
    // even while music plays.
    const Case cases[] = {
        {"select", SoundController::selectTapped, true, true, {cue}},
        {"select", SoundController::selectTapped, false, true, {}},
        {"stop", SoundController::stopTapped, true, true, {"music-pause", "effects-pause", cue}},
        {"stop", SoundController::stopTapped, true, false, {"effects-pause", cue}},
        {"stop", SoundController::stopTapped, false, true, {}},
        {"returnNo",
         SoundController::returnNoTapped,
         true,
         false,
         {"music-resume", "effects-resume", cue}},
        {"returnNo", SoundController::returnNoTapped, false, false, {}},
        {"returnYes", SoundController::returnYesTapped, true, true, {"music-stop", cue}},
        {"returnYes", SoundController::returnYesTapped, false, true, {}},
        {"effect",
         [] { SoundController::playEffect("se_break.mp3"); },
         true,
         false,
         {"effect se_break.mp3"}},
        {"effect", [] { SoundController::playEffect("se_break.mp3"); }, false, false, {}},
        {"music",
         [] { SoundController::playMusic("bgm.mp3"); },
         true,
         false,
         {"music-play bgm.mp3 loop"}},
        {"music", [] { SoundController::playMusic("bgm.mp3"); }, false, false, {}},
    };
    GameSettings* settings = GameSettings::sharedSettings();
    for (const Case& c : cases) {
        settings->setSound(c.sound);
        // Music left over from the previous case is stopped first, so musicPlaying alone decides
        // whether any is running.
        app->audio.stopMusic();
        // Started on the audio device directly, past SoundController, so music can be playing even
        // in the cases with the sound switched off.
        if (c.musicPlaying) app->audio.playMusic("bgm_title.mp3", true);
        // Cleared after the setup and before the call; otherwise the stop and play above would be
        // in the compared log.
        app->audio.clear();
        c.call();
        EXPECT_EQ(app->audio.log, c.expected)
            << c.name << " sound " << c.sound << " music " << c.musicPlaying;
    }
}
