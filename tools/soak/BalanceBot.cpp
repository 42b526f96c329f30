// The balance bots' play: a run started on a fresh save, the board read from the block
// sprites around the miner, and the direction buttons tapped through the touch path.
#include "BalanceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "BoardView.h"

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "hud/PlayStopLayer.h"
#include "hud/StopLayer.h"
#include "hud/StoryStopLayer.h"
#include "menus/StageGoals.h"
#include "model/DigRun.h"
#include "play/GRSprite.h"
#include "play/GameLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/AppDelegate.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

using namespace cells;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A quick player decides about fifteen times a second.
constexpr int kFramesPerDecision = 4;
// The masher presses every 0.2 s, whatever the miner is doing, a side 30 % of the time.
constexpr int kFramesPerMash = 12;
constexpr double kMashSideShare = 0.3;
constexpr const char* kDown = "btnDown_OFF";
constexpr const char* kLeft = "btnLeft_OFF";
constexpr const char* kRight = "btnRight_OFF";

PlayLayer* playLayer(int mode) {
    if (mode == 4) return GameStoryLayer::sharedScene();
    return GameLayer::sharedScene();
}
PlayStopLayer* stopLayer(int mode) {
    if (mode == 4) return GameStoryLayer::sharedStopLayer();
    return GameLayer::sharedStopLayer();
}

} // namespace

BalanceBot::BalanceBot(BalanceOptions options)
    : opt_(std::move(options)), masherDice_(opt_.seed * 2654435761u + 17u) {}

const char* BalanceBot::choose(PlayLayer* layer) {
    if (opt_.bot == BalanceOptions::Bot::Naive) return kDown;
    if (opt_.bot == BalanceOptions::Bot::Masher) {
        std::uniform_real_distribution<double> share(0, 1);
        if (share(masherDice_) >= kMashSideShare) return kDown;
        return masherDice_() % 2 ? kRight : kLeft;
    }
    const char* button = skilledChoice(layer);
    waited_ = button ? 0 : waited_ + 1;
    return button;
}

double BalanceBot::itemWorth(int code) const {
    // In seconds of life, what the drain takes away.
    const int need = 100 - life_;
    switch (code) {
    case kLife:
        return std::min(10, need);
    case kMaxLife:
        return need;
    case kTimeLife:
        return life_ < 85 ? 12 : 4; // 30 s at a third of the drain
    case kCoin:
        return coinsShort() ? 15 : 1.5; // 100 points
    case kAttack:
        return 1.5;
    case kRandom:
        return 2;
    case kTreasure:
        return 6; // 1000 points: worth a detour
    default:
        return 0.5; // the area effects clear ground for the miner
    }
}

bool BalanceBot::coinsShort() const {
    return coinGoal_ > 0 && coins_ < coinGoal_;
}

