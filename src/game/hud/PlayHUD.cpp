// The HUD over the digging board, shared by both play modes.
#include "hud/PlayHUD.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ProgressBar.h"
#include "hud/CoachMarks.h"
#include "hud/PlayRegistry.h"
#include "hud/PlayStopLayer.h"
#include "hud/RunFeedback.h"
#include "model/DigRun.h"
#include "shell/Format.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameSettings.h"
#include "state/ItemTable.h"

using namespace moth;

namespace {

// Builds the read-outs, gauges and buttons over the board, then keeps them in step with the run.
// Taps go out through the registry's board as moves. Changes come back as run events, which
// runEvent turns into label texts, banners, pop-ups and particles; only the clock and goal panel
// is polled, by a timer. The board and the stop layer are looked up at the moment of use and may
// be absent. The HUD observes the run from the end of its constructor until finishGame or its
// destructor.
Size window() {
    return engine().director().winSize();
}

std::unique_ptr<BitmapLabel> label(const std::string& text, const std::string& font, Vec2 at,
                                   float scale) {
    auto l = BitmapLabel::create(text, font);
    l->setPosition(at);
    l->setScale(scale);
    return l;
}

std::unique_ptr<Sprite> sprite(const std::string& frame, Vec2 at, float scale) {
    auto s = Sprite::createWithFrame(frame);
    s->setPosition(at);
    s->setScale(scale);
    return s;
}

// With the midpoint at the lower edge and a change rate in y only, the fill rises from the bottom
// at full width.
std::unique_ptr<ProgressBar> gauge(const std::string& frame, Vec2 at, float percent) {
    auto bar = ProgressBar::create(Sprite::createWithFrame(frame));
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(percent);
    bar->setPosition(at);
    bar->setScale(0.4f);
    return bar;
}

// The read-outs inside the gauges and the coin keep a margin from the art's edges.
constexpr float kGaugeTextWidth = 30.f;
constexpr float kCoinTextWidth = 29.f; // the coin is 35 points across, a circle
constexpr float kPillTextWidth = 84.f;
constexpr float kReadOutScale = 0.3f;
constexpr float kPillTextScale = 0.26f;

} // namespace

