// The soak bot's play: which button to tap on which screen, word traces, trips to the
// background, and the frame loop that checks the invariants after every step.
#include "SoakBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "SoakInvariants.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "findgame/FindGameLayer.h"
#include "findgame/FindGameModes.h"
#include "findgame/FindGameSettings.h"
#include "hud/PlayHUD.h"
#include "play/CustomSprite.h"
#include "shell/AppDelegate.h"
#include "shell/Util.h"
#include "state/ArcadeModes.h"

namespace {

// With a start position of 0, rfind can match only at the very front, so the rest of the string is
// never scanned. An empty prefix matches every string.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// A screen where the player digs: the direction buttons matter most there.
bool isPlayScreen(const std::string& screen) {
    // FindGameLayer is not among these, so word-find games get the slower pace between actions and
    // the 40 s stay limit.
    return screen == "GameLayer" || screen == "GameStoryLayer";
}

// Buttons that leave the screen the bot is on (or close a dialog on it).
bool isWayOut(const std::string& name) {
    // Mostly substring tests, so "findbtnHome" and "btnReturn" both match whatever their prefix.
    return contains(name, "Title") || contains(name, "Home") || contains(name, "Return") ||
           contains(name, "Back") || startsWith(name, "btnNo") || startsWith(name, "btnOK") ||
           startsWith(name, "findbtnNo");
}

std::string fmtTime(double t) {
    // Six decimals keep neighbouring frames apart: one step is about 0.016667 s.
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", t);
    return b;
}

std::string fmtPoint(moth::Vec2 p) {
    char b[48];
    std::snprintf(b, sizeof b, "%.2f %.2f", double(p.x), double(p.y));
    return b;
}

// The button of the mode select's N-th choice, modes first; "" past the last.
std::string findChoiceButton(int n) {
    const auto modes = FindGameModes::modes();
    const auto categories = FindGameModes::categories();
    // The check comes before the lookup because n indexes the vector directly. Past the modes, n
    // is rebased onto the categories: with 3 modes, n = 4 gives categories[1].
    if (n < 0) return "";
    if (n < static_cast<int>(modes.size())) return modes[n].button;
    n -= static_cast<int>(modes.size());
    return n < static_cast<int>(categories.size()) ? categories[n].button : "";
}

bool isFindChoice(const std::string& name) {
    for (int n = 0;; ++n) {
        const std::string button = findChoiceButton(n);
        // The empty name marks the end of the rows and must be tested before startsWith, which
        // would accept any name against an empty prefix.
        if (button.empty()) return false;
        if (startsWith(name, button.c_str())) return true;
    }
}

} // namespace

// The seed is read from opt_, since the parameter has already been moved from; this relies on opt_
// being declared before rng_. The XOR gives the bot another sequence than the game, which gets the
// plain seed in run(): seed 1 becomes 0x5eed4 here.
SoakBot::SoakBot(SoakOptions options) : opt_(std::move(options)), rng_(opt_.seed ^ 0x5eed5u) {}

// Defined here, where SoakInvariants is a complete type, because the unique_ptr member has to
// delete it and the header only declares the class.
SoakBot::~SoakBot() = default;

// Weights are relative and the first matching case wins. With only the three direction buttons on
// offer, Down is picked 12 times in 22 and each side 5 in 22.
double SoakBot::baseWeight(const std::string& name) {
    if (name == "btnDown_OFF") return 12;
    if (name == "btnLeft_OFF" || name == "btnRight_OFF") return 5;
    // Sharing, reviews and advertising only send commands; a little of them is enough.
    if (startsWith(name, "btnFacebook") || startsWith(name, "btnTwitter") ||
        startsWith(name, "btnLine") || startsWith(name, "btnLink") ||
        startsWith(name, "btnReview") || startsWith(name, "btnMyApps"))
        return 0.05;
    if (startsWith(name, "btnSound")) return 0.1;
    if (startsWith(name, "btnRetry") || startsWith(name, "findbtnRetry")) return 2;
    if (startsWith(name, "findbtnHint")) return 0.3;
    if (startsWith(name, "btnBuy")) return 0.6;
    // Tested after the named cases, so a name listed above keeps its own weight even if it also
    // looks like a way out.
    if (isWayOut(name)) return 0.6;
    return 1;
}

