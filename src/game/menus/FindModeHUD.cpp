// The word-find mode select over the title menu.
#include "menus/FindModeHUD.h"

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "findgame/FindGameLayer.h"
#include "findgame/FindGameModes.h"
#include "findgame/FindGameSettings.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "shell/AdController.h"
#include "shell/ScreenFit.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"

namespace {

constexpr const char* kFont = "score.fnt";
constexpr float kLeaveFade = 1.0f;
constexpr float kButtonScale = 0.9f;
constexpr float kFirstScale = 1.1f; // the game players know comes first and largest
constexpr float kBestScale = 0.3f;
constexpr float kBestDrop = 36; // from a button's centre down to its best
constexpr float kHeadingY = 420;
constexpr float kHeadingScale = 0.5f;

// Where the choices of a page sit, in the order of their rows: two columns from the top down,
// the modes page's first choice alone above them, larger. A page of more rows runs lower.
struct Place {
    float x, y, scale;
};
constexpr float kModesTop = 355, kModesFirstRow = 262, kModesRowStep = 84;
constexpr float kCategoriesTop = 350, kCategoriesRowStep = 85;

Place modePlace(std::size_t i) {
    if (i == 0) return {0.5f, kModesTop, kFirstScale};
    const std::size_t k = i - 1;
    return {k % 2 ? 0.75f : 0.25f, kModesFirstRow - kModesRowStep * float(k / 2), kButtonScale};
}

Place categoryPlace(std::size_t i) {
    return {i % 2 ? 0.75f : 0.25f, kCategoriesTop - kCategoriesRowStep * float(i / 2),
            kButtonScale};
}

} // namespace

FindModeHUD::FindModeHUD() {
    shared_ = this;
    const moth::Size win = moth::engine().director().winSize();
    TitleLayer::addBackground(*this, -2); // covers the title menu while shown

    auto tap = [this](void (FindModeHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };
    auto choose = [this](const FindGameChoice& row) {
        return [this, &row](moth::MenuItem*) { choiceTapped(row); };
    };

    // The modes page: every mode row, then the way to the categories.
    const auto modeRows = FindGameModes::modes();
    const auto categoryRows = FindGameModes::categories();
    auto modes = std::make_unique<moth::Menu>();
    modes->setPosition(0, 0);
    for (std::size_t i = 0; i <= modeRows.size(); ++i) {
        Place p = modePlace(i);
        p.y = ScreenFit::middle(p.y); // the choices stay together in the middle
        const bool last = i == modeRows.size();
        auto item =
            last ? menuButton("findbtnCategory", tap(&FindModeHUD::categoriesTapped), p.scale)
                 : menuButton(modeRows[i].button, choose(modeRows[i]), p.scale);
        item->setPosition(win.width * p.x, p.y);
        modes->addItem(std::move(item));
        if (!last)
            addBest(modeRows[i], win.width * p.x, p.y - kBestDrop * p.scale / kButtonScale, 0);
    }
    modes_ = addChild(std::move(modes), 0, kModesTag);

    auto categories = std::make_unique<moth::Menu>();
    categories->setPosition(0, 0);
    for (std::size_t i = 0; i < categoryRows.size(); ++i) {
        Place p = categoryPlace(i);
        p.y = ScreenFit::middle(p.y);
        auto item = menuButton(categoryRows[i].button, choose(categoryRows[i]), p.scale);
        item->setPosition(win.width * p.x, p.y);
        categories->addItem(std::move(item));
        addBest(categoryRows[i], win.width * p.x, p.y - kBestDrop, 1);
    }
    categories_ = addChild(std::move(categories), 0, kCategoriesTag);

    const struct {
        const char* text;
        int tag, page;
    } headings[] = {{Texts::get(Txt::WordFindHeading), kModesHeadingTag, 0},
                    {Texts::get(Txt::CategoriesHeading), kCategoriesHeadingTag, 1}};
    for (const auto& h : headings) {
        auto label = moth::BitmapLabel::create(h.text, kFont);
        label->setPosition(win.width / 2, ScreenFit::middle(kHeadingY));
        label->setScale(kHeadingScale);
        pageLabels_[h.page].push_back(addChild(std::move(label), 0, h.tag));
    }

    // The same way back as the arcade select's, with the review button beside it.
    addChild(returnAndReviewMenu(tap(&FindModeHUD::returnTapped), tap(&FindModeHUD::reviewTapped)));

    showPage(false);
    setVisible(false);
}

FindModeHUD::~FindModeHUD() {
    if (shared_ == this) shared_ = nullptr;
}

void FindModeHUD::addBest(const FindGameChoice& row, float x, float y, int page) {
    auto label = moth::BitmapLabel::create("", kFont);
    label->setPosition(x, y);
    label->setScale(kBestScale);
    moth::BitmapLabel* added = addChild(std::move(label), 1);
    bests_.push_back({&row, added});
    pageLabels_[page].push_back(added);
}

void FindModeHUD::refreshBests() {
    const FindGameSettings* s = FindGameSettings::sharedSettings();
    for (const Best& b : bests_)
        b.label->setString(
            Texts::format(Txt::BestValue, FindGameModes::bestText(*b.row, s->getRecord(*b.row))));
}

void FindModeHUD::showPage(bool categories) {
    showingCategories_ = categories;
    modes_->setVisible(!categories);
    categories_->setVisible(categories);
    for (int page = 0; page < 2; ++page)
        for (moth::BitmapLabel* label : pageLabels_[page])
            label->setVisible((page == 1) == categories);
}

void FindModeHUD::show() {
    refreshBests();
    showPage(false);
    setVisible(true);
}

moth::BitmapLabel* FindModeHUD::bestLabel(const char* button) const {
    for (const Best& b : bests_)
        if (std::strcmp(b.row->button, button) == 0) return b.label;
    return nullptr;
}

void FindModeHUD::choiceTapped(const FindGameChoice& choice) {
    SoundController::selectTapped();
    // A game starts from fresh settings, with the four values that make its mode.
    FindGameSettings::end();
    FindGameSettings* s = FindGameSettings::sharedSettings();
    s->setMode(choice.mode);
    s->setMaxQuestions(choice.maxQuestions);
    s->setCategoryMode(choice.categoryMode);
    s->setCategoryNumber(choice.categoryNumber);
    moth::engine().director().replaceSceneWithFade(FindGameLayer::scene(), kLeaveFade);
}

void FindModeHUD::categoriesTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    showPage(true);
}

void FindModeHUD::returnTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    // From the categories back to the modes; from the modes back to the title menu.
    if (showingCategories_) {
        showPage(false);
        return;
    }
    setVisible(false);
    if (TitleLayer* title = TitleLayer::sharedScene()) title->setVisible(true);
    AdController::showInter();
}

void FindModeHUD::reviewTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showReview();
}
