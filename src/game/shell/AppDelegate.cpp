// Start-up in its fixed order, and what the app does when it leaves and regains the screen.
#include "shell/AppDelegate.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameSettings.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "shell/AdController.h"
#include "shell/KeyActions.h"
#include "shell/Language.h"
#include "shell/SoundController.h"
#include "shell/SplashLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

bool AppDelegate::applicationDidFinishLaunching() {
    moth::Engine& engine = moth::engine();
    if (!engine.hasView()) engine.createView("My Game");
    moth::Director& director = engine.director();
    director.setDesignResolution({320, 480});
    // Taller screens show more, up to 4:9; beyond either end the view keeps bars.
    director.setDesignHeightRange(kLeastDesignHeight, kMostDesignHeight);
    Util::sharedUtil()->dataInit();
    Language::apply(); // before any scene asks for a picture with words in it
    director.setAnimationInterval(1.0 / 60.0);
    KeyActions::install();
    director.runWithScene(SplashLayer::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    moth::Engine& engine = moth::engine();
    if (!inBackground_) {
        inBackground_ = true;
        pausedBefore_ = engine.director().isPaused();
        musicPausedHere_ = SoundController::pauseForBackground();
    } else {
        SoundController::pauseForBackground();
    }
    engine.director().pause();
    engine.director().stopAnimation();
}

namespace {

// A run going on when the game left the screen is not resumed behind the player's back: it
// comes back paused, on its own pause dialog.
bool pauseRunningRun() {
    moth::Scene* scene = moth::engine().director().runningScene();
    if (!scene || moth::engine().director().isInTransition()) return false;
    for (moth::Node* n : moth::allNodes(scene)) {
        if (auto* hud = dynamic_cast<PlayHUD*>(n)) return hud->pauseForReturn();
        if (auto* hud = dynamic_cast<FindGameHUD*>(n)) return hud->pauseForReturn();
    }
    return false;
}

} // namespace

void AppDelegate::applicationWillEnterForeground() {
    moth::Engine& engine = moth::engine();
    const bool playerPaused = inBackground_ && pausedBefore_;
    bool pausedNow = false;
    if (!playerPaused) {
        engine.director().resume();
        pausedNow = pauseRunningRun();
    }
    engine.director().startAnimation();
    // Resumed whatever the sound switch says (only a track that was playing is paused),
    // except behind a pause: the music the pause stopped waits for its Back button, and so
    // does the music of a run paused on its return.
    if (!pausedNow && (!playerPaused || musicPausedHere_)) SoundController::resumeFromBackground();
    inBackground_ = false;
    AdController::showInter();
}

bool AppDelegate::applicationShouldQuit() {
    return !pauseRunningRun();
}

void AppDelegate::releaseGameState() {
    FindGameSettings::end();
    GameSettings::end();
    Util::end();
    Util::clearFixedSeed();
    PlayRegistry::forgetBoard(nullptr);
}
