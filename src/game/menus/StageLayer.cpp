// The five pages of stage buttons.
#include "menus/StageLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/PageView.h"
#include "menus/StageHUD.h"
#include "shell/AdController.h"
#include "shell/ScreenFit.h"
#include "shell/SoundController.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// The stars recorded for a stage, 0 .. 3; anything else in the record file shows 0 stars.
int recordedStars(GameSettings* settings, int stage) {
    const std::string text = settings->getStagePlist(stage);
    int stars = 0;
    // The text must yield a number and the number must be 0 to 3, because it becomes part of a
    // button frame name in addStageButton. Empty or non-numeric text makes sscanf return something
    // other than 1, and "7" converts but fails the range test; both fall through to the warning.
    if (std::sscanf(text.c_str(), "%d", &stars) == 1 && stars >= 0 && stars <= 3) return stars;
    warnOnce("stage records: stage " + std::to_string(stage) + " holds \"" + text +
             "\", shown with 0 stars");
    return 0;
}

} // namespace

std::unique_ptr<moth::Scene> StageLayer::createScene() {
    auto scene = std::make_unique<moth::Scene>();
    // The layer is built before the HUD, so this scene's HUD does not exist yet while the
    // StageLayer constructor runs. menuTapped looks the HUD up at each tap instead of keeping a
    // pointer.
    scene->addChild(std::make_unique<StageLayer>(), 1);
    scene->addChild(std::make_unique<StageHUD>(), 2);
    return scene;
}

StageHUD* StageLayer::sharedHUD() {
    return StageHUD::shared();
}

StageLayer::StageLayer() {
    sharedScene_ = this;
    AdController::stopAds();
    AdController::showBannerBtm();
    AdController::showInter();

    const moth::Size win = moth::engine().director().winSize();
    auto view = std::make_unique<moth::PageView>(win);
    view->setTouchEnabled(true);
    GameSettings* settings = GameSettings::sharedSettings();
    const int highestUnlocked = settings->getPuzzleLevel();

    for (int first = 1; first <= kStageCount; first += kStagesPerPage) {
        auto page = std::make_unique<moth::Layer>();
        page->setContentSize(win);
        auto back = moth::Sprite::createWithFrame("menu_back");
        ScreenFit::fill(*back);
        page->addChild(std::move(back), -1);
        const int last = std::min(first + kStagesPerPage - 1, kStageCount);
        for (int stage = first; stage <= last; ++stage) {
            const int index = stage - first;
            addStageButton(page.get(), stage, index / kColumns, index % kColumns,
                           stage <= highestUnlocked);
        }
        if (first > highestUnlocked) lockPage(page.get());
        view->addPage(std::move(page));
    }
    pageView_ = addChild(std::move(view));
    addPageDots();
}

void StageLayer::lockPage(moth::Node* page) {
    // A page with no stage open yet reads as shut at a glance: dimmed, one large lock on it.
    const moth::Size size = page->contentSize();
    auto veil = std::make_unique<moth::ColorLayer>(moth::Color4B{20, 12, 8, 120}, size);
    auto lock = moth::Sprite::createWithFrame("stage_button_LOCK_OFF");
    lock->setPosition(size.width / 2, size.height / 2);
    lock->setScale(1.2f);
    lock->setOpacity(220);
    veil->addChild(std::move(lock), 0);
    page->addChild(std::move(veil), 1, kLockedPageTag);
}

void StageLayer::addPageDots() {
    // Under the last row of buttons, above the banner.
    const moth::Size win = moth::engine().director().winSize();
    const int pages = static_cast<int>(pageView_->pageCount());
    constexpr float kGap = 18;
    for (int i = 0; i < pages; ++i) {
        auto dot = moth::Sprite::createWithFrame("stage_page_dot");
        dot->setPosition(win.width / 2 + (i - 0.5f * (pages - 1)) * kGap, 62);
        addChild(std::move(dot), 2, kPageDotTag + i);
    }
    showPageDots();
    schedule("pageDots", [this](float) { showPageDots(); });
}

void StageLayer::showPageDots() {
    const int shown = pageView_->currentPage();
    for (int i = 0; i < static_cast<int>(pageView_->pageCount()); ++i)
        if (moth::Node* dot = getChildByTag(kPageDotTag + i)) {
            dot->setOpacity(i == shown ? kDotLit : kDotDim);
            dot->setScale(i == shown ? 1.f : 0.75f);
        }
}

StageLayer::~StageLayer() {
    // A newer stage layer may have taken over the pointer before this one is destroyed, so it is
    // cleared only while it still points here.
    if (sharedScene_ == this) sharedScene_ = nullptr;
}

void StageLayer::addStageButton(moth::Node* page, int stage, int row, int column, bool unlocked) {
    const moth::Size win = moth::engine().director().winSize();
    std::string normal = "stage_button_LOCK_OFF", pressed = "stage_button_LOCK_ON";
    if (unlocked) {
        char name[32];
        const int stars = recordedStars(GameSettings::sharedSettings(), stage);
        std::snprintf(name, sizeof name, "stage_button%02d_OFF", stars);
        normal = name;
        std::snprintf(name, sizeof name, "stage_button%02d_ON", stars);
        pressed = name;
    }
    auto button = moth::MenuItemSprite::create(
        normal, pressed, [this](moth::MenuItem* sender) { menuTapped(sender); });
    const moth::Size size = button->contentSize(); // unscaled
    button->setScale(0.5f);
    button->setTag(unlocked ? stage : -stage);

    // Drawn buttons are 30 points apart side by side and 20 top to bottom. A screen taller than
    // 480 points puts half its extra height above the grid, so the grid sits in the middle of
    // the well between the top bar and the page dots instead of leaving its bottom bare.
    const float spare = std::max(0.f, win.height - 480.f) / 2;
    const float x = 40 + column * (0.5f * size.width + 30);
    const float y = win.height - 100 - spare - row * (0.5f * size.height + 20);
    auto menu = moth::Menu::create(std::move(button));
    menu->setPosition(x, y);
    page->addChild(std::move(menu), 0);

    if (unlocked) {
        // In dark ink on the light tab of the button art, whose centre is 0.19 of the
        // picture's height from its top.
        auto label = moth::BitmapLabel::create(std::to_string(stage), "score.fnt");
        label->setScale(0.22f);
        label->setColor({59, 36, 22});
        label->setPosition(x, y + 0.5f * (0.5f - 0.19f) * size.height);
        page->addChild(std::move(label), 0); // after the menu: drawn over the button
    }
}

void StageLayer::menuTapped(moth::MenuItem* sender) {
    StageHUD* hud = sharedHUD();
    // Tested before the sound, so a tap behind an open dialog is silent as well as ignored. A
    // locked button does make the sound and then stops at the tag test.
    if (sender == nullptr || hud == nullptr || hud->isDialogOpen()) return;
    SoundController::selectTapped();
    const int stage = sender->tag();
    if (stage < 1) return; // locked
    if (GameSettings::sharedSettings()->getLife() < 1)
        hud->showNoLifeDialog();
    else
        hud->showClearBoard(stage);
}
