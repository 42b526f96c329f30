// The balance bots' play: a run started on a fresh save, the board read from the block
// sprites around the miner, and the direction buttons tapped through the touch path.
#include "BalanceBot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "hud/PlayStopLayer.h"
#include "hud/StopLayer.h"
#include "hud/StoryStopLayer.h"
#include "play/GRSprite.h"
#include "play/GameLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/AppDelegate.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A quick player decides about fifteen times a second.
constexpr int kFramesPerDecision = 4;
constexpr const char* kDown = "btnDown_OFF";
constexpr const char* kLeft = "btnLeft_OFF";
constexpr const char* kRight = "btnRight_OFF";

// Cell codes as the blocks show them.
constexpr int kOpen = -1, kBreak = 4, kHard = 5, kClearGround = 6, kFirstItem = 7;
bool isItem(int code) {
    return code >= kFirstItem;
}
// Items worth a step aside: life (7, 8, 11) unless the gauge is nearly full, coins (9),
// attack (12), treasure (16).
bool wanted(int code, int life) {
    if (code == 7 || code == 11) return life <= 90;
    return code == 8 || code == 9 || code == 12 || code == 16;
}

// The sprites a player sees around the miner, by column and rows above (negative: below).
class View {
public:
    explicit View(PlayLayer* layer) {
        PlayerSprite* player = layer->getPlayer();
        const float px = player->positionX(), py = player->positionY();
        column_ = std::lround((px - 21.f) / 40.f);
        for (moth::Node* child : layer->children()) {
            auto* block = dynamic_cast<GRSprite*>(child);
            if (block == nullptr || block == player || !block->isVisible()) continue;
            const int c = static_cast<int>(std::lround((block->positionX() - 21.f) / 40.f));
            const int up = static_cast<int>(std::lround((block->positionY() - py) / 40.f));
            if (up < -8 || up > 8) continue;
            Cell& cell = cells_[{c, up}];
            cell.code = block->getTmpColor();
            cell.moving = cell.moving || block->getStatus() == GRSprite::kMoving;
        }
    }
    struct Cell {
        int code = kOpen;
        bool moving = false;
    };
    Cell at(int column, int up) const {
        if (column < 0 || column > 7) return {kBreak, false}; // the walls
        auto it = cells_.find({column, up});
        return it == cells_.end() ? Cell{} : it->second;
    }
    int column() const { return static_cast<int>(column_); }
    // A block on its way down in that column, above the miner's head.
    bool danger(int column) const {
        for (int up = 1; up <= 6; ++up)
            if (at(column, up).code != kOpen && at(column, up).moving) return true;
        return false;
    }

private:
    long column_ = 0;
    std::map<std::pair<int, int>, Cell> cells_;
};

PlayLayer* playLayer(int mode) {
    if (mode == 4) return GameStoryLayer::sharedScene();
    return GameLayer::sharedScene();
}
PlayStopLayer* stopLayer(int mode) {
    if (mode == 4) return GameStoryLayer::sharedStopLayer();
    return GameLayer::sharedStopLayer();
}

} // namespace

BalanceBot::BalanceBot(BalanceOptions options) : opt_(std::move(options)) {}

bool BalanceBot::diggable(int code, bool lowLife) {
    if (code == kBreak) return false;
    if (code == kHard) return !lowLife;
    return true;
}

const char* BalanceBot::choose(PlayLayer* layer) {
    if (!opt_.skilled) return kDown;
    const char* button = skilledChoice(layer);
    waited_ = button ? 0 : waited_ + 1;
    return button;
}

