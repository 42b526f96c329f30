// Shows "Default.png", waits, then fades into the title scene. There is no way to skip it.
#include "shell/SplashLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "menus/TitleLayer.h"
#include "shell/Util.h"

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

SplashLayer::SplashLayer() {
    // A missing picture leaves the splash black; the timing stays.
    if (auto picture = moth::Sprite::createWithImage(Util::imageName(kPicture))) {
        picture->setPosition(160, 240);
        addChild(std::move(picture), -1);
    }
    runAction(moth::Sequence::create(moth::DelayTime::create(kShowSeconds),
                                     moth::CallFunc::create([this] { splashAnimationDone(); })));
}

void SplashLayer::splashAnimationDone() {
    moth::engine().director().replaceSceneWithFade(TitleLayer::scene(), kFadeSeconds);
}
