// The soak bot's per-frame rules, read from the running scene and the settings.
#include "SoakInvariants.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"
#include "engine/resources/Store.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "play/GRSprite.h"
#include "play/PlayLayer.h"
#include "play/PlayerSprite.h"
#include "shell/Format.h"
#include "state/GameSettings.h"

namespace {

std::string cellName(int column, int row) {
    return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

template <class T>
T* childOf(moth::Scene& scene) {
    for (moth::Node* n : scene.children())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

} // namespace

std::string SoakInvariants::check(moth::Engine& engine) {
    const double totalCoin = engine.store().getDouble("TotalCoinKey");
    if (totalCoin < 0) return "coin total never negative: " + std::to_string(totalCoin);

    moth::Scene* scene = engine.director().runningScene();
    if (!scene) return {};
    const std::size_t nodes = moth::allNodes(scene).size();
    if (nodes > maxNodes_) maxNodes_ = nodes;
    if (nodes > kMaxNodes)
        return "node count bounded: " + std::to_string(nodes) + " nodes in the scene";
    return checkPlay(engine.director(), *scene);
}

std::string SoakInvariants::checkPlay(moth::Director& director, moth::Scene& scene) {
    PlayLayer* play = childOf<PlayLayer>(scene);
    // Only the board of the newest play scene is the settings' one: a retry builds the next
    // scene (and a fresh board) while the old one is still fading out, and leaving a run
    // starts fresh settings before the fade. A scene in a fade is therefore not compared.
    if (!play || !GameSettings::exists() || director.isInTransition()) return {};
    if (PlayRegistry::arcade().layer != play && PlayRegistry::story().layer != play) return {};
    GameSettings* gs = GameSettings::sharedSettings();
    ++boardFrames_;
    maxDepth_ = std::max(maxDepth_, gs->getDistance());

    const int hp = gs->getHP();
    if (hp < 0 || hp > 100) return "life within 0..100: " + std::to_string(hp);
    const double coin = gs->getCoin();
    if (coin < 0 || coin > 999) return "run coins within 0..999: " + std::to_string(coin);

    std::map<int, int> restingPerTag;
    std::map<const GRSprite*, int> leaving;
    // A run that ended freezes every block where it was, a dug one on its way out included:
    // the board is a still picture from then on.
    const bool live = !gs->getGameOver();
    for (moth::Node* n : live ? play->children() : std::vector<moth::Node*>{}) {
        auto* block = dynamic_cast<GRSprite*>(n);
        if (!block || dynamic_cast<PlayerSprite*>(n)) continue;
        const int tag = block->tag();
        const int column = tagColumn(tag), row = tagRow(tag);
        if (tag < 0 || column >= GameSettings::kColumns || row >= GameSettings::kRows)
            return "block tag names a board cell: tag " + std::to_string(tag);
        if (block->getStatus() != GRSprite::kResting) continue;
        // A dug block leaves its cell at once and its sprite at the end of its removal
        // action; until then it runs that action and is no longer the cell's block.
        if (block->numberOfRunningActions() > 0) {
            // Only frames in which actions run count: paused or in the background, it waits.
            const bool running = director.isAnimating() && !director.isPaused();
            const int frames = leaving[block] = leaving_[block] + (running ? 1 : 0);
            if (frames > kMaxLeavingFrames)
                return "a removed block leaves: the block at " + cellName(column, row) +
                       " has been on its way out for " + std::to_string(frames) + " frames";
            continue;
        }
        ++restingPerTag[tag];
        const int cell = gs->board[column][row];
        if (cell == Cell::kNone)
            return "empty cell has no resting block: cell " + cellName(column, row) +
                   " is -1 under a block of code " + std::to_string(block->getTmpColor());
        if (cell != block->getTmpColor())
            return "resting block matches its cell: block of code " +
                   std::to_string(block->getTmpColor()) + " at " + cellName(column, row) +
                   " holding " + std::to_string(cell);
    }
    leaving_ = std::move(leaving);
    for (const auto& [tag, count] : restingPerTag)
        if (count > 1)
            return "one block per tag: " + std::to_string(count) + " resting blocks at " +
                   cellName(tagColumn(tag), tagRow(tag));

    PlayHUD* hud = childOf<PlayHUD>(scene);
    if (!hud) return {};
    struct Shown {
        const char* what;
        moth::BitmapLabel* label;
        int value;
    };
    const Shown shown[] = {{"score", hud->scoreLabel(), gs->getScore()},
                           {"depth", hud->depthLabel(), metresOf(gs->getDistance())},
                           {"life", hud->lifeLabel(), hp},
                           {"coins", hud->coinLabel(), static_cast<int>(coin)}};
    for (const Shown& s : shown) {
        if (!s.label) continue;
        if (s.label->getString() != std::to_string(s.value))
            return std::string("HUD shows the ") + s.what + ": label \"" + s.label->getString() +
                   "\", settings " + std::to_string(s.value);
    }
    return {};
}
