// The Util singleton: the two random sources, the start-up loader, the clock helpers.
#include "shell/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/widgets/BitmapLabel.h"
#include "shell/MersenneTwister.h"
#include "shell/SoundController.h"

namespace {

Util* g_util = nullptr;
MersenneTwister g_twister;
std::optional<std::uint32_t> g_fixedSeed;
// Stays true after end(), so a singleton made again reseeds the twister while the 48-bit generator
// runs on from where it was.
bool g_seeded48 = false;

// Whole seconds of the wall clock, as time() would give them.
std::uint32_t clockSeed() {
    // Without an engine there is no clock to ask.
    if (!moth::Engine::exists()) return MersenneTwister::kDefaultSeed;
    // Goes through a 64-bit integer because converting a double outside the 32-bit range straight
    // to that type is undefined; the outer cast just wraps.
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(std::floor(moth::engine().clock().wallSeconds())));
}

// Column 0 holds the normal sheet and column 1 its "-hd" twin; registeredColumn() recognises the
// set in use by the first row.
const char* const kSheets[Util::kSheetCount][2] = {
    {"Ground_Ground.plist", "Ground_Ground-hd.plist"},
    {"Button_Button.plist", "Button_Button-hd.plist"},
    {"Stage_Stage.plist", "Stage_Stage-hd.plist"},
    {"StageTwo_StageTwo.plist", "StageTwo_StageTwo-hd.plist"},
    {"Human_Human.plist", "Human_Human-hd.plist"},
    {"Background_Background.plist", "Background_Background-hd.plist"},
    {"Shop_Shop.plist", "Shop_Shop-hd.plist"},
    {"Kanji_Kanji.plist", "Kanji_Kanji-hd.plist"},
    {"Kanji2_Kanji2.plist", "Kanji2_Kanji2-hd.plist"},
    {"Kanji3_Kanji3.plist", "Kanji3_Kanji3-hd.plist"},
    {"QuesWord_QuesWord.plist", "QuesWord_QuesWord-hd.plist"},
    {"Word_Word.plist", "Word_Word-hd.plist"},
    {"Word2_Word.plist", "Word2_Word-hd.plist"},
    {"FindWord_FindWord.plist", "FindWord_FindWord-hd.plist"},
};

const char* const kFirstMusic[] = {"bgm.mp3", "bgm_stage.mp3", "bgm_title.mp3"};
const char* const kEffects[] = {
    "se_select.mp3", "se_item_cure.mp3",  "se_end.mp3",       "se_clearGround.mp3", "se_drop.mp3",
    "se_break.mp3",  "se_break_wood.mp3", "se_item_life.mp3", "se_chain.mp3",       "se_attack.mp3",
    "se_coin.mp3",   "se_steel.mp3",      "se_warning.mp3",   "se_land.mp3",        "se_crush.mp3"};
const char* const kFindMusic = "findbgm.mp3";
const char* const kFindEffects[] = {
    "findse_blink.mp3",      "findse_down.mp3",   "findse_end.mp3",
    "findse_game_start.mp3", "findse_move.mp3",   "findse_ng.mp3",
    "findse_ok.mp3",         "findse_select.mp3", "findse_star.mp3"};

} // namespace

// Draws on this object directly: g_util is not set until the constructor returns, so sharedUtil()
// here would construct again without end.
Util::Util() {
    // The 48-bit generator seeds itself on this first call.
    getRandInt(0, 1);
    g_twister.initGenrand(g_fixedSeed ? *g_fixedSeed : clockSeed());
}

Util* Util::sharedUtil() {
    if (!g_util) g_util = new Util();
    return g_util;
}

void Util::end() {
    delete g_util;
    g_util = nullptr;
}

// The remainder keeps the result in 0 .. n - 1: a raw draw of 23 with n = 7 gives 2.
unsigned int Util::getRand(int n) {
    if (n < 1) return 0;
    return g_twister.genrandInt32() % static_cast<std::uint32_t>(n);
}

int Util::getRandInt(int a, int b) {
    if (!g_seeded48) {
        srand48(static_cast<long>(g_fixedSeed ? *g_fixedSeed : clockSeed()));
        g_seeded48 = true;
    }
    double r = static_cast<double>(lrand48());
    // Worked out in double so that a wide range cannot overflow int.
    double span = (static_cast<double>(b) - static_cast<double>(a)) + 1.0;
    // lrand48() gives 0 .. 2^31 - 1, so the scaled value stays below span and b is the highest
    // result. For a = 2, b = 5 the span is 4, and a draw of 1610612736 (three quarters of 2^31)
    // gives 2 + 3 = 5.
    return a + static_cast<int>(std::trunc(r * span * (1.0 / 2147483648.0)));
}

RunDice& Util::runDice() {
    // Asks the singleton on every draw, so that a draw before anything else made it still seeds
    // the twister first, as a direct call would.
    struct SharedDice final : RunDice {
        unsigned int draw(int n) override { return sharedUtil()->getRand(n); }
        int drawBetween(int a, int b) override { return sharedUtil()->getRandInt(a, b); }
    };
    // Holds no state of its own, so the reference stays good across end(); the next draw makes a
    // new singleton.
    static SharedDice dice;
    return dice;
}

