// The title screen's menu and the scene that holds it with the arcade and word-find mode selects.
#include "menus/TitleLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/resources/Store.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "menus/FindModeHUD.h"
#include "menus/HelpLayer.h"
#include "menus/MenuButton.h"
#include "menus/OptionsLayer.h"
#include "menus/StageLayer.h"
#include "menus/TitleHUD.h"
#include "shell/AdController.h"
#include "shell/Language.h"
#include "shell/ScreenFit.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "state/GameSettings.h"

namespace {
// Builds the title scene and answers its buttons. scene() puts the title layer and the two mode
// selects in one scene; the arcade and mini-game taps hide the title and show one of them, while
// the story, help and language taps replace the whole scene. The constructor starts the ads and
// music, lays out the menus and ends with a trial save that may add a notice. The lettering waits
// until the entry transition is over. sharedScene_ is how TitleHUD finds the title to show it
// again.
constexpr const char* kTitleMusic = "bgm_title.mp3";
constexpr float kLeaveFade = 1.0f;
constexpr float kNoticeScale = 0.4f;
constexpr float kNoticeY = 12.f;
constexpr float kSettingsRowScale = 0.6f;
constexpr float kSettingsRowY = 42.f;
} // namespace

std::unique_ptr<moth::Scene> TitleLayer::scene() {
    auto scene = std::make_unique<moth::Scene>();
    // Its buttons work from the frame it shows: the first touch on it counts.
    scene->setTouchesWhileFadingIn(true);
    scene->addChild(std::make_unique<TitleLayer>(), 0);
    scene->addChild(std::make_unique<TitleHUD>(), 0); // added later: drawn above
    scene->addChild(std::make_unique<FindModeHUD>(), 0);
    return scene;
}

TitleHUD* TitleLayer::sharedHUD() {
    return TitleHUD::shared();
}

TitleLayer::TitleLayer() {
    sharedScene_ = this;
    setKeypadEnabled(true);
    AdController::stopAds();
    AdController::showBannerBtm();
    AdController::showIcon();

    // The first read of the switch also creates the settings (and the first-start records).
    const bool soundOn = GameSettings::sharedSettings()->getSound();
    // With the sound off no music is started here; soundTapped starts it when the switch is turned
    // on.
    if (soundOn) SoundController::continueMusic(kTitleMusic);

    const moth::Size win = moth::engine().director().winSize();
    // The picture at -2 leaves -1 free for the lettering, which so lies over the picture and under
    // the menus at 0.
    TitleLayer::addBackground(*this, -2);

    // Turns a member handler into a callback bound to this layer, so each button below needs to
    // name just its method.
    auto tap = [this](void (TitleLayer::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    auto story = moth::Menu::create(menuButton("btnPuzzle", tap(&TitleLayer::startTapped), 0.9f),
                                    menuButton("btnArcade", tap(&TitleLayer::arcadeTapped), 0.9f));
    story->alignItemsVerticallyWithPadding(20);
    story->setPosition(win.width * 0.25f, 133);
    addChild(std::move(story));

    auto other =
        moth::Menu::create(menuButton("btnMyApps", tap(&TitleLayer::myAppsTapped), 0.9f),
                           menuButton("btnMinigame", tap(&TitleLayer::miniGameTapped), 0.9f));
    other->alignItemsVerticallyWithPadding(10);
    other->setPosition(win.width * 0.75f, 133);
    addChild(std::move(other));

    auto helpLine = moth::Menu::create(menuButton("btnHelp", tap(&TitleLayer::helpTapped)),
                                       menuButton("btnLine", tap(&TitleLayer::lineTapped)));
    helpLine->alignItemsHorizontallyWithPadding(20);
    helpLine->setPosition(win.width * 0.22f, win.height * 0.38f);
    helpLine->setAnchorPoint({0.f, 0.5f});
    helpLine->setScale(0.7f);
    // The small row of help, sharing and sound follows the four main choices for the focus.
    for (moth::MenuItem* item : helpLine->items()) item->setFocusLast(true);
    addChild(std::move(helpLine));

    std::vector<std::unique_ptr<moth::MenuItem>> states;
    // The order gives the index its meaning, 0 for off and 1 for on, which soundTapped reads back.
    // The two states carry no callback of their own; the toggle's callback does the work.
    states.push_back(moth::MenuItemSprite::create("btnSound_OFF", "btnSound_OFF", {}));
    states.push_back(moth::MenuItemSprite::create("btnSound_ON", "btnSound_ON", {}));
    auto toggle =
        std::make_unique<moth::MenuItemToggle>(std::move(states), tap(&TitleLayer::soundTapped));
    toggle->setSelectedIndex(soundOn ? 1 : 0);

    auto share = moth::Menu::create(menuButton("btnFacebook", tap(&TitleLayer::facebookTapped)),
                                    menuButton("btnTwitter", tap(&TitleLayer::twitterTapped)),
                                    std::move(toggle));
    share->alignItemsHorizontallyWithPadding(20);
    share->setPosition(win.width * 0.45f, win.height * 0.38f);
    share->setAnchorPoint({1.f, 0.5f});
    share->setScale(0.7f);
    for (moth::MenuItem* item : share->items()) item->setFocusLast(true);
    addChild(std::move(share));

    // The language switch, small in the top right corner: it names the other language.
    auto language =
        moth::Menu::create(menuButton("btnLanguage", tap(&TitleLayer::languageTapped), 0.6f));
    language->alignItemsHorizontallyWithPadding(0);
    language->setPosition(win.width - 40, win.height - 22);
    for (moth::MenuItem* item : language->items()) item->setFocusLast(true);
    addChild(std::move(language), 0, kLanguageTag);
    // Options, and Quit where there is a window to close, side by side under the choices.
    auto settingsRow = moth::Menu::create(
        menuButton("btnOptions", tap(&TitleLayer::optionsTapped), kSettingsRowScale));
    // Quit is added before the row is aligned, so the spacing and centring count one button or two
    // as the case may be.
    if (moth::engine().window())
        settingsRow->addItem(
            menuButton("btnQuit", tap(&TitleLayer::quitTapped), kSettingsRowScale));
    settingsRow->alignItemsHorizontallyWithPadding(16);
    settingsRow->setPosition(win.width / 2, kSettingsRowY);
    addChild(std::move(settingsRow));

    addSaveNotice();
}

void TitleLayer::optionsTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    OptionsLayer::open(this);
}

void TitleLayer::quitTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    // Asks for the window again rather than relying on the button having been left out.
    if (moth::HostWindow* window = moth::engine().window()) window->quit();
}