// The menus and labels are owned by the node tree; the members only keep the pointers addChild
// returns. The order matters in places, as later read-outs are placed from earlier ones.
PlayHUD::PlayHUD() {
    const float W = window().width, H = window().height;
    setKeypadEnabled(true);

    auto left =
        MenuItemSprite::create("btnLeft_OFF", "btnLeft_ON", [this](MenuItem* s) { leftTapped(s); });
    auto down =
        MenuItemSprite::create("btnDown_OFF", "btnDown_ON", [this](MenuItem* s) { downTapped(s); });
    auto right = MenuItemSprite::create("btnRight_OFF", "btnRight_ON",
                                        [this](MenuItem* s) { rightTapped(s); });
    for (MenuItemSprite* item : {left.get(), down.get(), right.get()}) item->setScale(0.8f);
    // Read now, because the move into the menu below leaves `left` empty.
    float h = left->contentSize().height;
    auto directions = Menu::create(std::move(left), std::move(down), std::move(right));
    directions->alignItemsHorizontallyWithPadding(10);
    directions->setPosition(W / 2, h / 2 + 43);
    directionMenu_ = addChild(std::move(directions), 0);
    coachMarks_ = addChild(std::make_unique<CoachMarks>(this), 3);
    feedback_ = addChild(std::make_unique<RunFeedback>(this), 4);

    auto home = MenuItemSprite::create("btnPause_OFF", "btnPause_ON",
                                       [this](MenuItem* s) { stopTapped(s); });
    home->setScale(0.7f);
    float w = home->contentSize().width;
    auto pause = Menu::create(std::move(home));
    pause->alignItemsHorizontallyWithPadding(20);
    pause->setPosition(W - w / 2, H - 90);
    pauseMenu_ = addChild(std::move(pause), 0);

    addChild(label(Texts::get(Txt::Depth), "score.fnt", Vec2(40, H - 20), 0.3f), 0);
    depthLabel_ = addChild(label("0", "score.fnt", Vec2(40, H - 50), 0.3f), 0);
    addChild(label(Texts::get(Txt::Score), "score.fnt", Vec2(0.45f * W, H - 20), 0.3f), 0);
    scoreLabel_ = addChild(label("0", "score.fnt", Vec2(0.45f * W, H - 50), 0.3f), 0);

    Vec2 lifeAt(300, H - 40);
    addChild(sprite("life_outer", lifeAt, 0.4f), -1);
    lifeProgressTimer_ = addChild(gauge("life_inner", lifeAt, 100), 0);
    lifeLabel_ = addChild(label("100", "score.fnt", lifeAt, 0.3f), 2);
    fitLabelWidth(lifeLabel_, kGaugeTextWidth, kReadOutScale);

    // The gauges are placed leftwards from the life read-out in steps of 40: life at x 300, attack
    // at 260, coins at 220.
    Vec2 atkAt(lifeLabel_->positionX() - 40, H - 40);
    addChild(sprite("slide_outer", atkAt, 0.4f), -1);
    atkProgressTimer_ = addChild(gauge("slide_inner", atkAt, 0), 0);
    atkLabel_ = addChild(label("0", "score.fnt", atkAt, 0.3f), 2);

    Vec2 coinAt(atkAt.x - 40, H - 40);
    addChild(sprite("coin", coinAt, 0.4f), -1);
    coinLabel_ = addChild(label("0", "score.fnt", coinAt, 0.3f), 2);

    // The run panel: not specified elements, so it sits in the free band under the read-outs.
    struct Slot {
        Vec2 at;
        BitmapLabel** label;
        Node** pill;
    };
    // A slot holds the addresses of the members, so one loop fills both pairs. They start hidden,
    // and updateRunPanel shows them when the run has a clock or a goal.
    for (Slot s : {Slot{Vec2(58, H - 84), &runClockLabel_, &runClockPill_},
                   Slot{Vec2(170, H - 84), &goalLabel_, &goalPill_}}) {
        *s.pill = addChild(sprite("run_pill", s.at, 0.5f), -1);
        (*s.pill)->setVisible(false);
        *s.label = addChild(label("", "score.fnt", s.at, kPillTextScale), 0);
    }
    schedule(
        "runPanel", [this](float) { updateRunPanel(); }, 0.1f);

    // Counts as a tap, so a side tap within the first kSideTapInterval of the HUD's life is
    // dropped.
    lastTapTime_ = monotonic_sec();
    // Last, since runEvent writes to the labels and menus without checking them: they must exist
    // before the first event can arrive.
    GameSettings::sharedSettings()->run().addObserver(this);
}

void PlayHUD::showDepth(int rows) {
    depthLabel_->setString(std::to_string(metresOf(rows)));
}