// The way down through the ground in view, row by row: along a row (walking, or digging the
// way open) to a column, then down it (falling through open cells, digging the block under
// the feet). Each way costs its digging and hard blocks in life and gains the items it passes;
// rows not reached count against it. Returns the column of the miner's row the best way
// goes down from, or -1 when every way costs more than waiting for the ground to move.
int BalanceBot::planColumn(const BoardView& v) const {
    constexpr int kRows = 6;
    constexpr double kShut = 1e9;
    const int pc = v.column();
    // A hard block's 20 life is dearer the less is left: the drain takes the rest meanwhile.
    const double hardCost = life_ <= 22 ? kShut : 40 + (100 - life_);
    // Cost of the cell at (c, row) as a step along the row or a dig into it; kShut for steel.
    auto enterCost = [&](int c, int row, bool down) -> double {
        const BoardView::Cell cell = v.at(c, row);
        if (cell.moving) return row == 0 || !isGround(cell.code) ? kShut : 0.4;
        if (row == 0 && !down && (v.stepBlocked(c) || (v.threat(c) > 0 && v.threat(c) < 4)))
            return kShut;
        if (cell.code == kOpen) return 0.2;
        if (isItem(cell.code)) {
            // Picked up, an item lets down what it held: only with a way down to duck into.
            const int under = v.at(c, row - 1).code;
            if (row == 0 && v.threat(c) > 0 && under >= kBreak && !isItem(under)) return kShut;
            return 0.2 - itemWorth(cell.code);
        }
        if (cell.code == kBreak) return kShut;
        if (cell.code == kHard) return hardCost;
        if (cell.code == kClearGround) return down ? 0.2 : kShut;
        // A colour block: one dig, and (along the miner's row) one more for each block that
        // stands above it and fills the hole; a group that reaches over the miner's head
        // brings down what stands on it.
        double cost = down ? 0.4 : 0.6;
        if (row == 0 && !down) {
            // What the dig lets down into the cell: steel there shuts the way it opened.
            const BoardView::Fall refill = v.landingOn(c, 0, c, 0);
            const int refillCode = refill.column < 0 ? kOpen : v.at(c, refill.from).code;
            if (refillCode == kBreak) cost += 10;
            if (refillCode == kHard) cost += hardCost;
            for (int up = 1; up <= 3 && v.at(c, up).code != kOpen; ++up) cost += 0.35;
            if (v.digReleasesAbove(c, row)) cost += 15;
            if (v.digUndermines(c, row)) cost += 15;
        }
        return cost;
    };
    auto hollow = [&](int c, int row) {
        const BoardView::Cell cell = v.at(c, row);
        return cell.code == kOpen || isItem(cell.code);
    };
    // Where the miner comes to rest dropping from (c, row): through open cells and items.
    auto settle = [&](int c, int row, double& cost) {
        while (row > -kRows && hollow(c, row - 1)) {
            --row;
            const int code = v.at(c, row).code;
            cost += 0.1 - (isItem(code) ? itemWorth(code) : 0);
        }
        return row;
    };

    // best[row][c]: the least cost of standing at (c, row); via[row][c]: the column of the
    // miner's row that way went down from.
    double best[kRows + 1][8];
    int via[kRows + 1][8];
    for (auto& row : best)
        for (double& x : row) x = kShut;
    best[0][pc] = 0;
    via[0][pc] = pc;
    // Standing still is worth something only while ground in view is on the move and may open
    // a way; on still ground it is a slow death by the drain, dearer than any hard block.
    bool anyMoving = false;
    for (int c = 0; c < 8; ++c)
        for (int u = -8; u <= 8; ++u) anyMoving = anyMoving || v.at(c, u).moving;
    const double stay = anyMoving ? 0 : 300;
    double bestTotal = kShut;
    int bestVia = -1;
    auto finish = [&](double cost, int depth, int from) {
        // Rows left unreached are what the next look will have to find a way through.
        const double total = cost + 2.0 * (kRows - std::min(depth, kRows));
        if (total < bestTotal) bestTotal = total, bestVia = from;
    };
    for (int depth = 0; depth <= kRows; ++depth) {
        const int row = -depth;
        for (int e = 0; e < 8; ++e) {
            if (best[depth][e] >= kShut) continue;
            const int from0 = via[depth][e];
            // Staying where the miner stands is no way down: -1.
            finish(best[depth][e] + (depth == 0 ? stay : 0), depth, depth == 0 ? -1 : from0);
            if (depth == kRows) continue;
            for (int d : {-1, 0, 1}) {
                double cost = best[depth][e];
                for (int x = e;; x += d) {
                    if (x != e) {
                        const double step = enterCost(x, row, false);
                        if (step >= kShut) break;
                        cost += step;
                    }
                    const int from = depth == 0 ? x : from0;
                    // Down from x: a drop when the cell underneath is open, else a dig.
                    double down = cost;
                    int landed = row;
                    if (x != e && hollow(x, row - 1)) {
                        landed = settle(x, row, down);
                    } else {
                        const int under = v.at(x, row - 1).code;
                        if (under == kClearGround && !v.at(x, row - 1).moving) {
                            finish(down - 8, kRows, from); // the floor: the board is done
                        } else {
                            double dig = enterCost(x, row - 1, true);
                            if (depth == 0 && x == pc && v.digReleasesAbove(x, -1)) dig += 6;
                            if (dig < kShut) {
                                down += dig;
                                landed = settle(x, row - 1, down);
                            }
                        }
                    }
                    // Steel under and on both sides: a pit only an item's blast opens again.
                    if (landed != row || x != e) {
                        const auto shut = [&](int c, int u) {
                            const int code = v.at(c, u).code;
                            // Dug open, a block under steel takes the steel's fall into it.
                            const bool underSteel = isGround(code) && v.at(c, u + 1).code == kBreak;
                            return code == kBreak || (code == kHard && hardCost >= kShut) ||
                                   underSteel;
                        };
                        if (shut(x, landed - 1) && shut(x - 1, landed) && shut(x + 1, landed))
                            down += 80;
                    }
                    const int nd = -landed;
                    if (nd > depth && down < best[nd][x]) { // settle stops at kRows
                        best[nd][x] = down;
                        via[nd][x] = from;
                    }
                    // Walking on past an open cell with nothing under it is a fall there.
                    if (d == 0 || (x != e && hollow(x, row - 1))) break;
                    if (x + d < 0 || x + d > 7) break;
                }
            }
        }
    }
    return bestVia;
}