// On a screen 568 points high, with a base height of 480, the picture is centred at 240 and the
// sky starts at 479 with a height of 89, ending at 568. On a screen of the base height or less the
// picture is centred on the screen and no sky is added.
void TitleLayer::addBackground(moth::Node& parent, int z) {
    const moth::Size win = moth::engine().director().winSize();
    auto back = moth::Sprite::createWithFrame("title");
    // Drawn for 480 points: on a taller screen its ground stays at the bottom and its sky goes
    // on above it, in the colour of the picture's top row.
    const float drawn = ScreenFit::kBaseHeight;
    const bool taller = win.height > drawn;
    back->setPosition(win.width / 2, taller ? drawn / 2 : win.height / 2);
    if (taller) {
        constexpr moth::Color4B kSky{126, 200, 227, 255};
        // The extra point makes the sky overlap the picture's top row, so no gap shows at the
        // join. The sky is added before the picture at the same z, so the picture covers the
        // overlap.
        auto sky =
            std::make_unique<moth::ColorLayer>(kSky, moth::Size(win.width, win.height - drawn + 1));
        sky->setPosition(0, drawn - 1);
        parent.addChild(std::move(sky), z);
    }
    parent.addChild(std::move(back), z);
}

void TitleLayer::addSaveNotice() {
    // Saving again what is saved already tells whether anything can be saved at all.
    moth::Store& store = moth::engine().store();
    // A successful write ends here, so the notice exists just for a failed one.
    if (store.flush()) return;
    const std::string& error = store.lastWriteError();
    // The last part of the reason ("Permission denied"), not a path the screen cannot hold.
    const std::size_t colon = error.rfind(": ");
    // Skips the colon and the space: in "x: y: z" the last separator is at 4, and the text from 6
    // on is "z". An error without a separator is shown whole.
    const std::string reason = colon == std::string::npos ? error : error.substr(colon + 2);
    auto notice = moth::BitmapLabel::create(Texts::format(Txt::SaveNotice, reason), "score.fnt");
    const moth::Size win = moth::engine().director().winSize();
    const float width = notice->contentSize().width;
    // Shrinks a long notice to leave 8 points free on both sides. On a screen 320 wide, a notice
    // 1000 wide gets 304 / 1000 = 0.304, while one of 760 or less keeps 0.4. A width of 0 would
    // otherwise be divided by.
    notice->setScale(width > 0.f ? std::min(kNoticeScale, (win.width - 16.f) / width)
                                 : kNoticeScale);
    notice->setPosition(win.width / 2, kNoticeY);
    addChild(std::move(notice), 5, kSaveNoticeTag);
}

