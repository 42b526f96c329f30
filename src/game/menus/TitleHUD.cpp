// The arcade mode select over the title menu.
#include "menus/TitleHUD.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/PlayHUD.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"
#include "shell/AdController.h"
#include "shell/Format.h"
#include "shell/ScreenFit.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/ArcadeModes.h"
#include "state/GameSettings.h"

// Builds the arcade mode select as a hidden layer over the title: a background, two columns of
// buttons made from kArcadeModes, pills with the best records, and a return and review menu. A
// mode tap replaces the scene with GameLayer for that mode, while the return tap swaps visibility
// back to TitleLayer. The button columns must be in place before addBests() runs, because it finds
// the buttons through their column tags. shared_ points to the layer built last, and the
// destructor clears it only while it still points to the layer being destroyed.
TitleHUD::TitleHUD() {
    shared_ = this;
    const moth::Size win = moth::engine().director().winSize();
    TitleLayer::addBackground(*this, -2); // covers the title menu while shown

    auto tap = [this](void (TitleHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    // The modes' buttons in two columns, each column top down in the table's order.
    std::vector<std::unique_ptr<moth::MenuItem>> columns[2];
    for (const ArcadeMode& m : kArcadeModes) {
        const int mode = m.mode;
        // m.column indexes a two-element array here, so a row of the table must hold 0 or 1.
        columns[m.column].push_back(menuButton(
            m.button, [this, mode](moth::MenuItem* sender) { arcadeModeTapped(sender, mode); },
            0.9f));
    }
    const float columnX[2] = {0.25f, 0.75f};
    const int columnTag[2] = {kLeftModesTag, kRightModesTag};
    for (int c = 0; c < 2; ++c) {
        auto menu = std::make_unique<moth::Menu>(std::move(columns[c]));
        menu->alignItemsVerticallyWithPadding(10);
        menu->setPosition(win.width * columnX[c], win.height * 0.5f);
        addChild(std::move(menu), 0, columnTag[c]);
    }
    addBests();

    addChild(returnAndReviewMenu(tap(&TitleHUD::returnTapped), tap(&TitleHUD::reviewTapped)));

    setVisible(false);
}

std::string TitleHUD::bestText(const ArcadeMode& m) {
    if (m.recordCount < 1) return "";
    // The check above makes index 0 valid; a mode's first record is the one its button shows.
    const ArcadeRecord& r = m.records[0];
    const double best = GameSettings::sharedSettings()->getRecord(r);
    // Nothing played yet, or a damaged store's negative value: no record to show.
    if (best == r.firstValue || best < 0) return "";
    switch (r.stat) {
    case RecordStat::Time:
        return Texts::format(Txt::BestValue, PlayHUD::clockText(best));
    case RecordStat::Depth:
        return Texts::format(Txt::BestValue, std::to_string(metresOf(static_cast<int>(best))) +
                                                 Texts::get(Txt::Metres));
    default:
        return Texts::format(Txt::BestValue, std::to_string(static_cast<int>(best)));
    }
}

// Runs once, from the constructor, so the pills keep the values read when the layer was built.
void TitleHUD::addBests() {
    // Each mode's best on a small pill over its button's lower right corner: the buttons
    // keep their places and nothing new takes a touch.
    for (const ArcadeMode& m : kArcadeModes) {
        const std::string text = bestText(m);
        if (text.empty()) continue;
        Node* column = getChildByTag(m.column == 0 ? kLeftModesTag : kRightModesTag);
        moth::Node* button = nullptr;
        // A missing column gives an empty list, so the mode is skipped. A button is recognised by
        // its normal frame, the table's name plus "_OFF", so both must keep that form.
        for (moth::Node* item : column ? column->children() : std::vector<moth::Node*>{})
            if (auto* b = dynamic_cast<moth::MenuItem*>(item);
                b && b->normalName() == std::string(m.button) + "_OFF")
                button = b;
        if (!button) continue;
        // The button's position is relative to its menu, but the pill is a child of this layer, so
        // the point is converted first. Using it directly relies on this layer sitting unscaled at
        // the origin.
        moth::Vec2 at = column->convertToWorldSpace(button->position());
        at = moth::Vec2(at.x + kBestOffset.x, at.y + kBestOffset.y);
        auto pill = moth::Sprite::createWithFrame("run_pill");
        pill->setPosition(at);
        pill->setScale(kBestPillScale);
        // Pills at 1 lie over the menus at 0, and their labels at 2 over the pills. They share one
        // tag, so the tag alone does not tell the modes apart.
        addChild(std::move(pill), 1, kBestTag);
        auto label = moth::BitmapLabel::create(text, "score.fnt");
        label->setPosition(at);
        fitLabelWidth(label.get(), kBestTextWidth, 0.24f);
        addChild(std::move(label), 2, kBestTag);
    }
}

TitleHUD::~TitleHUD() {
    if (shared_ == this) shared_ = nullptr;
}

void TitleHUD::arcadeModeTapped(moth::MenuItem*, int mode) {
    SoundController::selectTapped();
    openArcadeGame(mode);
}

void TitleHUD::openArcadeGame(int mode) {
    moth::engine().director().replaceSceneWithFade(GameLayer::scene(mode), 1.0f);
}

// Undoes TitleLayer::arcadeTapped. This layer stays in the scene, so the next arcade tap shows the
// same one again.
void TitleHUD::returnTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    setVisible(false);
    if (TitleLayer* title = TitleLayer::sharedScene()) title->setVisible(true);
    AdController::showInter();
}

void TitleHUD::reviewTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showReview();
}