const char* BalanceBot::skilledChoice(PlayLayer*) {
    const DigRun& model = GameSettings::sharedSettings()->run();
    const BoardView v(model, [&](int c, int r) { return model.shownRow(c, r, now_); });
    const int pc = v.column();
    const BoardView::Cell below = v.at(pc, -1);
    auto press = [](int d) { return d < 0 ? kLeft : kRight; };
    auto enterable = [&](int c) {
        const BoardView::Cell cell = v.at(c, 0);
        return (cell.code == kOpen || isItem(cell.code)) && !cell.moving && !v.stepBlocked(c);
    };

    // Out from under a falling block first: to the nearest column nothing comes down on,
    // else down and away, else digging a way open beside.
    const int threatHere = v.threat(pc);
    // Only a block right overhead is worth a hard block's 20 life to flee; from higher up
    // there is time to walk out from under it.
    const bool farOverHard = threatHere >= 2 && below.code == kHard;
    if (const int threat = threatHere; threat > 0 && !farOverHard) {
        int best = 0;
        // Keep running the way already taken: turning back under a spreading fall is how a
        // player gets caught between two.
        const int first = escapeDir_ != 0 ? escapeDir_ : -1;
        for (int k = 1; k <= 3 && best == 0; ++k)
            for (int d : {first, -first}) {
                bool open = true;
                for (int j = 1; j <= k && open; ++j) open = enterable(pc + d * j);
                const int there = v.threat(pc + d * k);
                if (open && (there == 0 || there >= threat + 2) && !v.pocket(pc + d * k, d)) {
                    best = d;
                    break;
                }
            }
        if (best != 0) {
            escapeDir_ = best;
            return press(best);
        }
        // Digging a side open is a way out only when what that dig lets down neither fills
        // the cell again nor lands on the miner.
        auto sideDigClear = [&](int d) {
            const BoardView::Cell side = v.at(pc + d, 0);
            if (side.moving || !isGround(side.code) || side.code >= kBreak || v.threat(pc + d))
                return false;
            return !v.digUndermines(pc + d, 0) && v.landingOn(pc + d, 0, pc + d, 0).column < 0 &&
                   v.landingOn(pc + d, 0, pc, 0).column < 0;
        };
        const bool downDiggable =
            below.code != kOpen && below.code != kBreak && (below.code != kHard || life_ > 22);
        if (downDiggable && !v.digDownEndsInPit()) return kDown;
        for (int d : {escapeDir_ != 0 ? escapeDir_ : -1, escapeDir_ != 0 ? -escapeDir_ : 1})
            if (sideDigClear(d)) return press(d);
        // A hard block beside with nothing over it to fill the cell again: 20 life and two
        // hits buy a way out that a drop into a pit does not.
        for (int d : {escapeDir_ != 0 ? escapeDir_ : -1, escapeDir_ != 0 ? -escapeDir_ : 1}) {
            const BoardView::Cell side = v.at(pc + d, 0);
            if (side.code == kHard && !side.moving && life_ > 22 && v.threat(pc + d) == 0 &&
                !v.digUndermines(pc + d, 0) && v.landingOn(pc + d, 0, pc + d, 0).column < 0)
                return press(d);
        }
        if (downDiggable) return kDown; // two hits on a hard block: dearer than a crush
        for (int d : {-1, 1})
            if (isGround(v.at(pc + d, 0).code) && v.at(pc + d, 0).code < kBreak &&
                !v.at(pc + d, 0).moving && v.threat(pc + d) == 0)
                return press(d);
        // Boxed in by hard blocks: 20 life for one of them is dearer than nothing only
        // while there is life to pay it.
        for (int d : {-1, 1})
            if (v.at(pc + d, 0).code == kHard && !v.at(pc + d, 0).moving && life_ > 22 &&
                v.threat(pc + d) != 1)
                return press(d);
        return nullptr;
    }
    escapeDir_ = 0;
    if (below.code == kOpen || below.moving || isItem(below.code))
        return nullptr; // falling, or about to

    // Choose the column to go down from: the best way through the ground in view.
    const int bestColumn = planColumn(v);
    target_ = bestColumn;
    if (bestColumn >= 0 && bestColumn != pc) {
        const int d = bestColumn < pc ? -1 : 1;
        const BoardView::Cell next = v.at(pc + d, 0);
        if (next.moving) return nullptr;
        if (next.code == kOpen || isItem(next.code)) return enterable(pc + d) ? press(d) : nullptr;
        return press(d); // dig the way open
    }
    if (bestColumn == pc) return kDown;
    if (below.code != kBreak && below.code != kHard) return kDown;

    // Every way shut: dig whichever side can be dug, and otherwise wait for the ground to
    // move; a hard block (20 life) only after waiting longer than that would cost.
    for (int d : {-1, 1}) {
        const BoardView::Cell side = v.at(pc + d, 0);
        const BoardView::Fall refill = v.landingOn(pc + d, 0, pc + d, 0);
        const bool steelFollows = refill.column >= 0 && v.at(pc + d, refill.from).code == kBreak;
        if (!side.moving && side.code >= 0 && side.code < kBreak && v.threat(pc + d) == 0 &&
            !v.digReleasesAbove(pc + d, 0) && !v.digUndermines(pc + d, 0) && !steelFollows)
            return press(d);
    }
    for (int d : {-1, 1})
        if (enterable(pc + d) && (v.threat(pc + d) == 0 || v.threat(pc + d) >= 3 || waited_ > 40))
            return press(d);
    if (below.code == kHard && life_ > 25 && waited_ >= 150) return kDown;
    for (int d : {-1, 1})
        if (v.at(pc + d, 0).code == kHard && !v.at(pc + d, 0).moving && life_ > 25 &&
            waited_ >= 150)
            return press(d);
    return nullptr;
}

