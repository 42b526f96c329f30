// The options board and its rows.
#include "menus/OptionsLayer.h"

#include "engine/core/Engine.h"
#include "engine/scene/ColorLayer.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/SoundSettings.h"

namespace {

// Builds a modal settings board from a table of rows, each a set of functions that read a setting,
// step it and may hide it. The constructor keeps the rows that apply and gives each a value label
// at the same index. A press steps the setting and then reads it back into that label. The button
// and the keys close the board by one path, which detaches it before telling the opener.
constexpr const char* kFont = "score.fnt";
constexpr float kTitleScale = 0.55f;
constexpr float kCaptionScale = 0.33f;
constexpr float kValueScale = 0.33f;
constexpr float kControlScale = 0.22f;
constexpr float kControlWidth = 296.f; // a line wider than this is scaled down to it
constexpr float kValueWidth = 120.f, kValueHeight = 34.f;
constexpr moth::Color4B kDim{0, 0, 0, 220};
constexpr moth::Color4B kValueBox{40, 60, 110, 255};
constexpr int kBoardZ = 100; // over everything the screen beneath draws

std::unique_ptr<moth::BitmapLabel> label(const std::string& text, float scale, moth::Vec2 at) {
    auto l = moth::BitmapLabel::create(text, kFont);
    l->setScale(scale);
    l->setPosition(at);
    return l;
}

// High is the default case, so a level outside the named ones also reads as High.
const char* levelText(SoundLevel level) {
    switch (level) {
    case SoundLevel::Off:
        return Texts::get(Txt::Off);
    case SoundLevel::Low:
        return Texts::get(Txt::Low);
    case SoundLevel::Medium:
        return Texts::get(Txt::Medium);
    default:
        return Texts::get(Txt::High);
    }
}

} // namespace

std::vector<OptionsLayer::Row> OptionsLayer::rows() {
    // Makes a sound row from plain functions. The last one runs after the new level is stored
    // because it takes no argument: the music row's must find the level already changed.
    auto levelRow = [](const char* caption, SoundLevel (*get)(), void (*set)(SoundLevel),
                       void (*after)()) {
        return Row{caption,
                   [get] { return std::string(levelText(get())); },
                   [get, set, after] {
                       set(SoundSettings::next(get()));
                       after();
                   },
                   {}};
    };
    return {
        levelRow(Texts::get(Txt::Music), &SoundSettings::musicLevel, &SoundSettings::setMusicLevel,
                 [] { SoundController::applyMusicLevel(); }),
        levelRow(Texts::get(Txt::Effects), &SoundSettings::effectsLevel,
                 &SoundSettings::setEffectsLevel, [] {}),
        {Texts::get(Txt::Fullscreen),
         [] {
             // The state is asked of the window each time, not remembered here, so the label
             // follows the window itself. Without a window it reads as off.
             moth::HostWindow* w = moth::engine().window();
             return std::string(Texts::get(w && w->isFullscreen() ? Txt::On : Txt::Off));
         },
         [] {
             if (moth::HostWindow* w = moth::engine().window())
                 w->setFullscreen(!w->isFullscreen());
         },
         [] { return moth::engine().window() != nullptr; }},
        {Texts::get(Txt::Language),
         [] { return std::string(Texts::get(Txt::LanguageName)); },
         [] {
             Language::set(Language::current() == Lang::English ? Lang::Japanese : Lang::English);
             // Over the title, the title and this board come again in the new language;
             // elsewhere the next screen speaks it.
             if (TitleLayer::sharedScene() != nullptr) {
                 moth::engine().director().replaceScene(TitleLayer::scene());
                 // The shared title is asked for again after the new scene is built, so the board
                 // opens over the new title and not the one being replaced.
                 OptionsLayer::open(TitleLayer::sharedScene());
             }
         },
         {}},
    };
}

std::vector<std::string> OptionsLayer::controls() {
    std::vector<std::string> lines = {
        Texts::get(Txt::KeysDig),
        Texts::get(Txt::KeysChoose),
        Texts::get(Txt::KeysPause),
        Texts::get(Txt::KeysPages),
    };
    // The line on the window key appears only where there is a window, which makes four or five
    // lines.
    if (moth::engine().window()) lines.push_back(Texts::get(Txt::KeysWindow));
    return lines;
}