// A multiplier on baseWeight. Within a focus the first matching case sets it; the stay rules at
// the end then multiply on top, whatever the focus. It never reaches 0, so unwanted buttons stay
// possible and the bot cannot be left without a choice.
double SoakBot::focusFactor(const std::string& name, const std::string& screen) const {
    double f = 1;
    const std::string& focus = opt_.focus;

    const bool titleButton = startsWith(name, "btnPuzzle") || startsWith(name, "btnArcade") ||
                             startsWith(name, "btnMinigame") || startsWith(name, "btnHelp");
    const bool modeButton =
        std::any_of(std::begin(kArcadeModes), std::end(kArcadeModes),
                    [&](const ArcadeMode& m) { return startsWith(name, m.button); });
    const bool stageButton = startsWith(name, "stage_button");
    if (startsWith(focus, "arcade")) {
        // "arcade2" has its digit at index 6 and gives mode 2; plain "arcade" gives mode 0.
        // Mode::isArcade must pass before the digit is used as an index into kArcadeModes.
        const int mode = focus.size() > 6 ? focus[6] - '0' : 0;
        if (startsWith(name, "btnArcade"))
            f = 40;
        else if (titleButton)
            f = 0.02;
        else if (modeButton)
            f = (Mode::isArcade(mode) && startsWith(name, kArcadeModes[mode].button)) ? 60 : 0.01;
        else if (startsWith(name, "btnReturn"))
            f = 0.05;
    } else if (focus == "story") {
        if (startsWith(name, "btnPuzzle"))
            f = 40;
        else if (titleButton)
            f = 0.02;
        else if (stageButton)
            f = contains(name, "LOCK") ? 0.2 : 10;
        else if (startsWith(name, "btnShop"))
            f = 0.3;
        else if (startsWith(name, "btnYes") && screen == "StageLayer")
            f = 5;
    } else if (startsWith(focus, "findgame")) {
        // "findgame" plays any choice of the mode select; "findgameN" the N-th row of its
        // modes and then its categories.
        const int row = focus.size() > 8 ? std::atoi(focus.c_str() + 8) : -1;
        // Stays empty for plain "findgame" and for a row past the last one; either way every
        // choice then gets the same factor of 10.
        const std::string target = row >= 0 ? findChoiceButton(row) : "";
        // The size is cast to int because row may be -1, which an unsigned comparison would turn
        // into a huge number. A category target lifts the findbtnCategory buttons to 60; a mode
        // target drops them to 0.01.
        const bool category = row >= static_cast<int>(FindGameModes::modes().size());
        if (startsWith(name, "btnMinigame"))
            f = 40;
        else if (titleButton)
            f = 0.02;
        else if (startsWith(name, "findbtnHome"))
            f = 0.2;
        else if (startsWith(name, "findbtnYes"))
            f = 0.1; // mostly back to the game from its quit dialog
        else if (startsWith(name, "findbtnCategory"))
            f = target.empty() ? 10 : category ? 60 : 0.01;
        else if (isFindChoice(name))
            f = target.empty() ? 10 : startsWith(name, target.c_str()) ? 60 : 0.01;
        else if (startsWith(name, "btnReturn") && screen == "TitleLayer")
            f = 0.05;
    } else if (focus == "menus") {
        if (startsWith(name, "btnHelp") || startsWith(name, "btnPuzzle") ||
            startsWith(name, "btnShop"))
            f = 5;
        else if (startsWith(name, "btnBuy"))
            f = 1.5;
        else if (modeButton || stageButton || startsWith(name, "btnMinigame"))
            f = 0.01;
    }
    // Long enough on one screen: make for the way out, so every run keeps moving on.
    const double stay = elapsed() - screenSince_;
    // A focused run may stay longer in play, 240 s against 90 s, so that its games can get further
    // before the bot is pushed out.
    const double limit = isPlayScreen(screen) ? (focus.empty() ? 90 : 240) : 40;
    // A plain way out goes from 0.6 to 18, above the 12 of the Down button.
    if (stay > limit && isWayOut(name)) f *= 30;
    // Pause does not count as a way out by name, so it gets its own push: from 1 to 10, close to
    // Down's 12.
    if (stay > limit && isPlayScreen(screen) && startsWith(name, "btnPause")) f *= 10;
    return f;
}