BalanceResult BalanceBot::run() {
    Util::end();
    Util::setFixedSeed(opt_.seed);
    auto app =
        std::make_unique<moth::HeadlessApp>(opt_.assetDir, opt_.writableDir, 1'700'000'000.0);
    app_ = app.get();
    app->drawEveryFrame = false;
    Util::sharedUtil()->dataInit();
    GameSettings::sharedSettings()->setSound(false);
    if (opt_.mode == 4)
        app->director().runWithScene(GameStoryLayer::scene(opt_.stage));
    else
        app->director().runWithScene(GameLayer::scene(opt_.mode));

    // The goal board shows the player a stage's goals before it starts.
    coinGoal_ = opt_.mode == 4 ? StageGoals::read(opt_.stage).coin : 0;
    BalanceResult result;
    const double start = app->director().runningTime();
    const double limit = start + opt_.limitSeconds;
    GameSettings* gs = GameSettings::sharedSettings();
    long frame = 0;
    DigRun& model = gs->run();
    while (!gs->getGameOver() && app->director().runningTime() < limit) {
        now_ = app->director().runningTime();
        app->stepOnce();
        now_ = app->director().runningTime();
        ++frame;
        life_ = gs->getHP();
        coins_ = static_cast<int>(gs->getCoin());
        PlayLayer* layer = playLayer(opt_.mode);
        if (layer == nullptr || layer->getPlayer() == nullptr) continue;
        if (opt_.bot == BalanceOptions::Bot::Masher) {
            if (frame % kFramesPerMash == 0) app->tapFrame(choose(layer));
            continue;
        }
        if (frame % kFramesPerDecision != 0) continue;
        if (layer->getPlayer()->getStatus() != GRSprite::kResting) continue;
        const char* button = choose(layer);
        if (std::getenv("VELMOTH_BALANCE_TRACE")) {
            const BoardView v(model, [&](int col, int r) { return model.shownRow(col, r, now_); });
            const int c = v.column();
            std::fprintf(stderr,
                         "%.2f life %d col %d depth %d below %d side %d/%d threat %d/%d/%d -> %s\n",
                         app->director().runningTime() - start, life_, c, gs->getDistance(),
                         v.at(c, -1).code, v.at(c - 1, 0).code, v.at(c + 1, 0).code,
                         v.threat(c - 1), v.threat(c), v.threat(c + 1), button ? button : "-");
            if (std::string(std::getenv("VELMOTH_BALANCE_TRACE")) == "2") v.dump();
        }
        if (button) app->tapFrame(button);
    }
    const bool overInTime = gs->getGameOver();
    result.life = gs->getHP();
    result.score = gs->getScore();
    result.coins = static_cast<int>(gs->getCoin());
    result.depth = gs->getDistance();
    result.seconds = app->director().runningTime() - start;
    if (!overInTime) {
        result.end = "limit";
    } else {
        // The result board comes up after the finish or the game-over banner.
        for (int i = 0; i < 10 * 60 && !stopLayer(opt_.mode)->isVisible(); ++i) app->stepOnce();
        const double runTime = gs->getTime();
        if (opt_.mode == 4) {
            StoryStopLayer* story = GameStoryLayer::sharedStopLayer();
            result.cleared = story->isClear();
            if (result.cleared) result.stars = story->getStarCount();
        } else {
            // Time attack, 500 m and 1000 m end on a finish with the run's time; the endless
            // run only ends when the miner does.
            result.cleared = opt_.mode != 3 && runTime > 0;
        }
        if (runTime > 0) result.seconds = runTime;
        if (result.cleared)
            result.end = "clear";
        else if (runTime > 0)
            result.end = "goal-missed";
        else
            result.end = result.life <= 0 ? "life" : "crushed";
    }
    app.reset();
    app_ = nullptr;
    AppDelegate::releaseGameState();
    return result;
}
