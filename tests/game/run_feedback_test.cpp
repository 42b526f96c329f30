// What a run's events show and sound: a chain's sound, count and shake, the danger of low life,
// a landing in the miner's column, a crush's moment and why a run ended, each driven through
// the dig-run model on the real play scene.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlayScenario.h"
#include "engine/scene/ColorLayer.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ProgressBar.h"
#include "hud/CoachMarks.h"
#include "hud/PlayHUD.h"
#include "hud/RunFeedback.h"
#include "model/DigRun.h"
#include "play/GameLayer.h"

namespace {

class RunFeedbackTest : public PlayScenario {
protected:
    GameLayer* run() {
        GameLayer* layer = startArcade(3);
        app->advance(kEntry);
        while (hud()->startBannerShown()) app->advance(kFrame);
        app->audio.clear();
        return layer;
    }
    PlayHUD* hud() { return GameLayer::sharedHUD(); }
    RunFeedback* feedback() { return hud()->feedback(); }
    DigRun& model() { return gs()->run(); }
    std::string labelText(int tag) {
        auto* l = dynamic_cast<moth::BitmapLabel*>(feedback()->getChildByTag(tag));
        return l ? l->getString() : "";
    }
    int effects(const std::string& file) { return effectCount(file); }
    std::vector<std::string> effectLines(const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& line : app->audio.log)
            if (line.rfind("effect " + file, 0) == 0) out.push_back(line);
        return out;
    }
    // A group of `n` blocks taken together, as the model reports a dig's group.
    void removeGroup(int n, DigEvent::Cause cause = DigEvent::Cause::Dig) {
        for (int i = 0; i < n; ++i) model().removeBlock(i % 8, 40 - i / 8, 1, n, cause);
    }
};

TEST_F(RunFeedbackTest, AChainSoundsOnceRisingWithItsLengthShowsItsCountAndShakesTheBoard) {
    GameLayer* layer = run();
    struct Case {
        int length;
        float shake;
        int voices;
    };
    for (Case c : {Case{3, 1.5f, 1}, Case{5, 2.5f, 1}, Case{9, 4.5f, 2}, Case{30, 6.f, 2}}) {
        SCOPED_TRACE(c.length);
        app->audio.clear();
        removeGroup(c.length);
        const std::vector<std::string> sounds = effectLines("se_chain.mp3");
        ASSERT_EQ(sounds.size(), std::size_t(c.voices)) << "one answer a group";
        if (c.length > 3) {
            EXPECT_NE(sounds[0].find("pitch "), std::string::npos) << sounds[0];
        }
        EXPECT_EQ(labelText(RunFeedback::kChainLabelTag), "Chain x" + std::to_string(c.length));
        EXPECT_NE(layer->getActionByTag(PlayLayer::kBoardShakeTag), nullptr);
        EXPECT_FLOAT_EQ(layer->lastShakeAmplitude(), c.shake);
        EXPECT_LE(layer->lastShakeAmplitude(), RunFeedback::kMostShake);
        app->advance(1.5); // the count rises away, the board stands where it stood
        EXPECT_EQ(feedback()->getChildByTag(RunFeedback::kChainLabelTag), nullptr);
        EXPECT_EQ(layer->getActionByTag(PlayLayer::kBoardShakeTag), nullptr);
        EXPECT_FLOAT_EQ(layer->positionX(), 0);
    }
    // Pitch rises with the length.
    EXPECT_LT(RunFeedback::pitchFor(3), RunFeedback::pitchFor(6));
    EXPECT_LT(RunFeedback::pitchFor(6), RunFeedback::pitchFor(12));
    // Two blocks, or a block an effect took, are no chain: nothing.
    app->audio.clear();
    removeGroup(2);
    removeGroup(6, DigEvent::Cause::Effect);
    EXPECT_EQ(effects("se_chain.mp3"), 0);
    EXPECT_EQ(feedback()->getChildByTag(RunFeedback::kChainLabelTag), nullptr);
    // The first chain is also the coach mark's moment.
    EXPECT_TRUE(CoachMarks::done(CoachMarks::kChainMark));
}