// The screen owns the board, so the pointer returned is good only until the board is closed or the
// screen goes.
OptionsLayer* OptionsLayer::open(moth::Node* screen, std::function<void()> closed) {
    return screen->addChild(std::make_unique<OptionsLayer>(std::move(closed)), kBoardZ);
}

OptionsLayer::OptionsLayer(std::function<void()> closed) : closed_(std::move(closed)) {
    const moth::Size win = moth::engine().director().winSize();
    setModal(true); // nothing of the screen beneath can be pressed while it shows
    addChild(std::make_unique<moth::ColorLayer>(kDim), -1);
    addChild(label(Texts::get(Txt::Options), kTitleScale, {win.width / 2, win.height - 50}));

    // An unset test must be checked before it is called, since calling an empty function throws.
    // Dropped rows leave no gap: without a window, the language row moves from index 3 to 2.
    for (Row& row : rows())
        if (!row.shown || row.shown()) rows_.push_back(std::move(row));

    auto menu = std::make_unique<moth::Menu>();
    menu->setPosition(0, 0);
    // At a height of 480 with four rows, the rows sit at 370, 326, 282 and 238, and y leaves the
    // loop at 194.
    float y = win.height - 110;
    for (std::size_t i = 0; i < rows_.size(); ++i, y -= kRowHeight) {
        auto caption = label(rows_[i].caption, kCaptionScale, {24, y});
        // Anchored at its left edge, so captions of different lengths line up at x 24.
        caption->setAnchorPoint({0.f, 0.5f});
        addChild(std::move(caption));
        // The button keeps its index into the kept rows, so those must not be reordered once it is
        // made.
        auto item = std::make_unique<moth::MenuItem>([this, i](moth::MenuItem*) { rowTapped(i); });
        item->setContentSize({kValueWidth, kValueHeight});
        item->setAnchorPoint({0.5f, 0.5f});
        // Puts the box's right edge 24 points from the screen's: at a width of 320 its centre is
        // 236 and it spans 176 to 296.
        item->setPosition(win.width - 24 - kValueWidth / 2, y);
        item->addChild(
            std::make_unique<moth::ColorLayer>(kValueBox, moth::Size{kValueWidth, kValueHeight}));
        values_.push_back(item->addChild(
            label(rows_[i].value(), kValueScale, {kValueWidth / 2, kValueHeight / 2})));
        menu->addItem(std::move(item), 0, kRowTag + int(i));
    }
    // Continuing the example, y drops to 184 and the first line of controls sits at 162; a fifth
    // would sit at 74, above the back button's centre at 50.
    y -= 10;
    for (const std::string& line : controls()) {
        y -= 22;
        fitLabelWidth(addChild(label(line, kControlScale, {win.width / 2, y})), kControlWidth,
                      kControlScale);
    }
    auto back = menuButton(
        "btnBack", [this](moth::MenuItem* s) { backTapped(s); }, 0.8f);
    back->setPosition(win.width / 2, 50);
    menu->addItem(std::move(back));
    addChild(std::move(menu), 1);
}

void OptionsLayer::rowTapped(std::size_t row) {
    // The bounds check covers direct calls with an index that has no row.
    if (closing_ || row >= rows_.size()) return;
    rows_[row].step();
    values_[row]->setString(rows_[row].value());
    // The cue after the change, so a new effects level is heard at once.
    SoundController::selectTapped();
}

void OptionsLayer::backTapped(moth::MenuItem*) {
    if (closing_) return;
    closing_ = true;
    SoundController::selectTapped();
    // The callback is moved to a local first, because removing the board from its owner can
    // destroy it together with its members. Nothing after the removal may touch the board.
    std::function<void()> closed = std::move(closed_);
    removeFromParent();
    if (closed) closed();
}

bool OptionsLayer::onAction(moth::InputAction action) {
    if (action != moth::InputAction::Back && action != moth::InputAction::Pause) return false;
    // The handler ignores its sender, so null will do for a key.
    backTapped(nullptr);
    return true;
}
