// The word-find HUD: read-outs, the pause dialogs, the mode 4 announcement and the result boards
// with their records and coin reward.
#include "findgame/FindGameHUD.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "findgame/FindBoard.h"
#include "findgame/FindGameModes.h"
#include "findgame/FindGameSettings.h"
#include "findgame/FindGameSound.h"
#include "menus/TitleLayer.h"
#include "shell/AdController.h"
#include "shell/ScreenFit.h"
#include "shell/Texts.h"
#include "shell/Util.h"

namespace {

constexpr const char* kScoreFont = "score.fnt";
constexpr const char* kGoldFont = "gold.fnt";
// The stopwatch face is about 69 points wide at its scale; the time keeps a margin inside.
constexpr float kWatchTextWidth = 58.f;
// The largest scale of the time on the watch. fitLabelWidth is given it together with
// kWatchTextWidth after each change of text, so a longer time has to fit the same face.
constexpr float kWatchTextScale = 0.37f;
constexpr const char* kSelect = "findse_select.mp3";
// Text on the light stopwatch and the result cards' paper: dark ink reads there.
constexpr moth::Color3B kInk{59, 36, 22};
constexpr float kHintPenaltyDrop = 104.f; // from the top: between the watch and the question
constexpr float kLeaveFade = 0.5f;

// Coin icons 0 .. 9 stand in two rows of five, as fractions of the screen. Both result
// boards use the same rows and put their buttons under them, so no coin covers a value or a
// button.
constexpr float kCoinColumns[5] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
// Heights as shares of the board's height, passed through onBoard. Row 0 is the upper one and
// fills first.
constexpr float kCoinRows[2] = {0.36f, 0.26f};
// Two rows of five. stampSpriteAnimationDone stops at this number, which keeps its index into
// kCoinRows at 0 or 1.
constexpr int kMostCoinIcons = 10;
constexpr float kResultButtonsY = 0.16f;
// The "New" badge sits on the card's paper, clear of its frame, through its hop.
constexpr float kNewBadgeX = 0.17f;

FindGameSettings* settings() {
    return FindGameSettings::sharedSettings();
}

moth::Size win() {
    return moth::engine().director().winSize();
}

// Minutes are not folded into hours: 125 gives "02:05" and 6000 gives "100:00", as %02d sets a
// least width and not a greatest one. Below zero the text would go wrong, so callers keep such
// values out.
std::string clockText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string number(int n) {
    return std::to_string(n);
}

// Builds one menu entry from its resting and pressed frames. The caller receives the ownership and
// hands it on to a Menu.
std::unique_ptr<moth::MenuItemSprite> button(const std::string& off, const std::string& on,
                                             moth::MenuItem::Callback cb, float scale = 1.f) {
    auto item = moth::MenuItemSprite::create(off, on, std::move(cb));
    item->setScale(scale);
    return item;
}

} // namespace

// On Retry the next scene's HUD is registered while this one still exists. The test keeps this
// late destruction from wiping the newer pointer.
FindGameHUD::~FindGameHUD() {
    if (current_ == this) current_ = nullptr;
}