// A dig made while the first chain's mark stands in for "Tap to dig" has taught the dig all
// the same: that mark does not come back.
TEST_F(RunFeedbackTest, ADigUnderTheChainsMarkEndsTheDigMark) {
    run();
    CoachMarks* marks = hud()->coachMarks();
    app->advance(0.3);
    ASSERT_EQ(marks->shown(), CoachMarks::kDigMark);
    removeGroup(4);
    ASSERT_EQ(marks->shown(), CoachMarks::kChainMark);
    ASSERT_TRUE(app->tapFrame("btnDown_OFF"));
    EXPECT_TRUE(CoachMarks::done(CoachMarks::kDigMark));
    app->advance(CoachMarks::kChainMarkSeconds + 0.5);
    EXPECT_EQ(marks->shown(), 0) << "nothing waits to come back";
    EXPECT_FALSE(CoachMarks::done(CoachMarks::kSteelMark)) << "a dig is no walk round steel";
}

TEST_F(RunFeedbackTest, TheBoardShakesAndComesBackWhereverTheCameraIsInItsMove) {
    GameLayer* layer = run();
    // The camera moves the board every half second; a chain may come at any moment of that.
    for (int phase = 0; phase < 10; ++phase) {
        SCOPED_TRACE(phase);
        app->advance(0.05);
        removeGroup(9);
        float widest = 0;
        for (int f = 0; f < 12; ++f) {
            app->advance(kFrame);
            widest = std::max(widest, std::fabs(layer->positionX()));
        }
        EXPECT_GT(widest, 2.f) << "the shake shows";
        app->advance(1.0);
        EXPECT_FLOAT_EQ(layer->positionX(), 0) << "and leaves the board where it stood";
    }
}

TEST_F(RunFeedbackTest, LowLifePulsesTheGaugeAndAWarningQuickensAsLifeFalls) {
    run();
    moth::Node* gauge = hud()->lifeProgressTimer();
    auto warningsIn = [&](double seconds) {
        app->audio.clear();
        app->advance(seconds);
        return effects("se_warning.mp3");
    };
    model().damage(65); // life 35 or so: not yet
    EXPECT_EQ(gauge->getActionByTag(RunFeedback::kPulseTag), nullptr);
    EXPECT_EQ(warningsIn(3.0), 0);
    gs()->setHP(29);
    model().damage(1); // 28: under the mark
    EXPECT_NE(gauge->getActionByTag(RunFeedback::kPulseTag), nullptr);
    const int slow = warningsIn(6.0);
    EXPECT_GE(slow, 3);
    gs()->setHP(6);
    model().damage(1);
    const int quick = warningsIn(6.0);
    EXPECT_GT(quick, slow) << "quicker as life falls";
    EXPECT_LT(RunFeedback::warningInterval(5), RunFeedback::warningInterval(25));
    // A cure above the mark ends it.
    gs()->setHP(50);
    model().damage(1);
    EXPECT_EQ(gauge->getActionByTag(RunFeedback::kPulseTag), nullptr);
    EXPECT_EQ(warningsIn(4.0), 0);
    EXPECT_FLOAT_EQ(gauge->scale(), 0.4f);
}

TEST_F(RunFeedbackTest, ABlockLandingInTheMinersColumnThuds) {
    run();
    const int column = model().playerColumn;
    model().blockLands(nullptr, (column + 3) % 8, 45, 1, true);
    EXPECT_EQ(effects("se_land.mp3"), 0);
    model().blockLands(nullptr, column, 45, 1, true);
    EXPECT_EQ(effects("se_land.mp3"), 1);
}

TEST_F(RunFeedbackTest, ACrushHasItsMomentAndTheEndSaysWhy) {
    run();
    model().crush(model().playerColumn, 50, 2);
    EXPECT_EQ(effects("se_crush.mp3"), 1);
    EXPECT_EQ(effects("se_land.mp3"), 1);
    EXPECT_NE(dynamic_cast<moth::ColorLayer*>(feedback()->getChildByTag(RunFeedback::kFlashTag)),
              nullptr);
    app->advance(1.0);
    EXPECT_EQ(feedback()->getChildByTag(RunFeedback::kFlashTag), nullptr) << "a brief flash";
    EXPECT_EQ(labelText(RunFeedback::kReasonTag), "Crushed!");
    EXPECT_NE(hud()->getChildByTag(PlayHUD::kGameOverTag), nullptr);
}

TEST_F(RunFeedbackTest, TheEndSaysWhenLifeRanOutOrTheGoalWasReached) {
    run();
    model().lose(DigEvent::Cause::LifeOut);
    app->advance(0.5);
    EXPECT_EQ(labelText(RunFeedback::kReasonTag), "No life left!");
    EXPECT_EQ(effects("se_crush.mp3"), 0);

    GameSettings::end();
    startArcade(1);
    app->advance(kEntry);
    gs()->run().reachGoal(10.0);
    EXPECT_EQ(labelText(RunFeedback::kReasonTag), "Goal reached!");
}

} // namespace