const char* BalanceBot::skilledChoice(PlayLayer* layer) const {
    const View v(layer);
    const int pc = v.column();
    const bool lowLife = life_ < 45;
    const View::Cell below = v.at(pc, -1);
    auto press = [](int d) { return d < 0 ? kLeft : kRight; };
    // Whatever stands above an open cell comes down into it: a step aside is safe only into a
    // column that is clear above the miner's head.
    auto clearAbove = [&](int c) {
        for (int up = 1; up <= 8; ++up)
            if (v.at(c, up).code != kOpen) return false;
        return true;
    };
    auto canStep = [&](int d) {
        const View::Cell s = v.at(pc + d, 0);
        return (s.code == kOpen || isItem(s.code)) && !s.moving && clearAbove(pc + d);
    };

    // Out from under a falling block first: aside if a side is safe, else down and away.
    if (v.danger(pc)) {
        for (int d : {-1, 1})
            if (canStep(d)) return press(d);
        if (below.code != kOpen && diggable(below.code, false)) return kDown;
        return nullptr;
    }
    // Wanted items at the miner's height, one step away.
    for (int d : {-1, 1})
        if (wanted(v.at(pc + d, 0).code, life_) && canStep(d)) return press(d);
    if (below.code == kOpen || below.moving) return nullptr; // falling, or about to
    if (below.code < kBreak || below.code == kClearGround || isItem(below.code)) return kDown;

    // Steel underneath, or a hard block that a step aside avoids: towards the nearest column
    // that opens downwards, digging through the row on the way.
    int bestSide = 0, bestDistance = 99;
    for (int d : {-1, 1}) {
        for (int k = 1; k <= 7; ++k) {
            const int c = pc + d * k;
            const int row = v.at(c, 0).code;
            if (c < 0 || c > 7 || row == kBreak || row == kHard) break;
            const int under = v.at(c, -1).code;
            if (under != kBreak && under != kHard) {
                if (k < bestDistance) bestDistance = k, bestSide = d;
                break;
            }
        }
    }
    // A hard block costs life: worth two steps aside at most, and any detour when life is low.
    if (below.code == kHard && !lowLife && bestDistance > 2) return kDown;
    // After a while of waiting for a safe step, a step with nothing moving above will do.
    const bool patient = waited_ < 12;
    auto stepOrDig = [&](int d) -> const char* {
        const View::Cell next = v.at(pc + d, 0);
        if (next.moving) return nullptr;
        if (next.code != kOpen && !isItem(next.code))
            return next.code < kBreak ? press(d) : nullptr;
        if (canStep(d) || (!patient && !v.danger(pc + d))) return press(d);
        return nullptr;
    };
    if (bestSide != 0) {
        if (const char* button = stepOrDig(bestSide)) return button;
        if (below.code == kHard) return kDown; // the detour is not open: pay for the block
        return nullptr;                        // let it settle first
    }
    if (below.code == kHard) return kDown;
    // Boxed in by steel: dig or step whichever side can be, and wait for a way to open; a
    // hard block beside is the way out when nothing else opens.
    for (int d : {-1, 1})
        if (const char* button = stepOrDig(d)) return button;
    if (!patient)
        for (int d : {-1, 1})
            if (v.at(pc + d, 0).code == kHard && !v.at(pc + d, 0).moving) return press(d);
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

    BalanceResult result;
    const double start = app->director().runningTime();
    const double limit = start + opt_.limitSeconds;
    GameSettings* gs = GameSettings::sharedSettings();
    long frame = 0;
    while (!gs->getGameOver() && app->director().runningTime() < limit) {
        app->stepOnce();
        ++frame;
        life_ = gs->getHP();
        PlayLayer* layer = playLayer(opt_.mode);
        if (layer == nullptr || layer->getPlayer() == nullptr) continue;
        if (frame % kFramesPerDecision != 0) continue;
        if (layer->getPlayer()->getStatus() != GRSprite::kResting) continue;
        const char* button = choose(layer);
        if (std::getenv("VELMOTH_BALANCE_TRACE")) {
            const View v(layer);
            std::fprintf(stderr, "%.2f life %d col %d depth %d below %d side %d/%d -> %s\n",
                         app->director().runningTime() - start, life_, v.column(),
                         gs->getDistance(), v.at(v.column(), -1).code, v.at(v.column() - 1, 0).code,
                         v.at(v.column() + 1, 0).code, button ? button : "-");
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