// Whole seconds as minutes and seconds, fractions cut off: 754.9 gives "12:34". A negative time
// gives "00:00", and 6100 is held at 5999, "99:59", so the text keeps five characters.
std::string PlayHUD::clockText(double seconds) {
    int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    if (s > 99 * 60 + 59) s = 99 * 60 + 59;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

// The timer's entry: takes the run's seconds at the present clock reading and hands them to the
// overload below, which does the drawing.
void PlayHUD::updateRunPanel() {
    if (controls()) updateRunPanel(GameSettings::sharedSettings()->run().runSeconds(running_sec()));
}

// Takes the time as an argument, so the panel can be drawn for a given clock value. Without a
// registered board it leaves the panel as it is.
void PlayHUD::updateRunPanel(double clockSeconds) {
    if (!controls()) return;
    GameSettings* gs = GameSettings::sharedSettings();
    const DigRun& run = gs->run();
    auto show = [](BitmapLabel* l, Node* pill, bool on, const std::string& text) {
        l->setVisible(on);
        pill->setVisible(on);
        // This runs ten times a second, so the label is set and fitted again only when its text
        // differs. A hidden label keeps its old text.
        if (!on || l->getString() == text) return;
        l->setString(text);
        fitLabelWidth(l, kPillTextWidth, kPillTextScale);
    };
    // The clock stops where the run's time was taken (or at a game over, which records none).
    if (!gs->getGameOver())
        show(runClockLabel_, runClockPill_, run.timesTheRun(), clockText(clockSeconds));
    // A goal of 0 hides the pill. Past the goal the remainder is held at 0: goal 100 and distance
    // 120 leave -20 rows, shown as 0 metres.
    int goal = run.goalDepth();
    int left = goal - gs->getDistance();
    show(goalLabel_, goalPill_, goal > 0,
         Texts::format(Txt::MetresToGo, std::to_string(metresOf(left > 0 ? left : 0))));
}

// The derived part is already destroyed here, so the virtual registry() can't be used to find the
// right registry; the static forget takes the pointer instead. The settings are asked for only if
// they still exist.
PlayHUD::~PlayHUD() {
    PlayRegistry::forget(this);
    if (GameSettings::exists()) GameSettings::sharedSettings()->run().removeObserver(this);
}

// Looked up afresh on each call instead of being kept, so callers must check for null and never
// hold a pointer to a board that has since been replaced.
PlayControls* PlayHUD::controls() const {
    return registry().controls;
}
PlayStopLayer* PlayHUD::stopLayer() const {
    return registry().stopLayer;
}

// --- taps ------------------------------------------------------------------------------------

bool PlayHUD::stopLayerVisible() const {
    PlayStopLayer* layer = stopLayer();
    return layer != nullptr && layer->isVisible();
}

bool PlayHUD::startBannerShown() const {
    return getChildByTag(kStartTag) != nullptr;
}

// Side taps are throttled: one that comes no later than kSideTapInterval after the last accepted
// tap is dropped, and a dropped tap does not restart the interval. Down taps share the same time
// stamp.
void PlayHUD::sideTap(int direction) {
    if (stopLayerVisible() || startBannerShown()) return;
    double now = monotonic_sec();
    if (now - lastTapTime_ > kSideTapInterval) {
        if (PlayControls* board = controls()) board->movePlayer(direction);
        lastTapTime_ = now;
        coachMarks_->walked();
    }
}

void PlayHUD::leftTapped(Node*) {
    sideTap(Direction::kLeft);
}
void PlayHUD::rightTapped(Node*) {
    sideTap(Direction::kRight);
}

// Not throttled itself, but it stamps lastTapTime_, so a side tap straight after a dig has to wait
// out the interval.
void PlayHUD::downTapped(Node*) {
    if (stopLayerVisible() || startBannerShown()) return;
    if (PlayControls* board = controls()) board->movePlayer(Direction::kDown);
    lastTapTime_ = monotonic_sec();
    coachMarks_->dug();
}

// Refuses once the game is over. Otherwise the buttons go, the stop layer appears and the wait
// flag is set before the director pauses; the mode's own ads come last.
void PlayHUD::stopTapped(Node*) {
    GameSettings* gs = GameSettings::sharedSettings();
    if (gs->getGameOver()) return;
    // A pause in the finish could lead away from the result and lose the clear.
    if (controls() != nullptr && gs->run().isGoalReached()) return;
    SoundController::stopTapped();
    setButtonVisible(false);
    if (PlayStopLayer* layer = stopLayer()) layer->setVisible(true);
    gs->setWait(true);
    engine().director().pause();
    sendPauseAds();
}

// Returns whether this call really paused. It is false if the pause button is hidden anywhere up
// the tree or the stop layer is already up, and also when stopTapped refuses, which is why the
// layer is asked again at the end.
bool PlayHUD::pauseForReturn() {
    if (!pauseMenu_->isVisibleInTree() || stopLayerVisible()) return false;
    stopTapped(nullptr);
    return stopLayerVisible();
}

// During an attack the direction buttons are left alone: AttackStarted has hidden them and
// AttackEnded brings them back. Without the check, closing a pause in mid-attack would show them
// too early.
void PlayHUD::setButtonVisible(bool visible) {
    pauseMenu_->setVisible(visible);
    if (!GameSettings::sharedSettings()->isAttacking()) directionMenu_->setVisible(visible);
}

void PlayHUD::setThreeButtonVisible(bool visible) {
    directionMenu_->setVisible(visible);
}

// --- gauges ----------------------------------------------------------------------------------

void PlayHUD::setCoinString(int coins) {
    coinLabel_->setString(std::to_string(coins));
    fitLabelWidth(coinLabel_, kCoinTextWidth, kReadOutScale);
}

// `life` serves as both number and percentage, so 100 is a full gauge. The text cuts off a
// fraction that the gauge keeps: 37.9 reads "37".
void PlayHUD::setLifeString(float life) {
    lifeLabel_->setString(std::to_string(static_cast<int>(life)));
    fitLabelWidth(lifeLabel_, kGaugeTextWidth, kReadOutScale);
    lifeProgressTimer_->setPercentage(life);
}

void PlayHUD::setATKProgressTimer(float value) {
    atkProgressTimer_->setPercentage(value);
    atkLabel_->setString(std::to_string(static_cast<int>(value)));
    fitLabelWidth(atkLabel_, kGaugeTextWidth, kReadOutScale);
}

// --- banners ---------------------------------------------------------------------------------

void PlayHUD::addBanner(const std::string& text, const std::string& font, Vec2 at, int tag) {
    // The banner starts at scale 0, grows for 0.1 s, holds for 0.5 s, then flies off the top in 1
    // s and removes itself. Its tag is therefore found for about 1.6 s, and a caller that checks
    // the tag can show it again afterwards.
    const float W = window().width, H = window().height;
    auto banner = label(text, font, at, 0.f);
    // A long one ("10000M") grows only as wide as the screen holds beside the pause button.
    constexpr float kMostWidth = 240.f;
    const float width = banner->contentSize().width;
    // contentSize is the unscaled size, so it can be measured although the scale is 0 here. A
    // width of 300 gives 240 / 300 = 0.8; at 240 or less the banner grows to full size.
    const float full = width > kMostWidth ? kMostWidth / width : 1.0f;
    banner->runAction(Sequence::create(ScaleTo::create(0.1f, full), DelayTime::create(0.5f),
                                       MoveTo::create(1.0f, Vec2(W / 2, 2 * H)),
                                       RemoveSelf::create()));
    addChild(std::move(banner), 0, tag);
}

void PlayHUD::startStartString() {
    if (getChildByTag(kStartTag)) return;
    addBanner(Texts::get(Txt::StartBang), "score.fnt",
              Vec2(window().width / 2, window().height / 2), kStartTag);
}

void PlayHUD::addClearString() {
    if (getChildByTag(kClearTag)) return;
    const float W = window().width, H = window().height;
    addBanner(Texts::get(Txt::Clear), "gold.fnt", Vec2(W / 2, H / 2), kClearTag);
    const int metres = metresOf(GameSettings::sharedSettings()->getDistance());
    // Whole multiples of 500 metres get a second banner above the first: 1500 adds "1500M", 1510
    // adds nothing.
    if (metres % 500 == 0) {
        addBanner(std::to_string(metres) + "M", "gold.fnt", Vec2(W / 2, 0.7f * H), kNoTag);
    }
}

void PlayHUD::addGameOverString() {
    if (getChildByTag(kGameOverTag)) return;
    auto banner = label(Texts::get(Txt::GameOver), "score.fnt",
                        Vec2(window().width / 2, window().height / 2), 0.7f);
    // A longer word in another language is drawn smaller rather than past the screen's edges.
    fitLabelWidth(banner.get(), window().width - 24, 0.7f);
    // FadeIn needs an invisible start. The result follows after 2 s of fading and 2 s of standing,
    // and the stop layer is looked up only then. The sequence does not remove the banner, so its
    // tag keeps a second call from starting another countdown.
    banner->setOpacity(0);
    banner->runAction(
        Sequence::create(FadeIn::create(2.0f), DelayTime::create(2.0f), CallFunc::create([this] {
                             if (PlayStopLayer* layer = stopLayer()) layer->showGameOver();
                         })));
    addChild(std::move(banner), 0, kGameOverTag);
}

// --- pop-ups and flying items ----------------------------------------------------------------

float PlayHUD::popUpX(float x, float margin, float windowWidth) {
    if (x + margin > windowWidth) x = windowWidth - margin;
    if (x - margin < 0) x = margin;
    return x;
}

void PlayHUD::addCure(Vec2 at, int z) {
    auto cure = ParticleEmitter::create("cure.plist");
    cure->setAutoRemoveOnFinish(true);
    cure->setPosition(at);
    addChild(std::move(cure), z);
}

// A negative `referenceWidth` means the pop-up's own width; callers that also fly an item pass
// that item's width instead. `onEnd` may be empty and runs after the rise, just before the pop-up
// is removed.
void PlayHUD::addPopUp(const std::string& frame, Vec2 point, float referenceWidth,
                       std::function<void()> onEnd) {
    auto popUp = Sprite::createWithFrame(frame);
    if (referenceWidth < 0) referenceWidth = popUp->contentSize().width;
    // Half the width at the drawn scale of 0.6: a width of 100 gives a margin of 30.
    float margin = referenceWidth * 0.5f * 0.6f;
    float x = popUpX(point.x, margin, window().width);
    // It rises from above the miner, never across him.
    float y = point.y;
    if (PlayControls* board = controls())
        y = board->clearOfPlayerY(Vec2(x, y), Size(popUp->contentSize().width * 0.6f,
                                                   popUp->contentSize().height * 0.6f));
    popUp->setPosition(x, y);
    popUp->setScale(0.6f);
    popUp->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(x, y + 50)),
                                      CallFunc::create([onEnd] {
                                          if (onEnd) onEnd();
                                      }),
                                      RemoveSelf::create()));
    addChild(std::move(popUp), -2);
}