// Lists what a finger could press right now. The item pointers belong to the running scene, so the
// list is built anew for each choice and not kept across steps.
std::vector<SoakBot::Candidate> SoakBot::candidates() {
    std::vector<Candidate> out;
    moth::Scene* scene = app_->director().runningScene();
    if (!scene) return out;
    const moth::Size win = app_->director().winSize();
    const std::string where = screen();
    std::map<std::string, int> sameName;
    for (moth::Node* n : moth::allNodes(scene)) {
        auto* item = dynamic_cast<moth::MenuItem*>(n);
        if (!item || !item->isEnabled()) continue;
        // Only an item whose direct parent is a Menu counts, and that menu must itself be enabled
        // and taking touches.
        auto* menu = dynamic_cast<moth::Menu*>(item->parent());
        if (!menu || !menu->isEnabled() || !menu->isTouchEnabled()) continue;
        if (!item->isVisibleInTree() || !item->isRunning()) continue;
        const moth::Size s = item->contentSize();
        // The item's centre in world space is both the point tested against the window and the
        // point that gets tapped.
        const moth::Vec2 at = item->convertToWorldSpace({s.width / 2, s.height / 2});
        // Pages scrolled aside keep their buttons visible but out of reach.
        if (at.x < 0 || at.y < 0 || at.x > win.width || at.y > win.height) continue;
        const std::string name = item->normalName();
        const double w = baseWeight(name) * focusFactor(name, where);
        if (w <= 0) continue;
        out.push_back({item, name, at, w});
        // Counted only for items that passed every test, so the division below shares the weight
        // among reachable buttons: ten stage buttons of weight 10 under one name get 1 each.
        ++sameName[name];
    }
    // A row of like buttons (the stage board, the shop's offers) counts as one choice.
    for (Candidate& c : out) c.weight /= std::max(1, sameName[c.name]);
    return out;
}

std::string SoakBot::screen() const {
    moth::Scene* scene = app_->director().runningScene();
    if (!scene || scene->children().empty()) return "none";
    // The screen's own layer, not the still background drawn behind it.
    for (moth::Node* n : scene->children())
        if (!contains(n->className(), "Background")) return n->className();
    // Reached when every child is a background; the first one then names the screen.
    return scene->children().front()->className();
}

// Simulated time since the start, read from the app's own clock, so it may be called only while
// run() holds an app.
double SoakBot::elapsed() const {
    return app_->clock.wallSeconds() - opt_.epoch;
}

// Callers record before they send the input, so the stamp is the time at which the input goes in,
// ahead of the step that handles it.
void SoakBot::record(const std::string& line) {
    result_.replay += fmtTime(elapsed()) + " " + line + "\n";
}

// Every frame of a session goes through here, so none escapes the invariant check. After a failure
// it does nothing, which lets callers finish their sequence without moving the game on.
void SoakBot::step() {
    if (failed_) return;
    app_->stepOnce();
    // Counted before the check, so on a failure this is the number of the broken frame.
    ++result_.frame;
    const std::string now = screen();
    if (now != lastScreen_) {
        lastScreen_ = now;
        screenSince_ = elapsed();
        // Which word-find choice this game plays: its settings were set before the scene.
        if (now == "FindGameLayer")
            if (const FindGameChoice* row = FindGameSettings::sharedSettings()->choice())
                ++result_.findGames[row->button];
    }
    // One step counts as 1/60 s, charged to the screen showing after the step.
    result_.secondsByScreen[now] += 1.0 / 60.0;
    std::string broken = invariants_->check(app_->engine());
    if (!broken.empty()) {
        failed_ = true;
        result_.ok = false;
        result_.broken = broken;
        // Taken at once, while the scene still stands as the check saw it.
        result_.dump = moth::dumpSceneJson(app_->director());
    }
}

