// The arcade play layer: its scene, its level lists, tile sets, fall times and goals.
#include "play/GameLayer.h"

#include "engine/scene/Scene.h"
#include "hud/GameHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/StopLayer.h"
#include "play/BackgroundLayer.h"
#include "shell/AdController.h"
#include "state/ArcadeModes.h"
#include "state/GameSettings.h"

// Starts an arcade run as part of construction, by way of initGame and the shared startRun.
// scene() builds this layer before the background, HUD and pause layer, so none of those three is
// in the arcade registry for this scene while the run is being set up. startRun calls back into
// the overrides here for the goal, tile set and fall time; the goal depends on gameMode_, which
// the initialiser list has already set.
GameLayer::GameLayer(int mode) : PlayLayer(0), gameMode_(mode) {
    setKeypadEnabled(true);
    initGame();
}

std::unique_ptr<moth::Scene> GameLayer::scene(int mode) {
    auto scene = std::make_unique<moth::Scene>();
    PlayRegistry& registry = PlayRegistry::arcade();
    // Keeps a maker in the registry, so a holder of the registry can build a fresh arcade scene
    // from a mode number alone.
    registry.sceneFor = [](int m) { return GameLayer::scene(m); };
    registry.layer = scene->addChild(std::make_unique<GameLayer>(mode), 1);
    registry.background = scene->addChild(std::make_unique<BackgroundLayer>(), -5);
    registry.hud = scene->addChild(std::make_unique<GameHUD>(), 2);
    registry.stopLayer = scene->addChild(std::make_unique<StopLayer>(true), 3);
    return scene;
}

GameLayer* GameLayer::sharedScene() {
    return static_cast<GameLayer*>(PlayRegistry::arcade().layer);
}

GameHUD* GameLayer::sharedHUD() {
    return static_cast<GameHUD*>(PlayRegistry::arcade().hud);
}

BackgroundLayer* GameLayer::sharedBackground() {
    return static_cast<BackgroundLayer*>(PlayRegistry::arcade().background);
}

StopLayer* GameLayer::sharedStopLayer() {
    return static_cast<StopLayer*>(PlayRegistry::arcade().stopLayer);
}

std::string GameLayer::levelListFor(int mode) {
    return arcadeMode(mode).levelList;
}

void GameLayer::initGame() {
    AdController::stopAds();
    AdController::showBannerBtm();
    levelListFile_ = levelListFor(gameMode_);
    startRun(levelListFile_, gameMode_);
}

int GameLayer::goalDistance() const {
    return arcadeMode(gameMode_).goalDepth;
}

const char* GameLayer::blockFrameFormat() const {
    // Follows the level now in settings, so rows built later can change set: level 10 gives zoo,
    // 11 gives aground, 31 gives uground.
    int level = settings()->getLevel();
    if (level >= 1 && level <= 10) return "zoo%02d";
    if (level >= 11 && level <= 20) return "aground%02d";
    if (level >= 21 && level <= 30) return "eground%02d";
    return "uground%02d";
}

// Arcade runs start with the fall time of level 1, whatever the mode.
double GameLayer::startDropTime() const {
    return levelReal("StoryLevelList.plist", "dropTime%02d", 1);
}

double GameLayer::restoredDropTime() const {
    return levelReal("StoryLevelList.plist", "dropTime%02d", settings()->getLevel());
}
