// Script lines: "T event args". Numbers are read whole; a trailing word is an error.
#include "Script.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "KeyNames.h"
#include "engine/base/RealText.h"

namespace {

// The finite check matters to the callers: a NaN would pass both the "below 0" and the "past the
// limit" comparisons, since each is false for it.
bool readFloat(const std::string& s, double& out) {
    return moth::parseReal(s, out) && std::isfinite(out);
}

// A word as an error message shows it: printable ASCII, not too long.
std::string shown(const std::string& word) {
    std::string s;
    for (unsigned char c : word.substr(0, 40)) s += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    return word.size() > 40 ? s + "..." : s;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The rest of the line after the first `n` words, trimmed (file names may hold spaces).
std::string restAfter(const std::string& line, int n) {
    // Each pass skips blanks and then one word, leaving `i` at the blank behind it. With n = 2,
    // "2.5 dump my file.json" yields "my file.json". If the line ends early, `i` becomes npos, the
    // later searches stay at npos, and the result is empty.
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = line.find_first_not_of(" \t", i);
        i = line.find_first_of(" \t", i);
    }
    const std::size_t b = line.find_first_not_of(" \t", i);
    if (b == std::string::npos) return {};
    // The carriage return is trimmed too, so a file name from a script with CRLF line ends does
    // not carry one.
    const std::size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

struct Word {
    const char* name;
    ScriptEvent::Kind kind;
};

// Used in both directions: parseLine looks a row up by name, wordOf by kind. A kind without a row
// could not be read, and would be written as "?", which parseLine refuses.
constexpr Word kWords[] = {
    {"tap", ScriptEvent::Kind::Tap},
    {"down", ScriptEvent::Kind::Down},
    {"move", ScriptEvent::Kind::Move},
    {"up", ScriptEvent::Kind::Up},
    {"tap-frame", ScriptEvent::Kind::TapFrame},
    {"key", ScriptEvent::Kind::Key},
    {"key-down", ScriptEvent::Kind::KeyDown},
    {"key-up", ScriptEvent::Kind::KeyUp},
    {"background", ScriptEvent::Kind::Background},
    {"foreground", ScriptEvent::Kind::Foreground},
    {"screenshot", ScriptEvent::Kind::Screenshot},
    {"dump", ScriptEvent::Kind::Dump},
    {"quit", ScriptEvent::Kind::Quit},
};

const char* wordOf(ScriptEvent::Kind k) {
    for (const Word& w : kWords)
        if (w.kind == k) return w.name;
    return "?";
}

// Parses one line into `e`; returns the reason when it is malformed.
std::string parseLine(const std::string& line, ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    // There is at least one word here, because parseScript skips lines that hold nothing but
    // blanks; w[0] relies on that.
    const std::vector<std::string> w = words(line);
    if (!readFloat(w[0], e.time) || e.time < 0)
        return "'" + shown(w[0]) + "' is not a time (seconds, 0 or more)";
    // The limit itself is still accepted: 86400 passes, 86400.5 does not.
    if (e.time > kMaxScriptSeconds)
        return "'" + shown(w[0]) + "' is past the latest time a script may name (" +
               std::to_string(static_cast<long>(kMaxScriptSeconds)) + " s)";
    if (w.size() < 2) return "an event is missing after the time";
    const Word* word = nullptr;
    for (const Word& k : kWords)
        if (w[1] == k.name) word = &k;
    if (!word) return "unknown event '" + shown(w[1]) + "'";
    e.kind = word->kind;

    switch (e.kind) {
    case K::Tap:
    case K::Down:
    case K::Move:
    case K::Up: {
        double x = 0, y = 0;
        // The count includes the time and the event, so "1.5 tap 160 240" has four words. Testing
        // it first makes w[2] and w[3] exist below.
        if (w.size() != 4) return w[1] + " takes X Y in design points";
        if (!readFloat(w[2], x) || !readFloat(w[3], y))
            return w[1] + ": '" + shown(w[2]) + " " + shown(w[3]) + "' are not two numbers";
        // Points are floats: a number past their range would become infinite.
        if (!std::isfinite(float(x)) || !std::isfinite(float(y)))
            return w[1] + ": '" + shown(w[2]) + " " + shown(w[3]) + "' lie outside any screen";
        e.point = {float(x), float(y)};
        return {};
    }
    case K::TapFrame:
        if (w.size() != 3) return "tap-frame takes one frame or image name";
        e.arg = w[2];
        return {};
    case K::Key:
    case K::KeyDown:
    case K::KeyUp:
        // The count is tested first, so w[2] is only read when it is there; keyFromWord fills
        // e.key on the way.
        if (w.size() != 3 || !keyFromWord(w[2], e.key))
            return w[1] + " takes one of " + keyWordList();
        return {};
    case K::Screenshot:
    case K::Dump:
        // Taken from the raw line instead of `w`, because splitting would lose the blanks inside a
        // file name.
        e.arg = restAfter(line, 2);
        if (e.arg.empty()) return w[1] + " needs a file name";
        return {};
    case K::Background:
    case K::Foreground:
    case K::Quit:
        if (w.size() != 2) return w[1] + " takes nothing after it";
        return {};
    }
    return {};
}

} // namespace

// Works in one pass and stops at the first bad line. Each refusal clears the events already
// gathered, so the caller gets either the whole script or an error, not a part of one.
ParsedScript parseScript(const std::string& text) {
    ParsedScript r;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    double last = 0;
    int outputs = 0, outputsThisSecond = 0;
    // No time is negative, so -1 matches no second and the first output starts a fresh count.
    double second = -1;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // one an editor shows.
        ++n;
        // Every blank the word splitter skips, so that a line it finds no word on is blank.
        const std::size_t first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptEvent e;
        e.line = n;
        if (std::string why = parseLine(line, e); !why.empty()) {
            r.error = "line " + std::to_string(n) + ": " + why;
            r.events.clear();
            return r;
        }
        // Equal times are allowed and keep the order of their lines. The output count below also
        // leans on this rule: once a second is left, no later line can return to it.
        if (e.time < last) {
            r.error = "line " + std::to_string(n) + ": time goes back (" + shown(words(line)[0]) +
                      " after an earlier line's later time)";
            r.events.clear();
            return r;
        }
        last = e.time;
        if (e.kind == ScriptEvent::Kind::Screenshot || e.kind == ScriptEvent::Kind::Dump) {
            // The bounds go by whole seconds, not by a sliding window: 20 outputs at 1.9 and 20
            // more at 2.0 both pass, as their floors are 1 and 2.
            if (std::floor(e.time) != second) {
                second = std::floor(e.time);
                outputsThisSecond = 0;
            }
            std::string over;
            // Counting up before comparing lets the 20th output of a second through and refuses
            // the 21st. The total is only raised when this test passes, and works the same way:
            // the 1000th is accepted, the 1001st refused.
            if (++outputsThisSecond > kMaxOutputsPerScriptSecond)
                over = "more than " + std::to_string(kMaxOutputsPerScriptSecond) +
                       " screenshots and dumps within one second (the limit is " +
                       std::to_string(kMaxOutputsPerScriptSecond) + " a second)";
            else if (++outputs > kMaxScriptOutputs)
                over = "more than " + std::to_string(kMaxScriptOutputs) +
                       " screenshots and dumps in all (the limit is " +
                       std::to_string(kMaxScriptOutputs) + " a script)";
            if (!over.empty()) {
                r.error = "line " + std::to_string(n) + ": " + over;
                r.events.clear();
                return r;
            }
        }
        // The move comes last, after the checks above have read the time and kind from `e`.
        r.events.push_back(std::move(e));
    }
    return r;
}

// The counterpart of parseLine: the words come out in the order it expects them, so a change to
// one event's arguments has to be made in both.
std::string formatScriptEvent(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    // Room for any finite time in fixed notation (up to 309 digits), so the line never loses
    // its event word to truncation.
    char head[400];
    std::snprintf(head, sizeof head, "%.6f %s", e.time, wordOf(e.kind));
    std::string s = head;
    switch (e.kind) {
    case K::Tap:
    case K::Down:
    case K::Move:
    case K::Up: {
        // %.9g gives back the same float when read again.
        char xy[64];
        std::snprintf(xy, sizeof xy, " %.9g %.9g", double(e.point.x), double(e.point.y));
        s += xy;
        break;
    }
    case K::Key:
    case K::KeyDown:
    case K::KeyUp:
        s += std::string(" ") + keyWord(e.key);
        break;
    case K::TapFrame:
    case K::Screenshot:
    case K::Dump:
        s += " " + e.arg;
        break;
    default:
        break;
    }
    return s;
}