// Press and release fall in separate frames, yet the script gets a single "tap" line for both. The
// label only feeds the tally.
void SoakBot::tapAt(moth::Vec2 p, const std::string& label) {
    record("tap " + fmtPoint(p));
    ++result_.taps;
    ++result_.tapsByButton[label];
    app_->touchDown(p);
    step();
    app_->touchUp(p);
    step();
}

void SoakBot::drag(const std::vector<moth::Vec2>& points) {
    if (points.empty()) return;
    ++result_.traces;
    record("down " + fmtPoint(points.front()));
    app_->touchDown(points.front());
    step();
    for (std::size_t i = 1; i < points.size() && !failed_; ++i) {
        record("move " + fmtPoint(points[i]));
        app_->touchMove(points[i]);
        // Each move is held for two frames: a trace of 4 points runs 1 + 3 × 2 + 1 = 8 frames.
        step();
        step();
    }
    // Runs even when a failure cut the loop short, so the touch is released at the last point in
    // any case.
    record("up " + fmtPoint(points.back()));
    app_->touchUp(points.back());
    step();
}

// Returns whether a trace was made; on false, act() goes on to the buttons.
bool SoakBot::traceWords() {
    FindGameLayer* layer = FindGameLayer::sharedScene();
    if (!layer || screen() != "FindGameLayer" || layer->isTouchLocked()) return false;
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (moth::Node* t = layer->tileAt(x, y))
                if (t->isVisibleInTree()) cells.emplace_back(x, y);
    if (cells.empty()) return false;
    // Now and then a player who knows the word: games then run to their results and retries.
    const FindGameSettings* s = FindGameSettings::sharedSettings();
    // The order of the tests matters for replaying a seed: the die is thrown only under a
    // word-find focus, and moving it would shift every later draw.
    if (startsWith(opt_.focus, "findgame") && rng_() % 4 == 0 && s->hintVectorLength > 0) {
        std::vector<moth::Vec2> answer;
        for (int i = 0; i < s->hintVectorLength; ++i) {
            const moth::Vec2 c = s->hintVector[i];
            moth::Node* t = layer->tileAt(static_cast<int>(c.x), static_cast<int>(c.y));
            if (!t) break;
            const moth::Size size = t->contentSize();
            answer.push_back(t->convertToWorldSpace({size.width / 2, size.height / 2}));
        }
        // If a tile of the answer was missing, the partial trace is dropped and a random one is
        // made instead.
        if (static_cast<int>(answer.size()) == s->hintVectorLength) {
            drag(answer);
            return true;
        }
    }
    // The start comes from the visible tiles, so the trace has at least one point; a null tile
    // later on ends it early.
    auto cell = cells[rng_() % cells.size()];
    const int length = 1 + static_cast<int>(rng_() % 6);
    std::vector<moth::Vec2> points;
    for (int i = 0; i < length; ++i) {
        moth::Node* t = layer->tileAt(cell.first, cell.second);
        if (!t) break;
        const moth::Size s = t->contentSize();
        points.push_back(t->convertToWorldSpace({s.width / 2, s.height / 2}));
        // On to a neighbour, now and then a diagonal one.
        const int dx = static_cast<int>(rng_() % 3) - 1, dy = static_cast<int>(rng_() % 3) - 1;
        // Both offsets can be 0, in which case the same tile is given twice in a row.
        cell = {cell.first + dx, cell.second + dy};
    }
    drag(points);
    return true;
}

