// Shows "Default.png", waits (longer while content still streams in), then fades into the
// title scene. There is no way to skip it.
#include "shell/SplashLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "menus/TitleLayer.h"
#include "shell/ScreenFit.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

std::unique_ptr<moth::Scene> SplashLayer::createScene() {
    auto scene = std::make_unique<moth::Scene>();
    scene->addChild(std::make_unique<SplashLayer>(), 0);
    return scene;
}

std::vector<std::string> SplashLayer::pictureFiles() {
    const std::string name = kPicture;
    std::string hd = name;
    hd.insert(name.size() - 4, "-hd"); // before ".png"
    return {hd, name};
}

void SplashLayer::setShownBefore(float seconds) {
    shownBefore_ = std::isfinite(seconds) ? std::clamp(seconds, 0.f, kShowSeconds) : 0.f;
}

SplashLayer::SplashLayer() {
    // A missing picture leaves the splash black; the timing stays.
    if (auto picture = moth::Sprite::createWithImage(Util::imageName(kPicture))) {
        ScreenFit::fill(*picture);
        addChild(std::move(picture), -1);
    }
    runAction(moth::Sequence::create(moth::DelayTime::create(kShowSeconds - shownBefore_),
                                     moth::CallFunc::create([this] { splashAnimationDone(); })));
    // The saves and level lists are read while the splash shows, not in the frame that builds
    // the title: at once where every file is here, else once the last one has come.
    if (moth::engine().files().stillArriving() == 0) {
        GameSettings::sharedSettings();
    } else {
        schedule(
            "settings",
            [this](float) {
                if (moth::engine().files().stillArriving() > 0) return;
                GameSettings::sharedSettings();
                unschedule("settings");
            },
            kWaitSeconds);
    }
}

void SplashLayer::splashAnimationDone() {
    // Content still streaming in (a browser page): the splash stays until it is all here, so
    // the title never shows with pictures or sounds missing.
    if (moth::engine().files().stillArriving() > 0) {
        runAction(
            moth::Sequence::create(moth::DelayTime::create(kWaitSeconds),
                                   moth::CallFunc::create([this] { splashAnimationDone(); })));
        return;
    }
    moth::engine().director().replaceSceneWithFade(TitleLayer::scene(), kFadeSeconds);
}