// Builds the read-outs and both dialogs at once, the dialogs hidden, so that opening one later is
// just a change of visibility. The mode is read here and decides texts and frames, so the settings
// must hold it before the HUD is made. The node tree owns what is built; the members are plain
// pointers into it.
FindGameHUD::FindGameHUD() {
    const moth::Size w = win();
    const bool answers = FindGameModes::isAnswerCount(settings()->getMode());
    // Turns a member function into a menu call-back bound to this HUD, so that the handlers can
    // also be called directly, as pauseForReturn does with stopTapped.
    auto tap = [this](void (FindGameHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    auto dialog = moth::Sprite::createWithFrame("findbord_title");
    dialog->setPosition(w.width / 2, w.height / 2);
    dialog->setVisible(false);
    // The size is needed because the Yes and No menu becomes a child of the dialog and is placed
    // in the dialog's own coordinates, not the screen's.
    const moth::Size dialogSize = dialog->contentSize();
    auto yesNo = moth::Menu::create(
        button("findbtnYes_OFF", "findbtnYes_ON", tap(&FindGameHUD::returnYesTapped)),
        button("findbtnNo_OFF", "findbtnNo_ON", tap(&FindGameHUD::returnNoTapped)));
    yesNo->alignItemsHorizontallyWithPadding(20);
    yesNo->setPosition(dialogSize.width * 0.5f, dialogSize.height * 0.44f);
    dialog->addChild(std::move(yesNo));
    quitDialog = addChild(std::move(dialog), 10);

    // The help board is itself one big button: pressing it anywhere closes it through
    // helpDialogTapped.
    auto help =
        moth::Menu::create(button("findhelp00", "findhelp00", tap(&FindGameHUD::helpDialogTapped)));
    help->setPosition(w.width / 2, w.height / 2);
    help->setVisible(false);
    helpDialog = addChild(std::move(help), 10);
    // The board speaks of tapping; a player on keys is told the keys under it.
    auto keys = moth::BitmapLabel::create(Texts::get(Txt::FindHelpKeys), kScoreFont);
    keys->setPosition(w.width / 2, 20);
    fitLabelWidth(keys.get(), w.width - 24, 0.32f);
    keys->setVisible(false);
    addChild(std::move(keys), 11, kHelpKeysTag);

    auto top = moth::Menu::create(
        button("btnHelp_OFF", "btnHelp_ON", tap(&FindGameHUD::helpTapped), 0.8f),
        button("findbtnHome_OFF", "findbtnHome_ON", tap(&FindGameHUD::stopTapped), 0.8f));
    top->alignItemsHorizontallyWithPadding(10);
    top->setPosition(w.width - 60, w.height - 70);
    topMenu = addChild(std::move(top), 1);

    auto hintItem = button("findbtnHint_OFF", "findbtnHint_ON", tap(&FindGameHUD::hintTapped));
    // Narrowed in width only; its height stays as drawn.
    hintItem->setScaleX(0.8f);
    auto hint = moth::Menu::create(std::move(hintItem));
    hint->setPosition(32, w.height - 70);
    hintMenu = addChild(std::move(hint), 1);

    auto watch = moth::Sprite::createWithFrame("watch");
    watch->setPosition(w.width * 0.52f, w.height - 70);
    watch->setScale(0.8f);
    addChild(std::move(watch), -2);
    // Answer-count games run a clock down and the others count up from zero, hence the two
    // starting texts. The first tick of the play layer's timer replaces them.
    timerLabel = addLabel(answers ? "02:00" : "00:00", kScoreFont, w.width * 0.52f, w.height - 70,
                          kWatchTextScale, -1);
    // Dark on the light stopwatch, and never wider than its face.
    timerLabel->setColor(kInk);
    fitLabelWidth(timerLabel, kWatchTextWidth, kWatchTextScale);

    auto counter = moth::Sprite::createWithFrame(answers ? "answers" : "last");
    counter->setPosition(w.width * 0.3f, w.height - 70);
    counter->setScale(0.8f);
    addChild(std::move(counter), -1);
    // The timed modes count down the questions of the game (10 unless set otherwise).
    questionLabel = addLabel(answers ? "0" : number(settings()->getMaxQuestions()), kScoreFont,
                             w.width * 0.3f, w.height - (answers ? 82 : 77), 0.3f, -1);

    countDownLabel = addLabel("", kScoreFont, w.width / 2, w.height / 2, 1.f, -1);
    // Under the stopwatch on the blackboard, not across the watch's rim; a light red reads on
    // the dark board where pure red does not.
    hintPenaltyLabel = addLabel(answers ? "-5s" : "+5s", kScoreFont, w.width * 0.52f,
                                w.height - kHintPenaltyDrop, 0.27f, 1);
    hintPenaltyLabel->setColor({255, 160, 150});
    hintPenaltyLabel->setVisible(false);
}

// Returns a plain pointer for later changes of text or colour. The HUD's node tree keeps the
// ownership, so nobody may delete it.
moth::BitmapLabel* FindGameHUD::addLabel(const std::string& text, const char* font, float x,
                                         float y, float scale, int z) {
    auto label = moth::BitmapLabel::create(text, font);
    label->setPosition(x, y);
    label->setScale(scale);
    return addChild(std::move(label), z);
}

// --- read-outs ---------------------------------------------------------------------------------

void FindGameHUD::setTimerString() {
    // For the games that count up. The label is fitted again because the width of the text changes
    // with its digits.
    timerLabel->setString(clockText(settings()->getTimer()));
    fitLabelWidth(timerLabel, kWatchTextWidth, kWatchTextScale);
}

// For the games that count down. Anything under 1 is cut off here, since clockText would turn -3
// into "00:-3".
void FindGameHUD::setTimerString(int seconds) {
    timerLabel->setString(seconds < 1 ? "00:00" : clockText(seconds));
    fitLabelWidth(timerLabel, kWatchTextWidth, kWatchTextScale);
}

// The play layer calls this with 3, 2, 1 and then 0, a second apart. Zero means the start word,
// which fades away in 0.8 s and leaves the label in the tree, fully transparent.
void FindGameHUD::setCountDownString(int n) {
    if (n != 0) {
        countDownLabel->setString(number(n));
        return;
    }
    countDownLabel->setString(Texts::get(Txt::Start));
    countDownLabel->runAction(moth::FadeOut::create(0.8f));
}

void FindGameHUD::setQuesString(int n) {
    questionLabel->setString(number(n));
}

// A second hint may come before the last fade has ended. The old fade is stopped first, or two
// would work on the same label, and the opacity is put back because a finished fade leaves it at
// 0.
void FindGameHUD::showHintLabel() {
    hintPenaltyLabel->stopAllActions();
    hintPenaltyLabel->setOpacity(255);
    hintPenaltyLabel->setVisible(true);
    hintPenaltyLabel->runAction(moth::FadeOut::create(0.5f));
}

// Called by the play layer once the teacher stands in place. It shows the bubble with the
// category's picture for one second, then sends the teacher off, while the countdown already runs.
void FindGameHUD::addCategoryWordSprite() {
    const moth::Size w = win();
    auto bubble = moth::Sprite::createWithFrame("fukidashi");
    bubble->setPosition(w.width * 0.42f, w.height * 0.72f);
    addChild(std::move(bubble), 1, kBubbleTag);
    char frame[16];
    // The category number picks the picture: 7 gives the frame "cate07".
    std::snprintf(frame, sizeof frame, "cate%02d", settings()->getCategoryMode());
    auto word = moth::Sprite::createWithFrame(frame);
    word->setPosition(w.width * 0.39f, w.height * 0.76f);
    addChild(std::move(word), 1, kCategoryTag);
    // The board is looked up again when the second is over and not captured now, since it may be
    // gone by then.
    runAction(moth::Sequence::create(moth::DelayTime::create(1.f), moth::CallFunc::create([this] {
                                         removeChildByTag(kBubbleTag);
                                         removeChildByTag(kCategoryTag);
                                         if (FindBoard* layer = FindBoard::current())
                                             layer->addTeacherSprite(false);
                                     })));
    // Started at once and not after the bubble: the countdown waits a second before its first
    // number, which is just as long as the bubble stays.
    if (FindBoard* layer = FindBoard::current()) layer->countDown();
}

// Asks the run and keeps no flag of its own, so this answer and the guards in both result methods
// can't disagree.
bool FindGameHUD::isResultShown() const {
    return settings()->run().isResultSettled();
}

// --- dialogs -----------------------------------------------------------------------------------

bool FindGameHUD::isQuitDialogVisible() const {
    return quitDialog->isVisible();
}

bool FindGameHUD::isHelpDialogVisible() const {
    return helpDialog->isVisible();
}

// Opens the help and freezes the game: sounds, tiles, then the director. The menus are hidden so
// that nothing under the help can be pressed. closeDialog undoes these steps, so a step added here
// needs its counterpart there.
void FindGameHUD::helpTapped(moth::MenuItem*) {
    if (isQuitDialogVisible() || isHelpDialogVisible() || settings()->getGameOver()) return;
    FindGameSound::pauseAll();
    // Played after pauseAll, so this sound is not among those just paused.
    FindGameSound::playEffect(kSelect);
    if (FindBoard* layer = FindBoard::current()) layer->setPause(true);
    moth::engine().director().pause();
    topMenu->setVisible(false);
    hintMenu->setVisible(false);
    helpDialog->setVisible(true);
    // The line about keys appears only for a player who is using them.
    getChildByTag(kHelpKeysTag)->setVisible(moth::engine().director().keysInUse());
}

// The home button's handler, also called by pauseForReturn with a null sender, which it doesn't
// read. It freezes the game as helpTapped does and shows the quit dialog.
void FindGameHUD::stopTapped(moth::MenuItem*) {
    if (isQuitDialogVisible() || settings()->getGameOver()) return;
    FindGameSound::pauseAll();
    FindGameSound::playEffect(kSelect);
    if (FindBoard* layer = FindBoard::current()) layer->setPause(true);
    moth::engine().director().pause();
    quitDialog->setVisible(true);
    topMenu->setVisible(false);
    hintMenu->setVisible(false);
    AdController::showInter();
}

// Does nothing when a dialog already waits or the game is over. A hidden topMenu also means no:
// beginResult hides it, so a result board never gets the quit dialog on top.
bool FindGameHUD::pauseForReturn() {
    if (isQuitDialogVisible() || isHelpDialogVisible() || settings()->getGameOver() ||
        !topMenu->isVisibleInTree())
        return false;
    stopTapped(nullptr);
    // Read back from the dialog and not assumed, because stopTapped has conditions of its own.
    return isQuitDialogVisible();
}

// The shared way back into the game from either dialog. The director is resumed only if it is
// paused, and the tiles hidden by setPause come back.
void FindGameHUD::closeDialog(moth::Node* dialog) {
    moth::Director& director = moth::engine().director();
    if (director.isPaused()) director.resume();
    FindGameSound::resumeAll();
    FindGameSound::playEffect(kSelect);
    if (FindBoard* layer = FindBoard::current()) layer->setPause(false);
    dialog->setVisible(false);
    topMenu->setVisible(true);
    hintMenu->setVisible(true);
}

void FindGameHUD::helpDialogTapped(moth::MenuItem*) {
    // The keys line is a child of the HUD and not of the help board, so hiding the board would
    // leave it on the screen.
    getChildByTag(kHelpKeysTag)->setVisible(false);
    closeDialog(helpDialog);
}

void FindGameHUD::returnNoTapped(moth::MenuItem*) {
    closeDialog(quitDialog);
}

// Serves the Yes of the quit dialog and also the title button of both result boards.
void FindGameHUD::returnYesTapped(moth::MenuItem*) {
    leaveScene(false);
}

void FindGameHUD::retryTapped(moth::MenuItem*) {
    leaveScene(true);
}

// The one way out of the scene. The order matters: end the board, end the settings, and only then
// build what comes next.
void FindGameHUD::leaveScene(bool retry) {
    // Both ways out can be pressed once; a second press during the fade would end the fresh
    // settings of the next scene.
    if (leaving_) return;
    leaving_ = true;
    moth::Director& director = moth::engine().director();
    if (retry) {
        // Retry is offered on the result boards, where beginResult has already stopped the music.
        // What the HUD itself still has running is dropped here.
        stopAllActions();
        unscheduleAllCallbacks();
        FindGameSound::playEffect(kSelect);
    } else {
        // Yes in the quit dialog arrives here with the director paused, so it is resumed before
        // the fade is asked for.
        if (director.isPaused()) director.resume();
        FindGameSound::stopMusic();
        FindGameSound::playEffect(kSelect);
    }
    FindGameSettings* s = settings();
    // Copied out before the settings end, because s must not be used after that.
    const int mode = s->getMode(), questions = s->getMaxQuestions();
    const int category = s->getCategoryMode(), categoryNumber = s->getCategoryNumber();
    // Must come before the settings end: from here on the board's delayed call-backs return at
    // once and don't touch the next game's settings.
    if (FindBoard* board = FindBoard::current()) board->finishGame();
    FindGameSettings::end();
    if (!retry) {
        director.replaceSceneWithFade(TitleLayer::scene(), kLeaveFade);
        return;
    }
    // The next scene's layer and HUD read the mode and category in their constructors, so the
    // choice has to be restored before the scene is made.
    FindGameSettings* fresh = settings();
    fresh->setMode(mode);
    fresh->setMaxQuestions(questions);
    fresh->setCategoryMode(category);
    fresh->setCategoryNumber(categoryNumber);
    // The maker is empty until a word-find scene has been built once, and calling an empty
    // std::function throws.
    if (FindBoard::sceneMaker())
        director.replaceSceneWithFade(FindBoard::sceneMaker()(), kLeaveFade);
}

// The board decides whether a hint can be given now and what it costs; this handler just refuses
// after the game is over.
void FindGameHUD::hintTapped(moth::MenuItem*) {
    if (settings()->getGameOver()) return;
    if (FindBoard* board = FindBoard::current()) board->makeHintSprite();
}

void FindGameHUD::bannerTapped(moth::MenuItem*) {
    FindGameSound::playEffect("se_select.mp3");
    moth::engine().commands().send("openURL", "command");
}

// --- records -----------------------------------------------------------------------------------

void FindGameHUD::setBestTime(int t) {
    FindGameSettings* s = settings();
    const FindGameChoice* row = s->choice();
    if (row && row->timed) s->setRecord(*row, t);
}

void FindGameHUD::setBestTimeForCategory(int n) {
    FindGameSettings* s = settings();
    if (const FindGameChoice* row = FindGameModes::categoryRow(s->getCategoryMode()))
        s->setRecord(*row, n);
}

// Needs a row for kMathCategory in FindGameModes, since the fallback is used without another test
// for null.
int FindGameHUD::getBestTimeForCategory() const {
    const FindGameSettings* s = settings();
    const FindGameChoice* row = FindGameModes::categoryRow(s->getCategoryMode());
    if (row == nullptr)
        row = FindGameModes::categoryRow(
            FindGameModes::kMathCategory); // unknown categories read math's
    return s->getRecord(*row);
}

// The jump's offset is zero, so the node lands where it began and can repeat for ever without
// drifting. The duration covers all its jumps: 5 s with 10 jumps is half a second for each.
std::unique_ptr<moth::Action> FindGameHUD::getJumpForever(float duration, float height, int jumps) {
    return moth::RepeatForever::create(moth::JumpBy::create(duration, {0, 0}, height, jumps));
}

// Looks the reward up in the table of choices; a mode and category without a row pays 8.
int FindGameHUD::coinsForAnswerCount(int mode, int categoryMode) {
    const FindGameChoice* row = FindGameModes::rowFor(mode, categoryMode, 0);
    return row ? row->coins : 8;
}

// --- result boards -----------------------------------------------------------------------------

namespace {
// A height on a result board, given as a share of the 480-point window the board is drawn
// for: the board stays its size, centred on a taller screen.
float onBoard(float share) {
    // A share of 0.5 is 240 of the 480 points, before middle shifts it for the real screen.
    return ScreenFit::middle(share * ScreenFit::kBaseHeight);
}
} // namespace

// The common start of both result boards. It silences the HUD and hides its menus, which is also
// what makes pauseForReturn refuse from now on. The board sprite goes in before the values, so
// they are drawn over it.
void FindGameHUD::beginResult(const char* board) {
    stopAllActions();
    unscheduleAllCallbacks();
    topMenu->setVisible(false);
    hintMenu->setVisible(false);
    FindGameSound::stopMusic();
    FindGameSound::playEffect("findse_end.mp3");
    auto sprite = moth::Sprite::createWithFrame(board);
    sprite->setPosition(win().width / 2, win().height / 2);
    resultBoard_ = addChild(std::move(sprite));
}

void FindGameHUD::addResultValue(const std::string& text, float y) {
    addLabel(text, kScoreFont, win().width * 0.72f, y, 0.43f)->setColor(kInk);
}

void FindGameHUD::addNewLabel(float y) {
    moth::BitmapLabel* label =
        addLabel(Texts::get(Txt::New), kGoldFont, win().width * kNewBadgeX, y, 0.3f);
    label->runAction(getJumpForever(5, 10, 10));
}

// The flag changes just the pictures. Both pairs lead to the same two handlers.
void FindGameHUD::addResultButtons(bool timed, float y) {
    auto tap = [this](void (FindGameHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };
    auto menu = moth::Menu::create(
        timed ? button("findbtnTitle_OFF", "findbtnTitle_ON", tap(&FindGameHUD::returnYesTapped),
                       0.8f)
              : button("btnTitle_OFF", "btnTitle_ON", tap(&FindGameHUD::returnYesTapped), 0.8f),
        timed ? button("findbtnRetry_OFF", "findbtnRetry_ON", tap(&FindGameHUD::retryTapped), 0.8f)
              : button("btnRetry_OFF", "btnRetry_ON", tap(&FindGameHUD::retryTapped), 0.8f));
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(win().width / 2, y);
    addChild(std::move(menu));
}

// Called when the play layer's closing animation is over. Settling gives the record, the best time
// and the coins together, so it is done once and the result is kept for the rest of the method.
void FindGameHUD::showResult() {
    const moth::Size w = win();
    FindGameSettings* s = settings();
    // Once per run: a second board would pay the coins again.
    if (s->run().isResultSettled()) return;
    beginResult("findbord_result");

    auto link = moth::Menu::create(
        button("btnLink_ON", "btnLink_OFF", [this](moth::MenuItem* m) { bannerTapped(m); }));
    link->setPosition(w.width / 2, onBoard(0.51f));
    addChild(std::move(link));

    addLabel(Texts::get(Txt::Result), kScoreFont, w.width / 2, onBoard(0.84f), 0.5f);
    addResultValue(clockText(s->getTimer()), onBoard(0.74f));
    // The record and the coins are the run's to decide; this board shows them.
    const FindResult result = s->settleResult(false);
    if (result.newRecord) addNewLabel(onBoard(0.74f));
    // A best of 0 means that no time is recorded yet, so dashes are shown instead of "00:00".
    addResultValue(result.best == 0 ? "--.--" : clockText(result.best), onBoard(0.66f));
    addResultButtons(true, onBoard(kResultButtonsY));

    // Set before the first stamp, which compares its index with this count and would stop at once
    // if it were still 0.
    coinStampCount = result.coins;
    if (coinStampCount > 0) stampSpriteAnimationDone(0);
    AdController::showInter();
}

// Shows counts where the timed board shows times: answers, misses, best. A best of 0 is printed as
// 0 here, since it is a real count.
void FindGameHUD::showResultForInfinite() {
    FindGameSettings* s = settings();
    if (s->run().isResultSettled()) return;
    beginResult("bord_result_inf");

    addResultValue(number(s->getNumAnswers()), onBoard(0.72f));
    const FindResult result = s->settleResult(true);
    if (result.newRecord) addNewLabel(onBoard(0.72f));
    addResultValue(number(s->getMissCount()), onBoard(0.605f));
    addResultValue(number(result.best), onBoard(0.487f));
    addResultButtons(false, onBoard(kResultButtonsY));

    coinStampCount = result.coins;
    if (coinStampCount > 0) stampSpriteAnimationDone(0);
}

// One link of the coin chain. The coin fades in for half a second and its call-back then asks for
// coin k + 1, so the coins appear one after another.
void FindGameHUD::addCoinIcon(int k, float x, float y, bool withSound) {
    if (withSound) FindGameSound::playEffect("findse_star.mp3");
    auto coin = moth::Sprite::createWithFrame("coin");
    coin->setPosition(x, y);
    coin->setScale(0.5f);
    // Starts transparent, or the coin would flash at full strength before the fade takes hold.
    coin->setOpacity(0);
    coin->runAction(moth::Sequence::create(
        moth::FadeIn::create(0.5f),
        moth::CallFunc::create([this, k] { stampSpriteAnimationDone(k + 1); })));
    addChild(std::move(coin));
    auto effect = moth::ParticleEmitter::create("findstar.plist");
    effect->setPosition(x, y);
    // The emitter removes itself when its particles are done; nothing else keeps track of it.
    effect->setAutoRemoveOnFinish(true);
    addChild(std::move(effect), 1);
}

// Places coin k or ends the chain. With 3 coins, 0, 1 and 2 appear at 0, 0.5 and 1 s, and the call
// with 3 returns. More than ten earned coins still show ten icons, while coinStampCount keeps the
// full number.
void FindGameHUD::stampSpriteAnimationDone(int k) {
    if (k >= coinStampCount || k < 0 || k >= kMostCoinIcons) return;
    const moth::Size w = win();
    // Coin 7 goes to column 7 % 5 = 2, the middle one, in row 7 / 5 = 1, the lower one.
    addCoinIcon(k, w.width * kCoinColumns[k % 5], onBoard(kCoinRows[k / 5]),
                k > 0); // the first comes without the star sound
}