// Restarts the 48-bit generator at once, but a living singleton's twister keeps its sequence until
// the singleton is made again. For both to start from the seed, call this before the first
// sharedUtil() or after end(); the constructor then uses up one 48-bit draw.
void Util::setFixedSeed(std::uint32_t seed) {
    g_fixedSeed = seed;
    srand48(static_cast<long>(seed));
    g_seeded48 = true;
}

// Reseeds nothing now: the clock is used when the next singleton seeds its twister, and the 48-bit
// generator continues its sequence.
void Util::clearFixedSeed() {
    g_fixedSeed.reset();
}

const char* Util::sheetName(int index, float frameHeight) {
    if (index < 0 || index >= kSheetCount) return "";
    // Exactly 480 still takes the normal sheet; prepareSheetsFor(), useSheetsFor() and imageName()
    // use the same limit and must change with it.
    return kSheets[index][frameHeight > 480.0f ? 1 : 0];
}

namespace {

// The column registered now: 1 for the "-hd" sheets.
int registeredColumn() {
    // The first row speaks for the whole set, since a switch goes through every row; with no
    // sheets loaded the answer is 0.
    const std::vector<std::string>& loaded = moth::engine().frames().sheetsLoaded();
    return std::find(loaded.begin(), loaded.end(), kSheets[0][1]) != loaded.end() ? 1 : 0;
}

} // namespace

void Util::prepareSheetsFor(float frameHeight) {
    const int column = frameHeight > 480.0f ? 1 : 0;
    if (column == registeredColumn()) return;
    for (int i = 0; i < kSheetCount; ++i) moth::engine().frames().prepareSheet(kSheets[i][column]);
}

bool Util::useSheetsFor(float frameHeight) {
    const int column = frameHeight > 480.0f ? 1 : 0;
    // Read once before the loop, because the answer can change as soon as the first row is
    // swapped.
    const int old = registeredColumn();
    if (column == old) return false;
    moth::SpriteFrameCache& frames = moth::engine().frames();
    for (int i = 0; i < kSheetCount; ++i) {
        std::string error;
        frames.forgetSheet(kSheets[i][old]);
        if (!frames.addSheet(kSheets[i][column], &error)) {
            // The other sheet's frames stay: a blurry picture beats a missing one.
            warnOnce("sprite sheet " + (error.empty() ? std::string(kSheets[i][column]) : error));
        }
    }
    // Also true when some sheet failed to load; only the warning tells of that.
    return true;
}

std::string Util::imageName(const std::string& file, float frameHeight) {
    if (frameHeight <= 480.0f || !file.ends_with(".png")) return file;
    const std::size_t stem = file.size() - 4; // before ".png"
    std::string hd = file.substr(0, stem) + "-hd" + file.substr(stem);
    // "Default.png" at height 960 becomes "Default-hd.png", but only if the file lookup finds a
    // path for it.
    return moth::engine().files().fullPathFor(hd).empty() ? file : hd;
}

std::string Util::imageName(const std::string& file) {
    return imageName(file, moth::engine().director().frameSize().height);
}

// The frame height must be settled before this call, as it picks the column for all sheets. A
// sheet that fails is warned about and the loading goes on.
void Util::dataInit() {
    moth::Engine& engine = moth::engine();
    float frameHeight = engine.director().frameSize().height;
    for (int i = 0; i < kSheetCount; ++i) {
        std::string error;
        const char* sheet = sheetName(i, frameHeight);
        // A missing sheet only leaves its frames out; say so once.
        if (!engine.frames().addSheet(sheet, &error))
            warnOnce("sprite sheet " + (error.empty() ? std::string(sheet) : error));
    }

    moth::Audio& audio = engine.audio();
    for (const char* music : kFirstMusic) audio.preloadMusic(music);
    SoundController::applyMusicLevel();
    for (const char* effect : kEffects) audio.preloadEffect(effect);
    audio.preloadMusic(kFindMusic);
    for (const char* effect : kFindEffects) audio.preloadEffect(effect);
}

void fitLabelWidth(moth::BitmapLabel* label, float maxWidth, float scale) {
    float w = label->contentSize().width;
    // A text 200 wide with maxWidth 150 and scale 1 gets 0.75, and one 100 wide keeps 1. The test
    // for w > 0 keeps an empty label from dividing by zero.
    label->setScale(w * scale > maxWidth && w > 0 ? maxWidth / w : scale);
}

// This and the two clocks below ask the engine without checking that it exists, unlike
// clockSeed(), so they need a running one.
double gettimeofday_sec() {
    return moth::engine().clock().wallSeconds();
}

double monotonic_sec() {
    return moth::engine().clock().monotonicSeconds();
}

double running_sec() {
    return moth::engine().director().runningTime();
}