// Sends the item's picture to a read-out in half a second and bursts a particle there. Returns the
// frame's unscaled width, which callers use as the pop-up's reference width.
float PlayHUD::flyItem(int kind, Vec2 point, Node* target, bool withSound) {
    if (withSound) SoundController::playEffect(placedKind(Cell::kLife)->sound);
    char frame[16];
    // The picture's name comes from the cell code with at least two digits: 7 gives "zoo07".
    std::snprintf(frame, sizeof frame, "zoo%02d", kind);
    auto item = sprite(frame, point, 0.4f);
    float width = item->contentSize().width;
    // Copied now, so the callback at the end of the flight does not need `target` any more.
    Vec2 at = target->position();
    item->runAction(Sequence::create(MoveTo::create(0.5f, at),
                                     CallFunc::create([this, at] { addCure(at, 1); }),
                                     RemoveSelf::create()));
    addChild(std::move(item), -1);
    return width;
}

void PlayHUD::setItemAtkSprite(int kind, Vec2 point) {
    float width = flyItem(kind, point, atkLabel_);
    Vec2 at = atkLabel_->position();
    addPopUp("life_plus", point, width, [this, at] { addCure(at, 1); });
}

// The item flies whatever its kind, but the pop-up appears only if the table row asks for a life
// one.
void PlayHUD::setItemLifeSprite(int kind, Vec2 point) {
    float width = flyItem(kind, point, lifeLabel_);
    const PlacedKind* row = placedKind(kind);
    if (row && row->popUp == ItemPopUp::Life) addPopUp(row->popUpFrame, point, width);
}

