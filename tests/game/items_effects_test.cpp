// Collected items on small fixture boards: what each code does, the coin limits, the random
// item's outcomes, the star, thunder and bomb clears and the falls after them, the time drop.
#include "PlayScenario.h"

#include <functional>

using moth::Vec2;

namespace {

bool played(const moth::RecordingAudio& audio, const std::string& file) {
    std::vector<std::string> effects = audio.effects();
    return std::find(effects.begin(), effects.end(), file) != effects.end();
}

// Whether the node is still on the layer (the pointer is compared, never followed).
bool onLayer(moth::Node* layer, const void* node) {
    for (moth::Node* child : layer->children())
        if (child == node) return true;
    return false;
}

bool hudShows(PlayHUD* hud, const std::string& frame) {
    for (moth::Node* child : hud->children()) {
        auto* s = dynamic_cast<moth::Sprite*>(child);
        if (s && s->displayName() == frame) return true;
    }
    return false;
}

} // namespace

class Items : public PlayScenario {
protected:
    // An infinite run; once the entry is over the player has fallen into row 52 (column 4 is
    // empty down to row 52 in these boards) and the life drain is stopped.
    GameLayer* run(const std::vector<std::string>& rows) {
        GameLayer* layer = startArcade(3);
        layBoard(layer, rows);
        gs()->setSound(true);
        app->advance(kEntry + 1.0);
        EXPECT_EQ(gs()->getStartY(), 51);
        layer->unschedule(PlayLayer::kLifeTimer);
        app->audio.clear();
        return layer;
    }

    // Puts an item of `code` in the player's own cell, tagged as board row `row`; the pick-up
    // test collects it within a frame.
    void dropIntoPlayersCell(GameLayer* layer, int code, int row = 52) {
        if (GRSprite* old = layer->getGRSprite(4, row)) layer->removeChild(old);
        gs()->board[4][row] = code;
        layer->addBlock(4, row, layer->getPlayer()->position());
        app->advance(2 * kFrame);
    }

    void restart() {
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }

    int emitters(GameLayer* layer) { return countChildren(layer, "ParticleEmitter"); }

    // Rows 54 ... 51 without groups; column 4 is open down to row 52 for the player.
    static std::vector<std::string> board(const std::string& row52) {
        return {"0123.123", "2301.301", row52, "23012301"};
    }
};