// A language switch builds the new title while the old one still exists, so sharedScene_ may
// already point to the new layer. Clearing it without the check would lose that layer.
TitleLayer::~TitleLayer() {
    if (sharedScene_ == this) sharedScene_ = nullptr;
}

void TitleLayer::onEnterTransitionDidFinish() {
    moth::Layer::onEnterTransitionDidFinish();
    // The lettering is added once per layer, even if the layer enters a scene again.
    if (titleString_ != nullptr) return;
    const moth::Size win = moth::engine().director().winSize();
    auto lettering = moth::Sprite::createWithFrame("title_string");
    lettering->setPosition(win.width * 0.5f, win.height * 0.7f);
    lettering->setScale(0.f);
    titleString_ = addChild(std::move(lettering), -1, kTitleStringTag);
    // The lettering grows from nothing to full size in half a second, and the callback then starts
    // the endless pulse on the same sprite. Starting the pulse together with the growth would have
    // two actions setting one scale.
    titleString_->runAction(moth::Sequence::create(
        moth::ScaleTo::create(0.5f, 1.0f), moth::CallFunc::create([](moth::Node* target) {
            // 1.0204082 is 1 / 0.98, so the size swings by the same factor either way. One full
            // swing takes a second.
            target->runAction(moth::RepeatForever::create(moth::Sequence::create(
                moth::ScaleTo::create(0.5f, 0.98f), moth::ScaleTo::create(0.5f, 1.0204082f))));
        })));
}

void TitleLayer::startTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    moth::engine().director().replaceSceneWithFade(StageLayer::createScene(), kLeaveFade);
}

// Both layers belong to the same scene, so the change is a swap of visibility without a fade.
// TitleHUD::returnTapped swaps them back.
void TitleLayer::arcadeTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    setVisible(false);
    if (TitleHUD* hud = sharedHUD()) hud->setVisible(true);
}

void TitleLayer::miniGameTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    setVisible(false);
    if (FindModeHUD* select = FindModeHUD::shared()) select->show();
}

void TitleLayer::helpTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    moth::engine().director().replaceSceneWithFade(HelpLayer::scene(), kLeaveFade);
}

void TitleLayer::myAppsTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showMyApps();
}

void TitleLayer::twitterTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showTwitter("");
}

void TitleLayer::facebookTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showFacebook("");
}

void TitleLayer::lineTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showLine();
}

void TitleLayer::languageTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    // The language must change before scene() runs, because the constructors of the new layers
    // build their texts and buttons at once. A current language other than English leads to
    // English.
    Language::set(Language::current() == Lang::English ? Lang::Japanese : Lang::English);
    // The title again, in the other language.
    moth::engine().director().replaceScene(TitleLayer::scene());
}

void TitleLayer::soundTapped(moth::MenuItem* sender) {
    // A sender that is not a toggle has no state to read, so nothing changes.
    auto* toggle = dynamic_cast<moth::MenuItemToggle*>(sender);
    if (toggle == nullptr) return;
    GameSettings* settings = GameSettings::sharedSettings();
    // The index is taken as the state just chosen. Turning on stores the setting before the music
    // and the tap sound; turning off stops the music before the setting changes. The sound calls
    // here are thus made while the setting is on.
    if (toggle->selectedIndex() == 1) {
        settings->setSound(true);
        SoundController::playMusic(kTitleMusic);
        SoundController::selectTapped();
    } else {
        SoundController::stopMusic();
        settings->setSound(false);
    }
}
