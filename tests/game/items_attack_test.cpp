// The attack: the gauge filled by attack items, the stopped board and its cut-in, the band
// cleared down to five rows under the item's row, hard blocks turned into items, play back.
#include <set>

#include "PlayScenario.h"

using moth::Vec2;

namespace {

bool layerShows(moth::Node* layer, const std::string& frame) {
    for (moth::Node* child : layer->children()) {
        auto* s = dynamic_cast<moth::Sprite*>(child);
        if (s && s->displayName() == frame) return true;
    }
    return false;
}

const char* const kPlayTimers[] = {PlayLayer::kDropTimer, PlayLayer::kFallingGroundTimer,
                                   PlayLayer::kPickUpTimer, PlayLayer::kLifeTimer,
                                   PlayLayer::kCameraTimer};

} // namespace

class Attack : public PlayScenario {
protected:
    // An infinite run with the player fallen into row 52 (column 4 open down to it).
    GameLayer* run() {
        GameLayer* layer = startArcade(3);
        layBoard(layer, {"0123.123", "2301.301", "0123.123", "23012301"});
        gs()->setSound(true);
        app->advance(kEntry + 1.0);
        EXPECT_EQ(gs()->getStartY(), 51);
        return layer;
    }

    // An attack item in the player's cell, carrying the tag of board row `row`.
    void collectAttackItem(GameLayer* layer, int row = 52) {
        if (GRSprite* old = layer->getGRSprite(4, row)) layer->removeChild(old);
        gs()->board[4][row] = Cell::kAttack;
        layer->addBlock(4, row, layer->getPlayer()->position());
        app->advance(2 * kFrame);
    }

    // Steps until the attack is over (about 8.8 s after it starts).
    void untilAttackEnds() {
        double until = app->director().totalTime() + 12.0;
        while (gs()->isAttacking()) {
            ASSERT_LT(app->director().totalTime(), until);
            app->advance(kFrame);
        }
    }
};

TEST_F(Attack, TheTenthAttackItemFiresTheGaugeReadsZeroAndPlayComesBack) {
    GameLayer* layer = run();
    PlayHUD* hud = GameLayer::sharedHUD();
    for (int i = 1; i <= 9; ++i) {
        collectAttackItem(layer);
        ASSERT_FLOAT_EQ(hud->atkProgressTimer()->getPercentage(), 10.f * i);
        ASSERT_FALSE(gs()->isAttacking());
    }
    EXPECT_EQ(hud->atkLabel()->getString(), "90");
    // A time drop is running when the attack starts: the attack ends it.
    gs()->board[4][52] = Cell::kTimeDrop;
    layer->addBlock(4, 52, layer->getPlayer()->position());
    app->advance(1.5);
    ASSERT_NE(hud->getChildByTag(PlayHUD::kTimeDropTag), nullptr);
    app->audio.clear();

    collectAttackItem(layer);
    EXPECT_TRUE(gs()->isAttacking());
    EXPECT_EQ(layer->getAttackRow(), 52);
    EXPECT_FLOAT_EQ(hud->atkProgressTimer()->getPercentage(), 0);
    EXPECT_EQ(hud->atkLabel()->getString(), "0");
    EXPECT_FALSE(hud->directionMenu()->isVisible());
    for (const char* timer : kPlayTimers) EXPECT_FALSE(layer->isScheduled(timer)) << timer;
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kTimeDropTimer));
    EXPECT_EQ(hud->getChildByTag(PlayHUD::kTimeDropTag), nullptr);
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.2);
    EXPECT_TRUE(layer->getGRSprite(0, 54)->isPaused());
    EXPECT_EQ(layer->getPlayer()->zOrder(), 2);
    float x = layer->getPlayer()->positionX();
    layer->movePlayer(Direction::kLeft);
    EXPECT_FLOAT_EQ(layer->getPlayer()->positionX(), x) << "no move during the attack";

    // 47 frames of 0.05 s, then the cut-in.
    app->advance(2.3);
    EXPECT_FALSE(layerShows(layer, "critica04"));
    app->advance(0.1);
    EXPECT_TRUE(layerShows(layer, "critica04"));
    EXPECT_TRUE(layerShows(layer, "critica_string"));
    std::vector<std::string> effects = app->audio.effects();
    EXPECT_NE(std::find(effects.begin(), effects.end(), "se_attack.mp3"), effects.end());
    app->advance(1.1);
    EXPECT_FALSE(layerShows(layer, "critica_string")) << "it fades in and out in 1 s";
    app->advance(1.5);
    EXPECT_FALSE(layerShows(layer, "critica04"));
    EXPECT_GT(layer->getPlayer()->scaleX(), 0.4f) << "the player's attack animation runs";

    untilAttackEnds();
    EXPECT_TRUE(hud->directionMenu()->isVisible());
    for (const char* timer : kPlayTimers) EXPECT_TRUE(layer->isScheduled(timer)) << timer;
    EXPECT_FALSE(layer->getGRSprite(0, 45)->isPaused());
    EXPECT_FLOAT_EQ(layer->getPlayer()->scaleX(), 0.4f);
}

