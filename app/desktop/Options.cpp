// Flag parsing: "--flag value" and "--flag=value"; numbers are checked, never guessed.
#include "Options.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/RealText.h"
#include "game/state/GameCodes.h"

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars skips no leading spaces,
// takes no plus sign and reports overflow through ec; comparing p with end turns down trailing
// text, so "12x" fails although 12 was read.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Reals through the engine's reader: not every C++ library has floating-point <charconv>.
bool parseNumber(const std::string& s, double& out) {
    // Being a plain function, this overload is chosen over the template when `out` is a double, so
    // callers use one name for both.
    return moth::parseReal(s, out);
}

// Both bounds are allowed values, and the --size check and its error message share them.
constexpr int kLeastSide = 16, kMostSide = 8192;

// The parser itself tells apart only None (no value allowed) and Text (must not be empty). The
// other kinds just mean that a value is required; apply() checks it by the flag's name.
enum class Arg { None, Text, Scale, Size, Seed, Epoch, Mode };

struct Flag {
    const char* name;
    Arg arg;
};

// A name must be here to be accepted and in apply() to have an effect. One listed here alone would
// parse without error and change nothing, because apply() returns success for names it does not
// handle.
constexpr Flag kFlags[] = {
    {"--data-dir", Arg::Text},   {"--assets", Arg::Text},       {"--scale", Arg::Scale},
    {"--fullscreen", Arg::None}, {"--size", Arg::Size},         {"--mute", Arg::None},
    {"--seed", Arg::Seed},       {"--headless", Arg::None},     {"--epoch", Arg::Epoch},
    {"--script", Arg::Text},     {"--record", Arg::Text},       {"--commands-log", Arg::Text},
    {"--audio-log", Arg::Text},  {"--help", Arg::None},         {"-h", Arg::None},
    {"--version", Arg::None},    {"--start-arcade", Arg::Mode}, {"--timing", Arg::Text},
};

// Stores one flag's value and returns "" on success, else the message for the user. Checked values
// are parsed into a local first, so a refused one leaves its option as it was. A repeated flag
// overwrites the earlier value.
std::string apply(Options& o, const std::string& name, const std::string& v) {
    if (name == "--data-dir")
        o.dataDir = v;
    else if (name == "--assets")
        o.assetDir = v;
    else if (name == "--script")
        o.scriptFile = v;
    else if (name == "--record")
        o.recordFile = v;
    else if (name == "--commands-log")
        o.commandsLog = v;
    else if (name == "--audio-log")
        o.audioLog = v;
    else if (name == "--timing")
        o.timingLog = v;
    else if (name == "--fullscreen")
        o.fullscreen = true;
    else if (name == "--mute")
        o.mute = true;
    else if (name == "--headless")
        o.headless = true;
    else if (name == "--help" || name == "-h")
        o.help = true;
    else if (name == "--version")
        o.version = true;
    else if (name == "--scale") {
        int n = 0;
        if (!parseNumber(v, n) || n < 1 || n > 8)
            return "--scale takes a whole number from 1 to 8, not '" + v + "'";
        o.scale = n;
    } else if (name == "--size") {
        // WxH in pixels, each side from 16 to 8192: any shape, the view fills what it can.
        const auto x = v.find_first_of("xX");
        int w = 0, h = 0;
        // "640x960" splits at index 3 into 640 and 960. The npos test must come first, since the
        // substr calls rely on a real position. A missing side gives parseNumber an empty text,
        // and "640x960x2" leaves "960x2"; both are refused.
        if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
            !parseNumber(v.substr(x + 1), h) || w < kLeastSide || h < kLeastSide || w > kMostSide ||
            h > kMostSide)
            return "--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(kLeastSide) +
                   " to " + std::to_string(kMostSide) + ", not '" + v + "'";
        o.size = std::make_pair(w, h);
    } else if (name == "--seed") {
        std::uint32_t n = 0;
        // The type sets the range: 4294967296 overflows 32 bits and "-1" fails because from_chars
        // takes no minus sign for unsigned types.
        if (!parseNumber(v, n))
            return "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
        o.seed = n;
    } else if (name == "--epoch") {
        double s = 0;
        // The isfinite test is needed beside the range: NaN compares false with both limits and
        // would pass them.
        if (!parseNumber(v, s) || !std::isfinite(s) || s < 0 || s > 1e11)
            return "--epoch takes seconds since 1970 (0 or more), not '" + v + "'";
        o.epoch = s;
    } else if (name == "--start-arcade") {
        int m = 0;
        if (!parseNumber(v, m) || !Mode::isArcade(m))
            return "--start-arcade takes an arcade mode from 0 to " +
                   std::to_string(Mode::kArcadeModes - 1) + ", not '" + v + "'";
        o.startArcade = m;
    }
    return {};
}

} // namespace

