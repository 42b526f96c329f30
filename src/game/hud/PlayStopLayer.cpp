// The pause/result layer over a play scene, shared by both modes.
#include "hud/PlayStopLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "menus/MenuButton.h"
#include "menus/OptionsLayer.h"
#include "shell/AdController.h"
#include "shell/SoundController.h"
#include "state/GameSettings.h"

using namespace moth;

// Builds the two-column pause dialog and carries out the ways on from it: resuming the run,
// restarting it, or leaving for another scene. The board and the HUD are reached through the
// registry that the derived class supplies, and either may be null. Ending a run has a fixed
// order: the board is torn down, the settings are dropped, and only then is the next scene built,
// so that it starts from a fresh settings object.
PlayStopLayer::PlayStopLayer() : moth::ColorLayer(moth::Color4B{0, 0, 0, 192}) {
    setKeypadEnabled(true);
}

PlayStopLayer::~PlayStopLayer() {
    PlayRegistry::forget(this);
}

void PlayStopLayer::addPauseDialog(std::unique_ptr<MenuItem> back,
                                   std::vector<std::unique_ptr<MenuItem>> ways) {
    const Size win = engine().director().winSize();
    auto backMenu = Menu::create(std::move(back));
    backMenu->addItem(menuButton("btnOptions", [this](MenuItem*) {
        SoundController::selectTapped();
        OptionsLayer::open(this);
    }));
    backMenu->alignItemsVerticallyWithPadding(10);
    backMenu->setPosition(0.25f * win.width, 0.5f * win.height);
    addChild(std::move(backMenu), 0, kBackMenuTag);

    auto waysMenu = std::make_unique<Menu>(std::move(ways));
    waysMenu->alignItemsVerticallyWithPadding(10);
    waysMenu->setPosition(0.75f * win.width, 0.5f * win.height);
    addChild(std::move(waysMenu), 0, kRunMenuTag);
}

PlayControls* PlayStopLayer::controls() const {
    return registry().controls;
}

PlayHUD* PlayStopLayer::hud() const {
    return registry().hud;
}

bool PlayStopLayer::soundOn() {
    return GameSettings::sharedSettings()->getSound();
}

void PlayStopLayer::sendResultAds() {
    AdController::showInter();
    AdController::showIcon();
}

std::unique_ptr<ActionInterval> PlayStopLayer::getScaleUp(float duration, float scale) {
    return ScaleTo::create(duration, scale);
}

// 75.9 seconds gives 1 minute and a rest of 15, shown as "01:15". Only an exact 0 gives the
// dashes: 0.4 shows "00:00". From 100 minutes on the first field grows to three digits.
std::string PlayStopLayer::timeText(double seconds) {
    if (seconds == 0) return "--:--";
    int minutes = static_cast<int>(seconds / 60);
    int rest = static_cast<int>(seconds - 60.0 * minutes);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
    return buf;
}

// The parent owns the label; the returned pointer is good only while the label stays attached.
BitmapLabel* PlayStopLayer::addLabel(Node* parent, const std::string& text, const std::string& font,
                                     float scale, Vec2 at, int z, int tag) {
    auto label = BitmapLabel::create(text, font);
    label->setScale(scale);
    label->setPosition(at);
    return parent->addChild(std::move(label), z, tag);
}

void PlayStopLayer::resumeLoop() {
    engine().director().resume();
    SoundController::resumeEffects();
}

void PlayStopLayer::backTapped(Node*) {
    SoundController::resumeMusic();
    SoundController::selectTapped();
    resumeLoop();
    if (PlayHUD* h = hud()) h->setButtonVisible(true);
    setVisible(false);
    GameSettings::sharedSettings()->setWait(false);
    AdController::stopIcon();
}

void PlayStopLayer::finishRun() {
    // The board goes first, while the settings of its run still exist.
    if (PlayControls* board = controls()) board->finishGame();
    GameSettings::end();
}

// Unlike leaveRun, this does not resume the frame loop; a caller on the pause dialog has to do
// that beforehand.
void PlayStopLayer::restartRun(const std::function<std::unique_ptr<Scene>()>& makeScene) {
    finishRun();
    engine().director().replaceSceneWithFade(makeScene(), 0.5f);
}

void PlayStopLayer::leaveRun(const std::function<std::unique_ptr<Scene>()>& makeScene, float fade) {
    SoundController::returnYesTapped();
    // The fade needs a running frame loop, which the pause had stopped.
    resumeLoop();
    finishRun();
    // Set after finishRun, because that drops the settings object and a flag set earlier would go
    // with it.
    GameSettings::sharedSettings()->setGameOver(true);
    engine().director().replaceSceneWithFade(makeScene(), fade);
}