TEST_F(Attack, AFallEndingDuringTheAttackLeavesItsFramesAlone) {
    GameLayer* layer = run();
    for (int i = 1; i <= 9; ++i) collectAttackItem(layer);
    // The tenth item is met in a fall that ends 0.6 s into the attack's animation.
    PlayerSprite* player = layer->getPlayer();
    layer->makePlayerDropAnimation(player->position(), 3, false);
    collectAttackItem(layer);
    ASSERT_TRUE(gs()->isAttacking());
    std::set<std::string> shown;
    for (double t = 0; t < 2.3; t += kFrame) {
        app->advance(kFrame);
        shown.insert(player->displayName());
    }
    for (const std::string& frame : shown)
        EXPECT_EQ(frame.rfind("wattack", 0), 0u) << frame << " shows through the attack";
    untilAttackEnds();
    EXPECT_EQ(player->getStatus(), GRSprite::kResting);
}

TEST_F(Attack, TheBandGoesDownToFiveRowsUnderTheItemNeverBelowRowFive) {
    struct Case {
        int row, low;
    };
    for (const Case& c : {Case{8, 5}, Case{30, 25}}) {
        SCOPED_TRACE(c.row);
        GameLayer* layer = run();
        for (int r = 44; r >= 0; --r) layer->buildRowAtGrid(r, r - 50);
        // A hard block on the band's lowest row and one just under it; an item in the band.
        auto relay = [&](int column, int row, int code) {
            Vec2 at = layer->getGRSprite(column, row)->position();
            layer->removeChild(layer->getGRSprite(column, row));
            gs()->board[column][row] = code;
            layer->addBlock(column, row, at);
        };
        relay(0, c.low, Cell::kHard);
        relay(0, c.low - 1, Cell::kHard);
        relay(1, c.low + 2, Cell::kTreasure);
        int before[8][55];
        std::copy(&gs()->board[0][0], &gs()->board[0][0] + 8 * 55, &before[0][0]);

        gs()->run().setAttackGauge(90); // the gauge is the model's value, not the bar's
        collectAttackItem(layer, c.row);
        ASSERT_TRUE(gs()->isAttacking());
        untilAttackEnds();

        // Nothing of colour 0 ... 5 is left in the band (the falls have begun: the board
        // already shows the items where they land, all of them at or above the band's floor).
        int items = 0;
        for (int col = 0; col < 8; ++col) {
            for (int r = c.low; r <= 54; ++r) {
                int code = gs()->board[col][r];
                EXPECT_TRUE(code == Cell::kNone || Cell::isItem(code))
                    << col << "," << r << ": " << code;
                items += Cell::isItem(code);
            }
            for (int r = 0; r < c.low; ++r) {
                EXPECT_EQ(gs()->board[col][r], before[col][r]) << col << "," << r;
            }
        }
        EXPECT_EQ(items, 2) << "the treasure and the hard block turned item";
        bool turned = false;
        for (int r = c.low; r <= 54; ++r) {
            GRSprite* block = layer->getGRSprite(0, r);
            if (block && (block->getTmpColor() == 7 || block->getTmpColor() == 9)) {
                turned = block->displayName() == "zoo0" + std::to_string(block->getTmpColor());
            }
        }
        EXPECT_TRUE(turned);
        EXPECT_EQ(gs()->board[0][c.low - 1], 5);
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }
}