// Reads the arguments left to right and stops at the first error, when the options may be partly
// filled in, so look at `error` before using them. `args` must not include the program's name, as
// element 0 is already read as a flag.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first '=' only, so "--data-dir=/a=b" gives the value "/a=b". The value is
        // copied before resize() cuts it off the name. Names with a single dash are not split,
        // which makes "-h=1" an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (name == f.name) flag = &f;
        if (!flag) {
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        if (flag->arg == Arg::None) {
            // Tests whether a value was given, not whether it has text, so "--mute=" is refused
            // too.
            if (value) {
                r.error = name + " takes no value";
                return r;
            }
            value = "";
        } else if (!value) {
            if (i + 1 >= args.size()) {
                r.error = name + " needs a value";
                return r;
            }
            // Takes the next argument whatever it looks like and steps past it. "--seed -1"
            // therefore gets the seed's own message instead of one about an unknown option.
            value = args[++i];
        }
        // Only texts need this test; an empty number is turned down by parseNumber, with a message
        // that states the range.
        if (flag->arg == Arg::Text && value->empty()) {
            r.error = name + " needs a non-empty value";
            return r;
        }
        if (std::string e = apply(r.options, name, *value); !e.empty()) {
            r.error = e;
            return r;
        }
    }
    // Rules between flags wait until all are read, so the order on the command line does not
    // matter: --epoch may come before --headless.
    if (r.options.scale && r.options.size) {
        r.error = "--scale and --size both set the window's size; give one";
        return r;
    }
#ifndef __EMSCRIPTEN__
    // A page may set the date for its tests; on the desktop only a headless run has a
    // virtual clock.
    if (r.options.epoch && !r.options.headless) {
        r.error = "--epoch sets the virtual clock of --headless runs; add --headless";
        return r;
    }
#endif
    return r;
}

// The raw string is shown exactly as laid out here, line breaks and indentation included. Nothing
// ties it to kFlags or to the limits checked in apply(), so a changed flag or range has to be
// edited here as well.
std::string usageText() {
    return R"(Usage: velmoth [OPTIONS]

Velmoth, the digging puzzle game.

  --data-dir DIR       where saves go (default: $XDG_DATA_HOME/velmoth,
                       else ~/.local/share/velmoth); created if missing
  --assets DIR         asset directory (default: next to the binary, then the
                       install prefix)
  --scale N            window size 320N x 480N, N from 1 to 8 (default: the
                       largest 2:3 window that fits the screen; headless 2)
  --size WxH           window (or headless picture) size in pixels, any shape;
                       the view is 320 points wide and 480 to 720 points high
  --fullscreen         start fullscreen (F11 or Alt+Enter toggles)
  --mute               no audio device; sound calls do nothing
  --seed N             fixed seed for both random generators (default: the clock)
  --headless           no window and no audio device: offscreen drawing, fixed
                       1/60 s steps as fast as possible, virtual wall clock
  --epoch SECONDS      start of the virtual wall clock (headless; default: now)
  --script FILE        timed input, one event a line (see below)
  --record FILE        write this session's input as a script that replays it
                       (the game's clock then moves in whole 1/60 s steps)
  --commands-log FILE  append every command-channel text, one a line
  --audio-log FILE     append every audio call, one a line
  --help, --version    this text / the version

Debug only:
  --start-arcade N     start in arcade play, mode N (0 time attack, 1 500 m,
                       2 1000 m, 3 endless) instead of the splash
  --timing FILE        write when each frame was shown and its drawing's CPU
                       time, in ms since VELMOTH_EXEC_NS (launcher's clock) or
                       since start, and when every picture was up

Script lines (T: seconds since start on the wall clock; # starts a comment):
  T tap X Y | T down X Y | T move X Y | T up X Y     (design points, 320 x H)
  T tap-frame NAME      tap the one visible button showing frame or image NAME
  T key KEY | T key-down KEY | T key-up KEY     (a press; or held from down to up)
      KEY: left, right, up, down, enter, pause, pageup, pagedown, back, tab, shift-tab
  T background | T foreground
  T screenshot FILE.png | T dump FILE.json | T quit

Playing: mouse or touch = finger; the Left, Down and Right arrows press the
on-screen buttons (held, they repeat at the game's pace); P or Escape pauses and
resumes, answers No on a dialog and goes back elsewhere; on the menus the arrows
move a focus mark, Enter or Space presses, PageUp/PageDown turn the stage pages;
Tab and Shift+Tab walk every screen's buttons (in the word-find, where the arrows
move the cursor over the grid, they reach the hint, help and pause buttons).
A game controller's d-pad, A, Start, B, shoulder buttons and Y (as Tab) do the same. Ctrl+Q
quits (a run pauses first). F11 or
Alt+Enter toggles fullscreen; a window taller than 2:3 shows more of the game
(up to 4:9), any other shape keeps bars.
)";
}
