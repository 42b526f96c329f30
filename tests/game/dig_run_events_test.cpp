// The dig-run model's events as a run records them: a dug group with its chain length, the
// falls and landings it lets loose, life, items, the crush and the goal; and the HUD showing
// the model's values rather than keeping its own.
#include <algorithm>

#include "PlayScenario.h"
#include "model/DigRun.h"
#include "state/ArcadeModes.h"

using moth::Vec2;
using K = DigEvent::Kind;

// Each test drives the real play scene through the layer or calls the model directly, then reads
// the events the model recorded. Taking events empties the record, so where a test takes them
// decides which stretch of time its counts cover.
class DigRunEvents : public PlayScenario {
protected:
    // Events from building the board and from the entry are taken and dropped here, so a test sees
    // only what it causes itself.
    GameLayer* run(const std::vector<std::string>& rows) {
        GameLayer* layer = startArcade(Mode::kInfinite);
        layBoard(layer, rows);
        app->advance(kEntry);
        gs()->run().takeEvents();
        return layer;
    }
    // The filter keeps the order of recording, so back() is the latest event of its kind and the
    // indexes follow time.
    static std::vector<DigEvent> of(const std::vector<DigEvent>& events, K kind) {
        std::vector<DigEvent> found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                     [kind](const DigEvent& e) { return e.kind == kind; });
        return found;
    }
};

TEST_F(DigRunEvents, ADugGroupIsRemovedWithItsChainAndWhatStoodOnItFallsAndLands) {
    // Under the player (column 4) a group of four 0s; the 3 above column 2's 0 falls into it.
    GameLayer* layer = run({"12000312", "23130231", "01231231"});
    // The first string's 0s in columns 2 to 4 touch the second string's 0 in column 4, so one dig
    // removes four blocks. Each removal carries the size of the whole group as its chain, not a
    // running count.
    layer->movePlayer(Direction::kDown);
    std::vector<DigEvent> removed = of(gs()->run().events(), K::BlockRemoved);
    ASSERT_EQ(removed.size(), 4u);
    for (const DigEvent& e : removed) {
        EXPECT_EQ(e.chain, 4);
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.cause, DigEvent::Cause::Dig);
        EXPECT_EQ(gs()->board[e.column][e.row], Cell::kNone);
    }
    // The removals are dropped here, so the scores below come from the next two frames alone.
    gs()->run().takeEvents();
    app->advance(2 * kFrame);
    std::vector<DigEvent> events = gs()->run().takeEvents();
    std::vector<DigEvent> scores = of(events, K::ScoreChanged);
    ASSERT_EQ(scores.size(), 4u) << "each block scores as it leaves the screen";
    // ScoreChanged carries the running total and not the gain, so the last of the four events
    // holds the points of all four blocks.
    EXPECT_EQ(scores.back().value, 4 * DigRun::kBlockPoints);

    // Two cells dug out under column 0's stack: the four blocks above fall two rows and land.
    for (int r : {50, 49}) {
        // The sprite and the model's cell are separate, so both are removed by hand for each row.
        // Cause::Effect marks a removal that was not the player's dig.
        layer->removeSprite(Vec2(0, float(r)), r == 49 ? -1 : 0, 0);
        gs()->run().removeBlock(0, r, gs()->board[0][r], 1, DigEvent::Cause::Effect);
    }
    app->advance(2 * kFrame);
    std::vector<DigEvent> falls = of(gs()->run().takeEvents(), K::BlockFalls);
    ASSERT_EQ(falls.size(), 4u);
    for (const DigEvent& e : falls) {
        EXPECT_EQ(e.column, 0);
        // Rows count upwards, so a fall lowers the row: with two cells gone, a block at row 51
        // would go to 49.
        EXPECT_EQ(e.toRow, e.row - 2);
        // The board already holds the block at its target row while the landing is still to come;
        // the board runs ahead of the sprite.
        EXPECT_EQ(gs()->board[0][e.toRow], e.code);
    }
    app->advance(3.0);
    std::vector<DigEvent> lands = of(gs()->run().takeEvents(), K::BlockLands);
    ASSERT_EQ(lands.size(), 4u);
    EXPECT_EQ(layer->getGRSprite(0, lands[0].row)->getStatus(), GRSprite::kResting);
}

TEST_F(DigRunEvents, LifeAndTheAttackGaugeAreTheModelsValuesTheHUDShows) {
    run({"01230123"});
    DigRun& model = gs()->run();
    // Full life is 100, so this leaves 25, and the label turns red.
    model.damage(75);
    PlayHUD* hud = GameLayer::sharedHUD();
    EXPECT_EQ(hud->lifeLabel()->getString(), "25");
    EXPECT_EQ(hud->lifeLabel()->color(), moth::colors::red);
    // The argument is an item's cell code, not an amount of life; this item fills life up to
    // kFullLife.
    model.cure(Cell::kMaxLife);
    EXPECT_EQ(model.hp, DigRun::kFullLife);
    EXPECT_EQ(hud->lifeLabel()->color(), moth::colors::white);
    // One event for each change, with the value before and after: 100 to 25, then 25 to 100.
    std::vector<DigEvent> life = of(model.takeEvents(), K::LifeChanged);
    ASSERT_EQ(life.size(), 2u);
    EXPECT_EQ(life[0].previous, 100);
    EXPECT_EQ(life[0].value, 25);
    EXPECT_EQ(life[1].value, 100);

    // The bar shows the gauge; setting the bar alone changes nothing the run counts.
    hud->setATKProgressTimer(90);
    EXPECT_EQ(model.attackGauge(), 0);
    // The gauge goes from 0 to one step, and the bar then shows that step and not 90 plus a step.
    // One step is not enough to start the attack.
    model.takeItem(Cell::kAttack, 0, 30, Vec2(100, 100));
    EXPECT_EQ(model.attackGauge(), DigRun::kAttackStep);
    EXPECT_FLOAT_EQ(hud->atkProgressTimer()->getPercentage(), DigRun::kAttackStep);
    EXPECT_FALSE(model.attacking);
}

