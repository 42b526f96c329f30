// A headless game driven by seeded random taps, for the simulation-speed and memory figures:
// each arcade mode, a story stage and the word-find game. Every simulated minute, or as soon
// as the game has left its play scene, it starts afresh, so a long run crosses many boards and
// scene changes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/scene/Scene.h"
#include "findgame/FindGameLayer.h"
#include "hud/GameHUD.h"
#include "hud/GameStoryHUD.h"
#include "hud/PlayHUD.h"
#include "play/GameLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace bot {

struct Game {
    const char* name;
    int mode; // 0-3 arcade modes, 10 a story stage, 20 the word-find game
};

inline const Game kGames[] = {{"time attack", 0}, {"500 m", 1},           {"1000 m", 2},
                              {"infinite", 3},    {"story stage 12", 10}, {"word-find", 20}};

// Resident and peak resident memory of this process in kB (Linux).
inline long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return -1;
}

// A direction button, weighted as players dig: left and right a quarter each, down half.
inline void tapDirection(PlayHUD& hud, unsigned draw) {
    switch (draw % 4) {
    case 0:
        hud.leftTapped(nullptr);
        break;
    case 1:
        hud.rightTapped(nullptr);
        break;
    default:
        hud.downTapped(nullptr);
        break;
    }
}

class Run {
public:
    Run(int mode, unsigned seed, bool draw = true) : mode_(mode), taps_(seed) {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmoth-bot-" + std::to_string(getpid()) + "-" + std::to_string(mode));
        std::filesystem::create_directories(dir_);
        Util::setFixedSeed(seed);
        app_ = std::make_unique<moth::HeadlessApp>(VELMOTH_ASSET_DIR, dir_.string());
        app_->drawEveryFrame = draw;
        Util::sharedUtil()->dataInit();
        start();
    }
    ~Run() {
        app_.reset();
        GameSettings::end();
        Util::end();
        std::filesystem::remove_all(dir_);
    }

    // Plays `seconds` of simulated time: a tap (or a traced stroke) every 0.15 s.
    void play(double seconds) {
        for (double t = 0; t < seconds; t += kTap) {
            // A game that has left its play scene (to a result or the title) starts again.
            if (sinceStart_ >= kRound || !inPlay()) start();
            tap();
            app_->advance(kTap);
            sinceStart_ += kTap;
        }
    }
    moth::HeadlessApp& app() { return *app_; }

private:
    static constexpr double kTap = 0.15, kRound = 60.0;

    void start() {
        sinceStart_ = 0;
        // The headless recorders keep every sound call for tests to read: a soak lets them go.
        app_->audio.clear();
        app_->commands.clear();
        GameSettings::sharedSettings()->setLife(5);
        if (mode_ < 10)
            app_->director().replaceScene(GameLayer::scene(mode_));
        else if (mode_ == 10)
            app_->director().replaceScene(GameStoryLayer::scene(12));
        else
            app_->director().replaceScene(FindGameLayer::scene());
    }

    bool inPlay() const {
        if (mode_ < 10) return GameLayer::sharedScene() != nullptr;
        if (mode_ == 10) return GameStoryLayer::sharedScene() != nullptr;
        return FindGameLayer::sharedScene() != nullptr;
    }

    PlayHUD* playHud() {
        if (mode_ < 10) return GameLayer::sharedHUD();
        if (mode_ == 10) return GameStoryLayer::sharedHUD();
        return nullptr;
    }

    void tap() {
        if (PlayHUD* hud = playHud()) {
            tapDirection(*hud, taps_());
            return;
        }
        // Word-find: a stroke from a random tile to a neighbour, or a tap anywhere.
        FindGameLayer* layer = FindGameLayer::sharedScene();
        if (!layer) return;
        const int x = int(taps_() % 6), y = int(taps_() % 6);
        moth::Node* a = layer->getChildByTag(FindGameLayer::tileTag(x, y));
        moth::Node* b = layer->getChildByTag(FindGameLayer::tileTag((x + 1) % 6, y));
        auto centre = [](moth::Node* n) {
            const moth::Size s = n->contentSize();
            return n->convertToWorldSpace({s.width / 2, s.height / 2});
        };
        if (a && b) {
            // Both points now: a step of the stroke may replace the tiles (and free them).
            const moth::Vec2 from = centre(a), to = centre(b);
            app_->touchDown(from);
            app_->advance(1.0 / 60);
            app_->touchMove(to);
            app_->advance(1.0 / 60);
            app_->touchUp(to);
        } else {
            app_->tap({float(taps_() % 320), float(taps_() % 480)});
        }
    }

    int mode_;
    std::mt19937 taps_; // the bot's own stream: the game's generators stay untouched
    std::filesystem::path dir_;
    std::unique_ptr<moth::HeadlessApp> app_;
    double sinceStart_ = 0;
};

} // namespace bot