void PlayHUD::setItemTimeSprite(int kind, Vec2 point) {
    const PlacedKind* row = placedKind(kind);
    if (row && row->popUp == ItemPopUp::Time) addPopUp(row->popUpFrame, point, -1);
}

// The item table decides the sound, the pop-up and the flight. A code without a row is ignored,
// and a row may have no sound.
void PlayHUD::showItemTaken(int code, Vec2 point) {
    const PlacedKind* row = placedKind(code);
    if (row == nullptr) return;
    if (row->sound) SoundController::playEffect(row->sound);
    switch (row->popUp) {
    case ItemPopUp::Life: {
        // No sound from the flight, as the row's own has just been played.
        float width = flyItem(code, point, lifeLabel_, false);
        addPopUp(row->popUpFrame, point, width);
        break;
    }
    case ItemPopUp::Attack: {
        float width = flyItem(code, point, atkLabel_, false);
        Vec2 at = atkLabel_->position();
        addPopUp(row->popUpFrame, point, width, [this, at] { addCure(at, 1); });
        break;
    }
    case ItemPopUp::Time:
        setItemTimeSprite(code, point);
        break;
    case ItemPopUp::Coin:
        setItemCoinSprite(code, point);
        break;
    case ItemPopUp::Treasure:
        setItemTreasureSprite(code, point);
        break;
    case ItemPopUp::None:
        break;
    }
}