TEST_F(Items, EachItemHasItsSoundScoreAndHudCall) {
    struct Case {
        int code;
        const char* sound; // played by the layer or, for life and attack, by the HUD
        int points;
        const char* popUp;
        std::function<void(GameLayer*)> check;
    };
    const Case cases[] = {
        {7, "se_item_cure.mp3", 10, "life_plus",
         [this](GameLayer*) { EXPECT_EQ(gs()->getHP(), 60); }},
        {8, "se_item_cure.mp3", 10, "life_max",
         [this](GameLayer*) { EXPECT_EQ(gs()->getHP(), 100); }},
        {9, "se_coin.mp3", 100, "coin_plus",
         [this](GameLayer*) {
             EXPECT_EQ(gs()->getCoin(), 1);
             EXPECT_EQ(GameLayer::sharedHUD()->coinLabel()->getString(), "1");
         }},
        {10, "se_drop.mp3", 10, "time_drop",
         [this](GameLayer* layer) {
             EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.5); // "timeDrop01" of the level list
             EXPECT_TRUE(layer->isScheduled(PlayLayer::kTimeDropTimer));
         }},
        {11, "se_item_life.mp3", 10, "time_life",
         [this](GameLayer* layer) { EXPECT_TRUE(layer->isSlowDrain()); }},
        {12, "se_item_cure.mp3", 10, "life_plus",
         [this](GameLayer*) {
             EXPECT_FLOAT_EQ(GameLayer::sharedHUD()->atkProgressTimer()->getPercentage(), 10);
             EXPECT_EQ(GameLayer::sharedHUD()->atkLabel()->getString(), "10");
             EXPECT_FALSE(gs()->isAttacking());
         }},
        {16, "se_coin.mp3", 1000, "treasure",
         [this](GameLayer*) { EXPECT_EQ(gs()->getCoin(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GameLayer* layer = run(board("0123.123"));
        gs()->setHP(50);
        dropIntoPlayersCell(layer, c.code);
        EXPECT_EQ(gs()->board[4][52], Cell::kNone);
        EXPECT_EQ(layer->getGRSprite(4, 52), nullptr);
        EXPECT_TRUE(played(app->audio, c.sound));
        EXPECT_EQ(gs()->getScore(), c.points);
        EXPECT_EQ(GameLayer::sharedHUD()->scoreLabel()->getString(), std::to_string(c.points));
        EXPECT_TRUE(hudShows(GameLayer::sharedHUD(), c.popUp));
        c.check(layer);
        restart();
    }
}

TEST_F(Items, CoinsStopAt999FromCoinItemsAndAt101FromRandomItems) {
    struct Case {
        const char* name;
        bool random; // the random item's coin outcome, else a coin item
        double before, after;
    };
    for (const Case& c : {Case{"coin 998", false, 998, 999}, Case{"coin 999", false, 999, 999},
                          Case{"random 100", true, 100, 101}, Case{"random 101", true, 101, 101}}) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = run(board("0123.123"));
        gs()->setCoin(c.before);
        if (c.random) {
            layer->makeEffectRandomOutcome(3, 4, 52, layer->getPlayer()->position());
        } else {
            dropIntoPlayersCell(layer, 9);
            EXPECT_EQ(gs()->getScore(), 100) << "the points come with or without the coin";
        }
        EXPECT_EQ(gs()->getCoin(), c.after);
        EXPECT_TRUE(played(app->audio, "se_coin.mp3"));
        EXPECT_TRUE(hudShows(GameLayer::sharedHUD(), "coin_plus"));
        restart();
    }
}

TEST_F(Items, RandomItemOutcomes) {
    struct Case {
        int outcome;
        std::function<bool(GameLayer*)> happened;
    };
    const Case cases[] = {
        {0, [this](GameLayer*) { return gs()->getHP() > 50; }},
        {2, [this](GameLayer*) { return gs()->getHP() > 50; }},
        {6,
         [this](GameLayer* layer) {
             return layer->isSlowDrain() != layer->isScheduled(PlayLayer::kTimeDropTimer);
         }},
        {7,
         [this](GameLayer*) {
             int sounds = 0;
             for (const char* s : {"se_bomb.mp3", "se_xline.mp3", "se_yline.mp3"})
                 sounds += played(app->audio, s);
             return sounds == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        GameLayer* layer = run(board("0123.123"));
        gs()->setHP(50);
        layer->makeEffectRandomOutcome(c.outcome, 4, 52, layer->getPlayer()->position());
        EXPECT_TRUE(c.happened(layer));
        EXPECT_EQ(gs()->getCoin(), 0);
        restart();
    }
    // Collected, the random item scores 10 and has one of those outcomes.
    GameLayer* layer = run(board("0123.123"));
    gs()->setHP(50);
    dropIntoPlayersCell(layer, 13);
    EXPECT_EQ(gs()->getScore(), 10);
    EXPECT_TRUE(gs()->getHP() > 50 || gs()->getCoin() == 1 || layer->isSlowDrain() ||
                layer->isScheduled(PlayLayer::kTimeDropTimer) || !app->audio.effects().empty());
}

TEST_F(Items, StarClearsItsRowButItemsAndClearGroundAndTheBlocksAboveFall) {
    // Row 52: an item at column 2, the star at 3, the player at 4, clear ground at 5; the
    // last cell of the row is a block or an item.
    for (const char* row52 : {"017e.603", "017e.609"}) {
        SCOPED_TRACE(row52);
        bool lastIsItem = row52[7] == '9';
        GameLayer* layer = run(board(row52));
        // The star is the cell beside the player; walk into it.
        layer->movePlayer(Direction::kLeft);
        app->advance(2 * kFrame);
        EXPECT_TRUE(played(app->audio, "se_yline.mp3"));
        int removed = lastIsItem ? 3 : 4;
        EXPECT_EQ(emitters(layer), removed);
        for (int c : {2, 5}) EXPECT_NE(gs()->board[c][52], Cell::kNone) << c;
        if (lastIsItem) {
            EXPECT_EQ(gs()->board[7][52], 9);
        }
        app->advance(1.0); // wobble and a one-cell fall
        // The blocks above every cleared cell have come down one row.
        EXPECT_EQ(gs()->board[0][52], 2);
        EXPECT_EQ(gs()->board[1][52], 3);
        EXPECT_EQ(gs()->board[6][52], 0);
        EXPECT_EQ(gs()->board[0][54], Cell::kNone);
        EXPECT_EQ(gs()->getScore(), 10 + 30 * removed);
        restart();
    }
}

TEST_F(Items, ThunderClearsThreeRowsBelowToTwoAboveWithinTheBoard) {
    struct Case {
        int row, low, high; // rows low ... high - 1
    };
    for (const Case& c :
         {Case{0, 0, 3}, Case{2, 0, 5}, Case{3, 0, 6}, Case{4, 1, 7}, Case{10, 7, 13},
          Case{46, 43, 49}, Case{47, 44, 47}, Case{48, 45, 48}, Case{54, 51, 54}}) {
        SCOPED_TRACE(c.row);
        std::vector<Vec2> cells = PlayLayer::thunderCells(6, c.row);
        ASSERT_EQ(int(cells.size()), c.high - c.low);
        for (int i = 0; i < int(cells.size()); ++i) EXPECT_EQ(cells[i], Vec2(6, c.low + i));
    }

    // On the board: a thunder in row 52 beside the player takes rows 49 ... 51 of its column,
    // hard and break blocks too, but not an item.
    GameLayer* layer = run(board("012f.103"));
    gs()->board[3][50] = Cell::kHard;
    gs()->board[3][49] = Cell::kBreak;
    gs()->board[3][48] = Cell::kLife;
    for (int r : {50, 49, 48}) {
        Vec2 at = layer->getGRSprite(3, r)->position();
        layer->removeChild(layer->getGRSprite(3, r));
        layer->addBlock(3, r, at);
    }
    std::vector<GRSprite*> band;
    for (int r : {51, 50, 49}) band.push_back(layer->getGRSprite(3, r));
    layer->movePlayer(Direction::kLeft);
    app->advance(2 * kFrame);
    EXPECT_TRUE(played(app->audio, "se_xline.mp3"));
    EXPECT_EQ(emitters(layer), 3);
    for (GRSprite* block : band) EXPECT_FALSE(onLayer(layer, block));
    EXPECT_EQ(gs()->board[3][48], 7);
    EXPECT_EQ(gs()->getScore(), 10 + 90);
}

TEST_F(Items, BombCellsInTheirOrderAtTheEdges) {
    struct Case {
        int x, y;
        std::vector<Vec2> cells;
    };
    const Case cases[] = {
        {7, 10, {{7, 10}, {7, 11}, {6, 10}, {6, 11}, {7, 9}, {6, 9}}},
        {3, 49, {{3, 49}, {2, 49}, {4, 49}, {4, 48}, {3, 48}, {2, 48}}},
        {0, 0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {3, 20, {{3, 20}, {3, 21}, {2, 20}, {2, 21}, {4, 21}, {4, 20}, {4, 19}, {3, 19}, {2, 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(PlayLayer::bombCells(c.x, c.y), c.cells);
    }
}

TEST_F(Items, BombClearsAroundItselfButItemsAndTheBlocksAboveFall) {
    // The bomb at (3, 52) beside the player (row 52 is above 48: nothing above it is taken);
    // an item at (2, 51) survives; the block under the player goes, so the player falls.
    GameLayer* layer = run({"0123.123", "2301.301", "012h.103", "23712301"});
    // (2, 52), (4, 51) and (3, 51) go; (4, 52) is empty and (2, 51) holds the item.
    std::vector<GRSprite*> gone, kept;
    for (auto [c, r] : {std::pair{2, 52}, {4, 51}, {3, 51}})
        gone.push_back(layer->getGRSprite(c, r));
    for (auto [c, r] : {std::pair{2, 53}, {3, 53}, {2, 51}})
        kept.push_back(layer->getGRSprite(c, r));
    layer->movePlayer(Direction::kLeft);
    app->advance(2 * kFrame);
    EXPECT_TRUE(played(app->audio, "se_bomb.mp3"));
    EXPECT_EQ(emitters(layer), 3);
    for (GRSprite* block : gone) EXPECT_FALSE(onLayer(layer, block));
    for (GRSprite* block : kept) EXPECT_TRUE(onLayer(layer, block)) << "row 53 and items stay";
    EXPECT_EQ(gs()->board[2][51], 7);
    app->advance(1.5);
    EXPECT_EQ(gs()->board[2][52], 0) << "the blocks above came down";
    EXPECT_EQ(gs()->board[2][53], 2);
    EXPECT_EQ(gs()->board[3][51], 1);
    EXPECT_EQ(gs()->getStartY(), 50) << "the player lost its support";
}

TEST_F(Items, ASecondTimeDropRunsOnTheFirstOnesCount) {
    GameLayer* layer = run(board("0123.123"));
    PlayHUD* hud = GameLayer::sharedHUD();
    dropIntoPlayersCell(layer, 10);
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.5);
    app->advance(1.5);
    EXPECT_NE(hud->getChildByTag(PlayHUD::kTimeDropTag), nullptr) << "shown from the first tick";
    app->advance(8.5);
    dropIntoPlayersCell(layer, 10, 52);
    EXPECT_EQ(layer->getTimeDropCount(), 20);
    app->advance(19.4); // 29.4 s after the first
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.5);
    EXPECT_TRUE(layer->isScheduled(PlayLayer::kTimeDropTimer));
    app->advance(1.0);
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kTimeDropTimer));
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.2); // "dropTime01" of the story list
    EXPECT_EQ(layer->getTimeDropCount(), 30);
    EXPECT_EQ(hud->getChildByTag(PlayHUD::kTimeDropTag), nullptr);
}
