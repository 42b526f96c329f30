// Timed input scripts: parsing (a bad line refuses the whole script, naming the line) and
// writing the lines a recording produces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Key.h"

struct ScriptEvent {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        TapFrame,
        Key,     // a press: down and at once up again
        KeyDown, // held from here ...
        KeyUp,   // ... to here
        Background,
        Foreground,
        Screenshot,
        Dump,
        Quit
    };
    double time = 0; // seconds since start on the (virtual) wall clock
    Kind kind = Kind::Quit;
    moth::Vec2 point;                // Tap, Down, Move, Up
    moth::Key key = moth::Key::Left; // Key, KeyDown, KeyUp
    std::string arg;                 // TapFrame: frame name; Screenshot, Dump: file
    int line = 0;                    // 1-based line in the script
};

struct ParsedScript {
    std::vector<ScriptEvent> events; // in time order (the order of the lines)
    std::string error;               // "line N: ..." when the script is refused
};

// The latest time a script may name: a day of play, far past any recorded session, so that a
// hostile time (1e300) cannot keep the game running for ever.
constexpr double kMaxScriptSeconds = 86400;
// The most outputs (screenshots and dumps) a script may ask for within one second of its
// time and in all: each is real work (a whole frame drawn and encoded, a scene written out),
// so a script of thousands of them in a second must not keep the game busy for minutes.
constexpr int kMaxOutputsPerScriptSecond = 20;
constexpr int kMaxScriptOutputs = 1000;
// The largest script file read: a recorded session of many hours fits with room to spare.
constexpr std::size_t kMaxScriptBytes = 8u << 20;

// Blank lines and lines starting with '#' are skipped. Times must not go back nor pass
// kMaxScriptSeconds, and the outputs stay within the bounds above.
ParsedScript parseScript(const std::string& text);
// One script line for an event (no newline), read back exactly by parseScript.
std::string formatScriptEvent(const ScriptEvent& e);
