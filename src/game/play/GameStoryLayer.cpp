// The story play layer: its scene, and the stage's tile set, fall time and goal.
#include "play/GameStoryLayer.h"

#include "engine/scene/Scene.h"
#include "hud/GameStoryHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/StoryStopLayer.h"
#include "menus/StageGoals.h"
#include "play/StoryBackground.h"
#include "shell/AdController.h"
#include "state/GameSettings.h"

// Runs one story stage on the shared board, with the stage number choosing the tile set, fall time
// and goal. The constructor reads the goal before initGame, because startRun asks for
// goalDistance() and hands it to the run. scene() adds the play layer first and records its four
// layers in the story registry, from which the shared getters cast them back.
GameStoryLayer::GameStoryLayer(int stage) : PlayLayer(1), stage_(stage) {
    setKeypadEnabled(true);
    AdController::stopAds();
    AdController::showBannerBtm();
    goalDistance_ = StageGoals::read(stage_).distance;
    settings()->setStage(stage_);
    initGame(stage_);
    settings()->setStoryLevel(stage_);
}

std::unique_ptr<moth::Scene> GameStoryLayer::scene(int stage) {
    auto scene = std::make_unique<moth::Scene>();
    PlayRegistry& registry = PlayRegistry::story();
    registry.sceneFor = [](int s) { return GameStoryLayer::scene(s); };
    registry.layer = scene->addChild(std::make_unique<GameStoryLayer>(stage), 1);
    registry.background = scene->addChild(
        std::make_unique<StoryBackground>(StoryBackground::frameForStage(stage)), -5);
    registry.hud = scene->addChild(std::make_unique<GameStoryHUD>(), 2);
    registry.stopLayer = scene->addChild(std::make_unique<StoryStopLayer>(), 3);
    return scene;
}

GameStoryLayer* GameStoryLayer::sharedScene() {
    return static_cast<GameStoryLayer*>(PlayRegistry::story().layer);
}

GameStoryHUD* GameStoryLayer::sharedHUD() {
    return static_cast<GameStoryHUD*>(PlayRegistry::story().hud);
}

StoryBackground* GameStoryLayer::sharedBackground() {
    return static_cast<StoryBackground*>(PlayRegistry::story().background);
}

StoryStopLayer* GameStoryLayer::sharedStopLayer() {
    return static_cast<StoryStopLayer*>(PlayRegistry::story().stopLayer);
}

void GameStoryLayer::initGame(int stage) {
    // Set before startRun, which builds the first rows and reads the fall time through overrides
    // that look at stage_.
    stage_ = stage;
    startRun(kLevelListFile, Mode::kStory);
}

void GameStoryLayer::initNextBoard(int level) {
    // The level passed on is the board's, so the stage number is written again afterwards to keep
    // the story level on the stage.
    PlayLayer::initNextBoard(level);
    settings()->setStoryLevel(stage_);
}

const char* GameStoryLayer::blockFrameFormatFor(int stage) {
    if (stage >= 1 && stage <= 20) return "zoo%02d";
    if (stage >= 21 && stage <= 40) return "eground%02d";
    if (stage >= 41 && stage <= 60) return "uground%02d";
    return "aground%02d";
}

const char* GameStoryLayer::blockFrameFormat() const {
    return blockFrameFormatFor(stage_);
}

double GameStoryLayer::startDropTime() const {
    return levelReal("StoryLevelList.plist", "dropTime%02d", stage_);
}

double GameStoryLayer::restoredDropTime() const {
    // Keyed by the stage, so a restored time equals the starting one whichever board is showing.
    return levelReal("StoryLevelList.plist", "dropTime%02d", stage_);
}
