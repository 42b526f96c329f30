// The help pages and their prompt.
#include "menus/HelpLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "menus/TitleLayer.h"
#include "shell/AdController.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"

// Shows the help as full-picture buttons piled on one another, then fades to the title scene. A
// tap goes through the handler of its page and a key through onAction, but both end in showPage or
// leave. The index of the top page tells the keys where they are, and a flag set once on leaving
// stops a second exit.
std::unique_ptr<moth::Scene> HelpLayer::scene() {
    auto scene = std::make_unique<moth::Scene>();
    scene->addChild(std::make_unique<HelpLayer>(), 0);
    return scene;
}

// Picks the picture set by height, both limits inclusive: 480 gives help00.png, 500 gives
// help00_w.png and 720 gives help00_t.png for page 0.
const char* HelpLayer::pageFile(int page, float designHeight) {
    static const char* const kPlain[kPageCount] = {"help00.png", "help01.png", "help02.png",
                                                   "help03.png", "help04.png"};
    // The second twin's name differs from the others' pattern; it is the file as shipped.
    static const char* const kTall[kPageCount] = {"help00_w.png", "help_01w.png", "help02_w.png",
                                                  "help03_w.png", "help04_w.png"};
    // Drawn for 720 points: shown centred, any height above 568 sees its middle.
    static const char* const kTallest[kPageCount] = {"help00_t.png", "help01_t.png", "help02_t.png",
                                                     "help03_t.png", "help04_t.png"};
    // A page outside the tables shows the first page instead of reading past their ends.
    if (page < 0 || page >= kPageCount) page = 0;
    if (designHeight <= 480.f) return kPlain[page];
    return designHeight <= 568.f ? kTall[page] : kTallest[page];
}

// The first page goes in through addPage, not showPage, so opening the help plays no tap sound.
HelpLayer::HelpLayer() {
    AdController::stopAds();
    addPrompt();
    addPage(0);
    addKeysLine();
}

void HelpLayer::addKeysLine() {
    // The pictures speak of taps; a player on keys is told the keys under them.
    if (!moth::engine().director().keysInUse()) return;
    const moth::Size win = moth::engine().director().winSize();
    auto line = moth::BitmapLabel::create(Texts::get(Txt::HelpKeys), "score.fnt");
    line->setPosition(win.width / 2, 22);
    fitLabelWidth(line.get(), win.width - 24, 0.24f);
    addChild(std::move(line), 2, kKeysTag);
}

// The wording is settled when the label is made, so a prompt built after the player has turned to
// keys names the key by itself.
void HelpLayer::addPrompt() {
    const moth::Size win = moth::engine().director().winSize();
    const bool keys = moth::engine().director().keysInUse();
    auto prompt =
        moth::BitmapLabel::create(Texts::get(keys ? Txt::PressEnter : Txt::Touch), "score.fnt");
    prompt->setPosition(win.width / 2, win.height / 2);
    prompt->setScale(0.7f);
    prompt->runAction(moth::RepeatForever::create(moth::Blink::create(1.0f, 1)));
    addChild(std::move(prompt), 1, kPromptTag);
}

void HelpLayer::addPage(int page) {
    using Handler = void (HelpLayer::*)(moth::MenuItem*);
    // Indexed by the page being tapped: entry 0 shows page 1 and entry 4 leaves. A new page needs
    // its entry here as well as its pictures.
    static constexpr Handler kNext[kPageCount] = {&HelpLayer::help1Tapped, &HelpLayer::help2Tapped,
                                                  &HelpLayer::help3Tapped, &HelpLayer::help4Tapped,
                                                  &HelpLayer::helpFinTapped};
    const moth::Size win = moth::engine().director().winSize();
    const std::string file = Util::imageName(pageFile(page, win.height));
    // Unlike the picture lookup, this index has no fallback, so the page must be 0 to 4.
    const Handler next = kNext[page];
    page_ = page;
    // The same picture serves both states, so a page looks no different while pressed.
    auto item = moth::MenuItemImage::create(
        file, file, [this, next](moth::MenuItem* sender) { (this->*next)(sender); });
    auto menu = moth::Menu::create(std::move(item));
    menu->setPosition(win.width / 2, win.height / 2);
    addChild(std::move(menu), 0);
}

void HelpLayer::showPage(int page) {
    SoundController::selectTapped();
    // The old prompt goes first, so that one label at most carries the tag that onAction looks up.
    removeChildByTag(kPromptTag);
    addPrompt();
    addPage(page);
}

void HelpLayer::help1Tapped(moth::MenuItem*) {
    showPage(1);
}
void HelpLayer::help2Tapped(moth::MenuItem*) {
    showPage(2);
}
void HelpLayer::help3Tapped(moth::MenuItem*) {
    showPage(3);
}
void HelpLayer::help4Tapped(moth::MenuItem*) {
    showPage(4);
}

void HelpLayer::helpFinTapped(moth::MenuItem*) {
    leave();
}

void HelpLayer::leave() {
    // A second tap or key during the half-second fade would otherwise start another change of
    // scene.
    if (leaving_) return;
    leaving_ = true;
    SoundController::selectTapped();
    removeChildByTag(kPromptTag);
    moth::engine().director().replaceSceneWithFade(TitleLayer::scene(), 0.5f);
}

bool HelpLayer::onAction(moth::InputAction action) {
    using A = moth::InputAction;
    // During the fade each action counts as handled and does nothing.
    if (leaving_) return true;
    // A key now: the prompt names the key from here on.
    if (auto* prompt = dynamic_cast<moth::BitmapLabel*>(getChildByTag(kPromptTag)))
        prompt->setString(Texts::get(Txt::PressEnter));
    switch (action) {
    case A::Confirm:
    case A::Right:
        // From page 3, 3 + 1 is below 5 and page 4 shows; from page 4 the same key leaves.
        if (page_ + 1 < kPageCount)
            showPage(page_ + 1);
        else
            leave();
        return true;
    case A::Back:
    case A::Pause:
        leave();
        return true;
    default:
        // Other actions are left unhandled, though they have already changed the prompt.
        return false;
    }
}