// Two cases leave the colour as it was: a cure that still ends at or below the low mark stays red,
// and a loss that ends above it changes nothing.
void PlayHUD::showLife(int life, bool cured) {
    // Red from the low mark down; a cure above it turns it white again.
    if (!cured && life <= DigRun::kLowLife) lifeLabel_->setColor(moth::colors::red);
    if (cured && life > DigRun::kLowLife) lifeLabel_->setColor(moth::colors::white);
    setLifeString(float(life));
}

// The single entry for the run's events. Kinds without a case fall to the default and change
// nothing here, though the feedback node still receives them.
void PlayHUD::runEvent(const DigEvent& e) {
    using K = DigEvent::Kind;
    feedback_->answer(e);
    switch (e.kind) {
    case K::RunStarted:
        startStartString();
        break;
    case K::LifeChanged:
        // A life change that carries a cell code counts as a cure; kNone marks a loss.
        showLife(e.value, e.code != Cell::kNone);
        if (e.cause == DigEvent::Cause::HardBlock) addHPDamageSprite(e.at);
        break;
    case K::ScoreChanged:
        scoreLabel_->setString(std::to_string(e.value));
        break;
    case K::CoinsChanged:
        setCoinString(e.value);
        break;
    case K::DepthChanged:
        showDepth(e.value);
        break;
    case K::AttackGauge:
        setATKProgressTimer(float(e.value));
        break;
    case K::AttackStarted:
        // No steering during an attack, and the time-drop effect gives way to it. AttackEnded
        // restores only the buttons.
        setThreeButtonVisible(false);
        stopTimeDropParticle();
        break;
    case K::AttackEnded:
        setThreeButtonVisible(true);
        break;
    case K::TimeDropShown:
        setTimeDropParticle();
        break;
    case K::TimeDropEnded:
        stopTimeDropParticle();
        break;
    case K::ItemTaken:
        showItemTaken(e.code, e.at);
        break;
    case K::ClearGroundDug:
        addClearString();
        break;
    case K::RunLost:
        addGameOverString();
        break;
    case K::RunFinished:
        // A finished run shows its result at once, while a lost one gets there through the
        // banner's 4 s.
        if (PlayStopLayer* layer = stopLayer()) layer->showGameOver();
        break;
    default:
        break;
    }
}

// The particle bursts at the coin read-out while the pop-up rises where the coin was taken; -1
// makes the pop-up use its own width for the margin.
void PlayHUD::setItemCoinSprite(int, Vec2 point) {
    addCure(coinLabel_->position(), 1);
    addPopUp("coin_plus", point, -1);
}

void PlayHUD::setItemTreasureSprite(int, Vec2 point) {
    addCure(scoreLabel_->position(), -1);
    addPopUp("treasure", point, -1);
}

void PlayHUD::addHPDamageSprite(Vec2 point) {
    addPopUp("life_minus", point, -1);
}

void PlayHUD::setTimeDropParticle() {
    auto particle = ParticleEmitter::create("timedrop.plist");
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(window().width / 2, window().height / 2);
    // The tag lets stopTimeDropParticle end the effect early.
    addChild(std::move(particle), 1, kTimeDropTag);
}

void PlayHUD::stopTimeDropParticle() {
    // The emitter removes itself when it finishes, so there may be nothing left to stop.
    if (Node* particle = getChildByTag(kTimeDropTag)) removeChild(particle);
}

// Quiets the HUD before it goes. It leaves the run's observers first, so that no later event can
// add banners or pop-ups to it. The panel's timer ends with the other callbacks.
void PlayHUD::finishGame() {
    if (GameSettings::exists()) GameSettings::sharedSettings()->run().removeObserver(this);
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // Banners run their own actions, which stopAllActions on the HUD does not name. Stopping the
    // game-over banner also cancels its pending call to showGameOver.
    for (int tag : {kStartTag, kClearTag, kGameOverTag}) {
        if (Node* banner = getChildByTag(tag)) {
            banner->stopAllActions();
            banner->unscheduleAllCallbacks();
            removeChild(banner);
        }
    }
}