// Makes one decision, trying in turn a trip to the background, a word trace, a tap anywhere and a
// weighted button. Each draw depends on the ones before it, so changing the order changes what a
// seed plays.
void SoakBot::act() {
    std::uniform_real_distribution<double> unit(0, 1);
    if (opt_.backgrounding && unit(rng_) < 0.002) {
        ++result_.backgrounds;
        AppDelegate delegate;
        record("background");
        delegate.applicationDidEnterBackground();
        // 30 to 629 frames, about 0.5 to 10.5 s. They are stepped as usual, so the invariants are
        // checked while the app is away too.
        const int away = 30 + static_cast<int>(rng_() % 600);
        for (int i = 0; i < away && !failed_; ++i) step();
        record("foreground");
        delegate.applicationWillEnterForeground();
        step();
        return;
    }
    if (unit(rng_) < 0.8 && traceWords()) return;
    // Under the "Start!" banner no move is taken: a player waits for the board to show.
    // (A paused director holds the banner still: the pause dialog is what to answer then.)
    if (moth::Scene* scene = app_->director().runningScene(); scene && !app_->director().isPaused())
        for (moth::Node* n : scene->children())
            if (auto* hud = dynamic_cast<PlayHUD*>(n); hud && hud->startBannerShown()) return;
    if (unit(rng_) < 0.02) {
        const moth::Size win = app_->director().winSize();
        tapAt({float(unit(rng_) * win.width), float(unit(rng_) * win.height)}, "(anywhere)");
        return;
    }
    std::vector<Candidate> all = candidates();
    if (all.empty()) return;
    double total = 0;
    for (const Candidate& c : all) total += c.weight;
    // Walks the list until the drawn amount is used up. With weights 12, 5, 5 and a draw of 0.6,
    // pick starts at 13.2, falls to 1.2, then to -3.8: the second button is tapped.
    double pick = unit(rng_) * total;
    for (const Candidate& c : all) {
        pick -= c.weight;
        // The last candidate is taken regardless, in case rounding leaves pick slightly above 0.
        if (pick <= 0 || &c == &all.back()) {
            tapAt(c.at, c.name);
            return;
        }
    }
}

SoakResult SoakBot::run() {
    result_ = SoakResult{};
    failed_ = false;
    Util::end();
    // Set before the app is built and launched, so that draws made during start-up come under the
    // seed as well.
    Util::setFixedSeed(opt_.seed);
    auto app = std::make_unique<moth::HeadlessApp>(opt_.assetDir, opt_.writableDir, opt_.epoch);
    // Borrowed: the local unique_ptr owns the app, and app_ is cleared once that is destroyed.
    app_ = app.get();
    invariants_ = std::make_unique<SoakInvariants>();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    // Noted before the first step, so the opening screen does not count as a change.
    lastScreen_ = screen();
    screenSince_ = 0;

    while (!failed_ && elapsed() < opt_.seconds) {
        // Quick hands in play, a look around elsewhere.
        const bool play = isPlayScreen(screen());
        // 2 to 15 frames in play, at most a quarter of a second; 8 to 47 elsewhere.
        const int wait =
            play ? 2 + static_cast<int>(rng_() % 14) : 8 + static_cast<int>(rng_() % 40);
        for (int i = 0; i < wait && !failed_; ++i) step();
        if (!failed_) act();
    }
    // Read while the app still exists, because elapsed() needs its clock.
    result_.seconds = elapsed();
    result_.maxNodes = invariants_->maxNodes();
    result_.boardFrames = invariants_->boardFrames();
    result_.maxDepth = invariants_->maxDepth();
    // Only a session that held gets "quit"; a failed script ends with its last input.
    if (!failed_) record("quit");

    app.reset();
    app_ = nullptr;
    AppDelegate::releaseGameState();
    return result_;
}

std::string SoakBot::replayCommand(const SoakOptions& o, const std::string& scriptFile) {
    char epoch[32];
    // 17 significant digits are enough to read back exactly the same double, so the replay starts
    // from the same clock.
    std::snprintf(epoch, sizeof epoch, "%.17g", o.epoch);
    // EMPTY_DIR is for the user to replace with a fresh directory, since the session itself began
    // on an empty one.
    return "velmoth --headless --seed " + std::to_string(o.seed) + " --epoch " + epoch +
           " --data-dir EMPTY_DIR --script " + scriptFile;
}