TEST_F(DigRunEvents, TakingAnItemRecordsItAndItsPointsFromItsRow) {
    struct Case {
        int code, points;
    };
    for (const Case& c : {Case{Cell::kCoin, 100}, Case{Cell::kTreasure, 1000},
                          Case{Cell::kLife, 10}, Case{Cell::kTimeLife, 10}}) {
        SCOPED_TRACE(c.code);
        run({"01230123"});
        DigRun& model = gs()->run();
        // Only the gain is compared, so the check does not depend on the score a run starts with.
        const int before = model.score;
        model.takeItem(c.code, 2, 40, Vec2(80, 200));
        std::vector<DigEvent> events = model.takeEvents();
        std::vector<DigEvent> taken = of(events, K::ItemTaken);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].code, c.code);
        EXPECT_EQ(taken[0].at, Vec2(80, 200));
        EXPECT_EQ(model.score, before + c.points);
        EXPECT_EQ(of(events, K::ScoreChanged).back().value, model.score);
        // The play scene is swapped for an empty one and given a frame before the shared settings
        // end, so the next case starts its run on new settings.
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }
}

TEST_F(DigRunEvents, AFallingBlockOnThePlayerIsACrushThatLosesTheRun) {
    // Column 4 is empty in both rows, which leaves the new block a free way down to the player.
    GameLayer* layer = run({"0101.010", "1010.101"});
    app->advance(1.0);
    // Without the life timer, life cannot run down during the fall, so a lost run must come from
    // the block.
    layer->unschedule(PlayLayer::kLifeTimer);
    // The cell and its sprite are set together, because the drop needs the block both on the board
    // and on the layer. The events of this preparation are dropped before the fall starts.
    gs()->board[4][54] = 0;
    layer->addBlock(4, 54, Vec2(181, 180));
    gs()->run().takeEvents();
    gs()->setMapBoard();
    layer->makeDropForSprite();
    app->advance(0.9);
    std::vector<DigEvent> events = gs()->run().takeEvents();
    std::vector<DigEvent> crushed = of(events, K::Crushed);
    ASSERT_EQ(crushed.size(), 1u);
    EXPECT_EQ(crushed[0].code, 0);
    std::vector<DigEvent> lost = of(events, K::RunLost);
    ASSERT_EQ(lost.size(), 1u);
    // The crush and the loss are two events; the loss repeats the crush as its cause.
    EXPECT_EQ(lost[0].cause, DigEvent::Cause::Crushed);
    EXPECT_TRUE(gs()->run().gameOver);
}

TEST_F(DigRunEvents, TheGoalIsTheModelsDecisionAndItsClockStopsThere) {
    run({"01230123"});
    DigRun& model = gs()->run();
    model.startRun(500, false, true, 0.3);
    // The clock starts when the entry is done, at 10.0, and stops at the goal, at 70.5. Asking at
    // 100.0 therefore still gives 70.5 - 10.0 = 60.5.
    model.entryDone(10.0);
    // The goal is met at exactly 500, not only beyond it.
    model.distance = 499;
    EXPECT_FALSE(model.goalMet());
    model.distance = 500;
    EXPECT_TRUE(model.goalMet());
    model.reachGoal(70.5);
    EXPECT_DOUBLE_EQ(model.runSeconds(100.0), 60.5);
    std::vector<DigEvent> goal = of(model.takeEvents(), K::GoalReached);
    ASSERT_EQ(goal.size(), 1u);
    EXPECT_DOUBLE_EQ(goal[0].seconds, 60.5);
    // An arcade goal of 0 is none; a story goal of 0 is reached at once.
    model.startRun(0, false, false, 0.3);
    EXPECT_FALSE(model.goalMet());
    model.startRun(0, true, true, 0.3);
    EXPECT_TRUE(model.goalMet());
}

TEST_F(DigRunEvents, ABeatenRecordIsTheModelsDecisionAndAnEvent) {
    run({"01230123"});
    DigRun& model = gs()->run();
    const ArcadeRecord& depth = *arcadeRecord(Mode::kInfinite, RecordStat::Depth);
    const ArcadeRecord& time = *arcadeRecord(Mode::kTimeAttack, RecordStat::Time);
    struct Case {
        const ArcadeRecord& record;
        double best, value;
        bool beaten;
    };
    // Depth wins by being greater and time by being smaller, and a tie beats neither: 11 against
    // 11 is no record, 80 against 90 is. A time of 0 does not count, although it is below 90.
    for (const Case& c : {Case{depth, 10, 11, true}, Case{depth, 11, 11, false},
                          Case{depth, -1, 99, false}, // an unreadable store keeps its record
                          Case{time, 90, 80, true}, Case{time, 90, 0, false}}) {
        // Events left from the case before are dropped, so the count below belongs to this case
        // alone.
        model.takeEvents();
        EXPECT_EQ(model.settleRecord(c.record, static_cast<int>(c.record.stat), c.best, c.value),
                  c.beaten);
        std::vector<DigEvent> beaten = of(model.takeEvents(), K::RecordBeaten);
        ASSERT_EQ(beaten.size(), c.beaten ? 1u : 0u);
        if (c.beaten) {
            // The new value travels in the seconds field for a depth as well: the first case gives
            // 11 here and 10 as the previous value.
            EXPECT_DOUBLE_EQ(beaten[0].seconds, c.value);
            EXPECT_DOUBLE_EQ(beaten[0].previousValue, c.best);
        }
    }
}
