// Sound synthesis and MP3 encoding.
#include "SoundBaker.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Computes the game's effects and looping tunes sample by sample and has the lame program turn
// them into MP3s. Voices such as tone() and noise() add into a float buffer through a Mixer; an
// effect is a few such calls, a song is rendered bar by bar from its sections. Effects are then
// brought to a loudness set by their role, songs to a common peak. SoundBaker::write() checks the
// tunes first, then shares the jobs among threads, each job passing through a temporary WAV. The
// tables of effects, roles and songs stay unchanged once built, so the threads read them without
// locks.
extern char** environ;

namespace bake {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * M_PI;

using Buffer = std::vector<float>;

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles the pitch, and note 60 gives
// about 261.6 Hz.
double midiHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

// A xorshift generator: the same seed gives the same noise, so an effect does not vary from bake
// to bake. The seed must not be 0, since shifts and xors never lead out of that state.
struct Noise {
    std::uint32_t s = 12345;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2 - 1;
    }
};

// Adds one voice into a buffer. With `wrap` the buffer is a loop: what runs past its end
// continues at its start, so the seam is as smooth as any other point.
struct Mixer {
    // Held by reference, so the buffer must outlive the mixer and keep its size. Voices sum
    // without clipping; levels are set after all have been added.
    Buffer& buf;
    bool wrap;
    void add(std::size_t i, double v) {
        if (i >= buf.size()) {
            if (!wrap) return;
            i %= buf.size();
        }
        buf[i] += static_cast<float>(v);
    }
};

// Climbs in a straight line to 1 over `attack` seconds, then drops to 1/e of its level every
// `decay` seconds. With an attack of 0 the division is never reached.
double env(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// --- voices -----------------------------------------------------------------------------

void tone(Mixer& m, double start, double dur, double hz, double gain, double attack, double decay,
          int kind) {
    // kind 0 sine, 1 soft square (odd harmonics), 2 triangle, 3 bell (FM)
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    // An upper bound: five decays after `dur` the envelope is below 1 %. For se_select that is
    // 0.05 + 5 * 0.03 = 0.2 s, more than its 0.12 s buffer, and the Mixer drops the excess.
    std::size_t n = static_cast<std::size_t>((dur + decay * 5) * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double e = env(t, attack, decay);
        // `dur` is where the note is let go, not where it stops: from there a 40 ms release
        // multiplies in, starting at a factor of 1 so there is no step.
        if (t > dur) e *= std::exp(-(t - dur) / 0.04);
        // The attack starts at 0, so without the second test the voice would end on its first
        // sample.
        if (e < 1e-4 && t > attack) break;
        phase += hz / kRate;
        double p = kTau * phase, v;
        switch (kind) {
        case 1:
            v = std::sin(p) + std::sin(3 * p) / 3 * 0.6 + std::sin(5 * p) / 5 * 0.35;
            break;
        case 2:
            v = 2 / M_PI * std::asin(std::sin(p));
            break;
        case 3:
            // The modulator runs at 3.5 times the pitch and its depth falls from 1.8 to about 0.09
            // in half a second, so a bright strike settles into nearly a sine.
            v = std::sin(p + 1.8 * std::exp(-t * 6) * std::sin(p * 3.5));
            break;
        default:
            v = std::sin(p);
        }
        m.add(s0 + i, v * e * gain);
    }
}

void sweep(Mixer& m, double start, double dur, double hz0, double hz1, double gain, int kind) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(dur * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / n;
        // Glides by equal ratios, which the ear takes as even: 900 to 220 Hz passes 445 Hz at half
        // time. Both ends must be above 0.
        double hz = hz0 * std::pow(hz1 / hz0, t);
        // Adding up the phase keeps the wave unbroken while hz changes.
        phase += hz / kRate;
        double p = kTau * phase;
        double v = kind == 1 ? (std::sin(p) > 0 ? 1.0 : -1.0) * 0.5 : std::sin(p);
        // Here t is the fraction of the sweep done, not seconds: full level comes after about 1/30
        // of it, then a straight fall toward silence at the end.
        double e = std::min(1.0, t * 30) * (1 - t);
        m.add(s0 + i, v * e * gain);
    }
}

void noise(Mixer& m, double start, double dur, double gain, double decay, double colour,
           std::uint32_t seed) {
    // colour 0..1: 0 dark rumble, 1 bright hiss (a one-pole filter between the two)
    Noise nz{seed};
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>(dur * kRate);
    // The share of the gap to the new sample that the filter closes each step: 0.02 is slow and
    // dark, 0.92 follows the input closely.
    double lp = 0, a = 0.02 + colour * 0.9;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double w = nz.next();
        lp += a * (w - lp);
        // Bright noise is the input less half its low part. Otherwise the low part itself is used,
        // with more gain the darker it is: 1.4 at colour 0.1, 0.9 at 0.6.
        double v = colour > 0.7 ? w - lp * 0.5 : lp * (1.5 - colour);
        m.add(s0 + i, v * gain * env(t, 0.002, decay));
    }
}

void kick(Mixer& m, double start, double gain) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < kRate * 0.25; ++i) {
        double t = double(i) / kRate;
        // The pitch falls from 155 Hz toward 45 Hz, most of the way within a tenth of a second,
        // which makes a plain sine sound like a struck drum.
        phase += (45 + 110 * std::exp(-t * 30)) / kRate;
        m.add(s0 + i, std::sin(kTau * phase) * env(t, 0.002, 0.08) * gain);
    }
}

void normalise(Buffer& b, double peak) {
    float mx = 0;
    for (float v : b) mx = std::max(mx, std::abs(v));
    if (mx <= 0) return;
    float k = static_cast<float>(peak / mx);
    for (float& v : b) v *= k;
}

void fadeEnds(Buffer& b) {
    // 5 ms (220 samples), or a quarter of a short buffer so the two fades never overlap. A voice
    // cut off by the buffer's end gets a quick fade instead of a click.
    std::size_t n = std::min<std::size_t>(b.size() / 4, kRate / 200);
    for (std::size_t i = 0; i < n; ++i) {
        float k = float(i) / n;
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
}

// --- effects ----------------------------------------------------------------------------

using EffectFn = std::function<void(Mixer&)>;

struct EffectDef {
    const char* name;
    double seconds;
    // Gains inside an effect only balance its voices against each other, as levelEffect() rescales
    // the sum.
    EffectFn draw;
};

const std::vector<EffectDef>& effectDefs() {
    static const std::vector<EffectDef> defs = {
        {"se_select", 0.12, [](Mixer& m) { tone(m, 0, 0.05, 1320, 0.6, 0.002, 0.03, 1); }},
        {"se_item_cure", 0.6,
         [](Mixer& m) {
             const double n[] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i) tone(m, i * 0.07, 0.1, midiHz(n[i]), 0.5, 0.004, 0.12, 3);
         }},
        {"se_end", 1.6,
         [](Mixer& m) {
             const double n[] = {79, 76, 72, 67};
             for (int i = 0; i < 4; ++i) tone(m, i * 0.18, 0.2, midiHz(n[i]), 0.5, 0.005, 0.2, 3);
             for (double k : {60.0, 64.0, 67.0}) tone(m, 0.72, 0.5, midiHz(k), 0.25, 0.01, 0.35, 2);
         }},
        {"se_clearGround", 1.0,
         [](Mixer& m) {
             noise(m, 0, 0.5, 0.35, 0.15, 0.9, 3);
             for (double k : {72.0, 76.0, 79.0, 84.0})
                 tone(m, 0.1, 0.4, midiHz(k), 0.22, 0.01, 0.3, 3);
         }},
        {"se_drop", 0.5, [](Mixer& m) { sweep(m, 0, 0.45, 900, 220, 0.6, 0); }},
        {"se_break", 0.25,
         [](Mixer& m) {
             noise(m, 0, 0.2, 0.7, 0.05, 0.45, 7);
             kick(m, 0, 0.5);
         }},
        {"se_break_wood", 0.35,
         [](Mixer& m) {
             noise(m, 0, 0.06, 0.9, 0.015, 0.95, 9);
             tone(m, 0, 0.05, 180, 0.6, 0.001, 0.06, 2);
             noise(m, 0.03, 0.25, 0.5, 0.07, 0.3, 11);
         }},
        // A refused dig into steel: a low, muffled clank that dies at once.
        {"se_steel", 0.3,
         [](Mixer& m) {
             tone(m, 0, 0.12, 146, 0.55, 0.001, 0.07, 1);
             tone(m, 0, 0.08, 97, 0.5, 0.001, 0.09, 0);
             noise(m, 0, 0.06, 0.4, 0.02, 0.1, 13);
         }},
        {"se_item_life", 0.6,
         [](Mixer& m) {
             sweep(m, 0, 0.3, 600, 1800, 0.35, 0);
             tone(m, 0.25, 0.2, midiHz(88), 0.4, 0.003, 0.15, 3);
         }},
        {"se_chain", 0.35,
         [](Mixer& m) {
             tone(m, 0, 0.08, midiHz(84), 0.5, 0.002, 0.08, 3);
             tone(m, 0.08, 0.12, midiHz(91), 0.5, 0.002, 0.12, 3);
         }},
        // Low life: a soft, short double blip the game repeats, quicker as life falls.
        {"se_warning", 0.25,
         [](Mixer& m) {
             tone(m, 0, 0.06, midiHz(76), 0.4, 0.004, 0.05, 1);
             tone(m, 0.1, 0.06, midiHz(72), 0.4, 0.004, 0.06, 1);
         }},
        // A block coming to rest in the miner's column: a dull thud.
        {"se_land", 0.3,
         [](Mixer& m) {
             kick(m, 0, 0.6);
             noise(m, 0, 0.1, 0.4, 0.03, 0.2, 31);
         }},
        // The miner crushed: a heavy crash that falls away.
        {"se_crush", 0.9,
         [](Mixer& m) {
             kick(m, 0, 1.0);
             noise(m, 0, 0.6, 0.9, 0.2, 0.35, 37);
             sweep(m, 0.05, 0.5, 400, 60, 0.4, 0);
         }},
        {"se_attack", 0.8,
         [](Mixer& m) {
             noise(m, 0, 0.35, 0.5, 0.12, 0.85, 13);
             sweep(m, 0, 0.3, 300, 1400, 0.25, 1);
             kick(m, 0.28, 0.9);
             noise(m, 0.28, 0.4, 0.6, 0.12, 0.25, 17);
         }},
        {"se_coin", 0.4,
         [](Mixer& m) {
             tone(m, 0, 0.07, midiHz(83), 0.45, 0.002, 0.05, 1);
             tone(m, 0.07, 0.25, midiHz(88), 0.45, 0.002, 0.15, 1);
         }},
        {"se_bomb", 1.0,
         [](Mixer& m) {
             kick(m, 0, 1.0);
             noise(m, 0, 0.9, 0.9, 0.25, 0.15, 19);
             noise(m, 0, 0.2, 0.4, 0.05, 0.9, 23);
         }},
        {"se_xline", 0.6,
         [](Mixer& m) {
             noise(m, 0, 0.5, 0.6, 0.15, 0.95, 29);
             sweep(m, 0, 0.4, 2000, 150, 0.35, 1);
         }},
        {"se_yline", 0.6,
         [](Mixer& m) {
             for (int i = 0; i < 6; ++i)
                 tone(m, i * 0.05, 0.06, midiHz(84 + i * 2), 0.35, 0.002, 0.1, 3);
         }},
        {"findse_blink", 0.35,
         [](Mixer& m) {
             tone(m, 0, 0.06, midiHz(96), 0.4, 0.002, 0.06, 0);
             tone(m, 0.12, 0.06, midiHz(96), 0.4, 0.002, 0.08, 0);
         }},
        {"findse_down", 0.35,
         [](Mixer& m) {
             tone(m, 0, 0.08, midiHz(79), 0.45, 0.003, 0.08, 3);
             tone(m, 0.09, 0.15, midiHz(74), 0.45, 0.003, 0.12, 3);
         }},
        {"findse_end", 1.5,
         [](Mixer& m) {
             const double n[] = {72, 76, 79, 84, 79, 84};
             const double t[] = {0, 0.12, 0.24, 0.36, 0.6, 0.72};
             for (int i = 0; i < 6; ++i)
                 tone(m, t[i], i == 5 ? 0.5 : 0.1, midiHz(n[i]), 0.45, 0.004, 0.2, 1);
         }},
        {"findse_game_start", 0.8,
         [](Mixer& m) {
             tone(m, 0, 0.5, midiHz(84), 0.4, 0.005, 0.3, 1);
             tone(m, 0, 0.5, midiHz(91), 0.25, 0.005, 0.3, 3);
         }},
        {"findse_move", 0.06, [](Mixer& m) { tone(m, 0, 0.02, 2200, 0.35, 0.001, 0.012, 0); }},
        {"findse_ng", 0.5,
         [](Mixer& m) {
             tone(m, 0, 0.14, 150, 0.5, 0.003, 0.2, 1);
             tone(m, 0.18, 0.2, 140, 0.5, 0.003, 0.2, 1);
         }},
        {"findse_ok", 0.5,
         [](Mixer& m) {
             tone(m, 0, 0.08, midiHz(79), 0.45, 0.003, 0.1, 3);
             tone(m, 0.1, 0.25, midiHz(86), 0.45, 0.003, 0.2, 3);
         }},
        {"findse_select", 0.1, [](Mixer& m) { sweep(m, 0, 0.07, 500, 1100, 0.5, 0); }},
        {"findse_star", 0.6,
         [](Mixer& m) {
             for (int i = 0; i < 4; ++i)
                 tone(m, i * 0.04, 0.05, midiHz(91 + i * 3), 0.3, 0.002, 0.15, 3);
         }},
    };
    return defs;
}

// How loud an effect sounds is set by how often a player hears it: ticks under the finger
// are soft, digs a little louder, pick-ups above them, rewards and blasts on top. The level is
// the loudest 50 ms of the effect (its RMS), so a long tail does not count against it.
struct Role {
    // Relative to a full scale of 1.0: -22 dB is an RMS of about 0.079, -10 dB about 0.316.
    double levelDb;
    std::vector<const char*> effects;
};
const std::vector<Role>& roles() {
    static const std::vector<Role> r = {
        {-22, {"findse_move", "se_select", "findse_select", "se_warning"}},
        {-18,
         {"se_break", "se_steel", "se_break_wood", "se_chain", "se_land", "findse_blink",
          "findse_down", "findse_ng"}},
        {-15, {"se_drop", "se_coin", "se_item_life", "se_item_cure", "findse_ok"}},
        {-12, {"se_clearGround", "se_yline", "findse_star", "findse_game_start"}},
        {-10, {"se_bomb", "se_attack", "se_xline", "se_end", "se_crush", "findse_end"}},
    };
    return r;
}

double effectLevelDb(const std::string& name) {
    for (const Role& role : roles())
        for (const char* e : role.effects)
            if (name == e) return role.levelDb;
    return -15;
}

// The decoder may overshoot the encoder's input a little: peaks stay well under full scale.
constexpr double kEffectPeak = 0.6;
constexpr double kMusicPeak = 0.75;

double loudestWindowRms(const Buffer& b) {
    const std::size_t win = kRate / 20;
    double best = 0;
    // Windows of 2205 samples start every 1102, so a short burst cut by one window's edge sits
    // inside a neighbouring one.
    for (std::size_t i = 0; i < b.size(); i += win / 2) {
        const std::size_t end = std::min(b.size(), i + win);
        double sum = 0;
        for (std::size_t k = i; k < end; ++k) sum += double(b[k]) * b[k];
        // Divided by the full window even when fewer samples are left, so a very short sound
        // counts as if padded with silence.
        best = std::max(best, sum / win);
        if (end == b.size()) break;
    }
    return std::sqrt(best);
}

// Rounds off what rises above the knee so no sample passes `cap`: a blast keeps its body while
// its first crack stays under full scale.
void softLimit(Buffer& b, double cap) {
    // With a cap of 0.6 the knee is 0.36 and the room 0.24; a sample of 0.9 becomes 0.36 + 0.24 *
    // tanh(2.25), about 0.595. tanh starts with slope 1, so the curve leaves the knee without a
    // corner.
    const double knee = 0.6 * cap, room = cap - knee;
    for (float& v : b) {
        const double a = std::abs(v);
        if (a <= knee) continue;
        const double limited = knee + room * std::tanh((a - knee) / room);
        v = static_cast<float>(v < 0 ? -limited : limited);
    }
}

// Brings the effect's loudest 50 ms to its role's level; twice, since the limiter takes a
// little of what the first gain gave.
void levelEffect(Buffer& b, double levelDb) {
    for (int pass = 0; pass < 2; ++pass) {
        const double rms = loudestWindowRms(b);
        if (rms <= 0) return;
        const double k = std::pow(10.0, levelDb / 20) / rms;
        for (float& v : b) v = static_cast<float>(v * k);
        // Last in each pass, so the cap holds even where the level then ends a little low.
        softLimit(b, kEffectPeak);
    }
}

// --- music ------------------------------------------------------------------------------

// A section is eight bars: its chords, its tune and how it is played. A song is a row of
// sections that returns to its first one at the end, so a minute of music goes round without
// the same bars coming back four times a minute.
struct Section {
    // The chord count sets the section's length, and the tune needs 8 eighths for each chord;
    // write() refuses to bake otherwise.
    std::vector<int> chords; // scale degree of each bar's chord (0-based), 8 bars
    // 8th notes, a bar of 8 between '|'s: scale degree digits '1'..'9', 'a'=10..; '.' rest,
    // '-' hold.
    std::string melody;
    int leadKind;   // the voice of the tune
    int leadOctave; // 0 or 1 above its home
    int drums;      // 0 none, 1 hats and a soft kick, 2 the full kit
    int bass;       // 0 root and fifth on the beats, 1 eighths on the root, 2 one long root
    bool plucks;    // off-beat chord plucks
};

// One loop: `form` is played in order, four beats to a bar, and its end has to lead back into its
// first section. The name is also the stem of the MP3 file.
struct Song {
    const char* name;
    double bpm;
    int rootMidi;
    bool minor;
    std::vector<Section> form;
};

int scaleStep(int degree, bool minor) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorS[] = {0, 2, 3, 5, 7, 8, 10};
    // Degrees past the seventh go on into the next octave: 8 is octave 1, step 1, which is 14
    // semitones in major. The degree must not be negative.
    int oct = degree / 7, d = degree % 7;
    return oct * 12 + (minor ? minorS[d] : major[d]);
}

// The same tune and chords played another way.
Section variant(Section s, int leadKind, int leadOctave, int drums, int bass, bool plucks) {
    s.leadKind = leadKind;
    s.leadOctave = leadOctave;
    s.drums = drums;
    s.bass = bass;
    s.plucks = plucks;
    return s;
}

// `bar` counts within the section and picks the chord; `t0` is the bar's start in the whole song.
// Bass, pad, plucks and drums can be laid down in any order, since the mixer only adds. The tune
// is left to renderSong(), which needs it on a separate track.
void renderBar(Mixer& m, const Song& s, const Section& sec, int bar, double t0, int seed) {
    const double beat = 60.0 / s.bpm, eighth = beat / 2;
    const int deg = sec.chords[bar % sec.chords.size()];
    // Taking every other scale step makes the chord, so the scale decides its colour: in major,
    // degree 1 gives 2, 5 and 9 semitones, a minor chord.
    const int root = s.rootMidi + scaleStep(deg, s.minor);
    const int third = s.rootMidi + scaleStep(deg + 2, s.minor);
    const int fifth = s.rootMidi + scaleStep(deg + 4, s.minor);
    if (sec.bass == 2) {
        tone(m, t0, 4 * beat * 0.9, midiHz(root - 24), 0.34, 0.02, 0.8, 2);
    } else {
        const int steps = sec.bass == 1 ? 8 : 4;
        const double step = 4 * beat / steps;
        for (int b = 0; b < steps; ++b) {
            const int note = sec.bass == 0 && b % 2 ? fifth : root;
            tone(m, t0 + b * step, step * 0.8, midiHz(note - 24), sec.bass == 1 ? 0.26 : 0.32,
                 0.005, sec.bass == 1 ? 0.12 : 0.25, 2);
        }
    }
    // Pad: the chord, soft, over the whole bar.
    for (int note : {root, third, fifth})
        tone(m, t0, 4 * beat * 0.95, midiHz(note - 12), 0.06, 0.15, 1.2, 0);
    if (sec.plucks)
        for (int b = 0; b < 4; ++b)
            for (int note : {third, fifth})
                tone(m, t0 + b * beat + eighth, eighth * 0.5, midiHz(note), 0.05, 0.003, 0.08, 3);
    // Kicks fall on beats 1 and 3, and the full kit adds a noise snare on 2 and 4; the hat sits
    // between the beats in both kits. The seeds change with beat and bar, so the hits are not
    // exact copies of each other.
    for (int b = 0; b < 4 && sec.drums > 0; ++b) {
        if (b % 2 == 0)
            kick(m, t0 + b * beat, sec.drums == 2 ? 0.45 : 0.25);
        else if (sec.drums == 2)
            noise(m, t0 + b * beat, 0.15, 0.22, 0.05, 0.6, seed + b);
        noise(m, t0 + b * beat + eighth, 0.04, 0.08, 0.012, 0.98, seed + 50 + b);
    }
}

Buffer renderSong(const Song& s) {
    const double beat = 60.0 / s.bpm, eighth = beat / 2;
    std::size_t bars = 0;
    for (const Section& sec : s.form) bars += sec.chords.size();
    // bgm_title has 4 sections of 8 bars at 120 bpm: 32 * 4 * 0.5 = 64 s, or 2,822,400 samples.
    // Tails of the last bar wrap around and ring into the first.
    const double length = double(bars) * 4 * beat;
    Buffer buf(static_cast<std::size_t>(std::llround(length * kRate)), 0.f);
    Mixer m{buf, true};
    // The tune on its own track so it can take a dotted-eighth echo (wrapped like everything
    // else, so the seam stays clean).
    Buffer leadTrack(buf.size(), 0.f);
    Mixer lead{leadTrack, true};
    int bar = 0;
    for (const Section& sec : s.form) {
        // Taken before the loop below moves `bar` on, so the tune starts together with the
        // section's first chord.
        const double start = bar * 4 * beat;
        for (std::size_t b = 0; b < sec.chords.size(); ++b, ++bar)
            renderBar(m, s, sec, static_cast<int>(b), bar * 4 * beat, 100 + bar * 8);
        std::string mel;
        // Without the bar lines a character's index is its time in eighths, and a hold may run
        // across bars.
        for (char ch : sec.melody)
            if (ch != '|') mel += ch;
        for (std::size_t i = 0; i < mel.size(); ++i) {
            const char ch = mel[i];
            if (ch == '.' || ch == '-') continue;
            // '1' is degree 0 and '9' is 8; 'a' carries on at 9.
            const int degree = ch >= 'a' ? ch - 'a' + 9 : ch - '1';
            // In "1---|--------" the note has 11 holds and lasts 12 eighths, less a tenth left as
            // a gap. A '-' that follows a rest stays silent.
            std::size_t holds = 0;
            while (i + 1 + holds < mel.size() && mel[i + 1 + holds] == '-') ++holds;
            const double dur = eighth * (1 + holds) * 0.9;
            // The tune's home is an octave above the root: in the opening of bgm_title, '5' is 60
            // + 12 + 7 = 79.
            const int note = s.rootMidi + 12 * (1 + sec.leadOctave) + scaleStep(degree, s.minor);
            tone(lead, start + i * eighth, dur, midiHz(note), sec.leadOctave ? 0.15 : 0.2, 0.008,
                 0.35 + holds * 0.1, sec.leadKind);
        }
    }
    const std::size_t n = buf.size(), delay = static_cast<std::size_t>(eighth * 1.5 * kRate);
    // Adding n before subtracting keeps the unsigned index from going below zero, and the modulo
    // lets the first notes hear echoes of the last. Both echoes read the dry track, so they do not
    // feed on themselves.
    for (std::size_t i = 0; i < n; ++i)
        buf[i] += leadTrack[i] + 0.28f * leadTrack[(i + n - delay) % n] +
                  0.1f * leadTrack[(i + 2 * n - 2 * delay) % n];
    normalise(buf, kMusicPeak);
    // The loop is continuous across its seam. A player whose MP3 decoder keeps the encoder's
    // padding hears a few milliseconds of silence there; meeting it at zero keeps that a
    // tiny dip instead of a click.
    std::size_t edge = kRate / 125; // 8 ms
    for (std::size_t i = 0; i < edge; ++i) {
        float k = float(i) / edge;
        buf[i] *= k;
        buf[buf.size() - 1 - i] *= k;
    }
    return buf;
}

const std::vector<Song>& songs() {
    // Each section's last chord is degree 4, the dominant, which leads on to whatever comes next,
    // the return to the start included.
    static const std::vector<Song> list = [] {
        std::vector<Song> l;
        // Title: bright and welcoming; it opens quietly, grows, turns to the relative minor
        // and rests before it comes round.
        {
            const Section a{
                {0, 4, 5, 3, 0, 4, 3, 4},
                "5-3-5-8-|7-6-5-..|3-4-5-6-|5-4-3-..|1-3-5-6-|5-3-2-..|4-3-2-1-|2---....",
                3,
                0,
                0,
                0,
                true};
            const Section b{
                {5, 3, 0, 4, 5, 3, 1, 4},
                "6-5-6-8-|7-5-3-..|4-5-6-5-|4-3-2-..|6-5-6-8-|9-8-7-..|8-7-6-5-|5---....",
                2,
                0,
                1,
                0,
                true};
            const Section c{
                {3, 4, 2, 5, 3, 4, 1, 4},
                "3---5---|6---5---|3---2---|1-------|3---5---|6---8---|7---5---|5-------",
                0,
                1,
                0,
                2,
                false};
            l.push_back({"bgm_title", 120, 60, false, {a, variant(a, 3, 1, 1, 0, true), b, c}});
        }
        // Play: driving, a little tense; a climb, a breath with the kit thinned out, a climb
        // again.
        {
            const Section a{
                {0, 5, 2, 6, 0, 5, 3, 4},
                "1.3.5.3.|6.5.3.2.|1.3.5.8.|7.5.6.5.|3.4.5.3.|2.1.2.3.|4.3.2.1.|2-5-....",
                1,
                0,
                2,
                0,
                true};
            const Section b{
                {3, 4, 0, 5, 3, 4, 6, 4},
                "4.5.6.5.|4.3.2.3.|4.5.6.8.|7.6.5.-.|6.5.4.3.|2.3.4.5.|6.5.6.7.|5---....",
                1,
                0,
                2,
                1,
                true};
            const Section c{
                {5, 6, 0, 0, 5, 6, 4, 4},
                "3-----5-|6-----5-|3-2-1---|--------|3-----5-|6---8---|7-------|5-------",
                0,
                1,
                1,
                2,
                false};
            // Five sections of 8 bars at 140 bpm, about 68.6 s; a and b both come back in another
            // voice.
            l.push_back({"bgm",
                         140,
                         57,
                         true,
                         {a, b, variant(a, 3, 1, 2, 1, true), c, variant(b, 2, 0, 2, 0, true)}});
        }
        // Stage select: an easy walking pace.
        {
            const Section a{
                {0, 3, 4, 0, 5, 3, 1, 4},
                "3-5-6-5-|3-2-1-..|3-5-8-7-|6-5-3-..|6-5-3-2-|1-2-3-..|5-4-3-2-|1---....",
                2,
                0,
                1,
                0,
                true};
            const Section b{
                {3, 0, 3, 4, 5, 1, 3, 4},
                "4-6-8-6-|5-3-1-..|4-6-8-9-|8-6-5-..|6-8-9-8-|6-5-4-..|3-4-5-6-|5---....",
                3,
                0,
                2,
                0,
                true};
            const Section c{
                {5, 3, 0, 4, 5, 3, 1, 4},
                "6---5---|4---3---|1---3---|5-------|6---5---|4---6---|5---4---|2-------",
                0,
                1,
                0,
                2,
                false};
            l.push_back({"bgm_stage",
                         128,
                         62,
                         false,
                         {a, b, variant(a, 3, 1, 2, 1, true), c, variant(b, 2, 0, 1, 0, true)}});
        }
        // Word-find: playful school bells; a skipping second tune and a quiet one between.
        {
            const Section a{
                {0, 5, 3, 4, 0, 5, 1, 4},
                "1.3.5.6.|5.3.1.2.|3.5.6.8.|6.5.3...|5.6.8.6.|5.3.2.1.|2.3.5.3.|2-1-....",
                3,
                0,
                2,
                0,
                true};
            const Section b{
                {3, 4, 2, 5, 3, 4, 0, 4},
                "6.8.6.4.|5.7.5.3.|4.6.4.2.|3.5.3...|6.8.9.8.|6.5.4.3.|5.6.7.6.|5---....",
                2,
                0,
                2,
                1,
                true};
            const Section c{
                {0, 3, 0, 4, 5, 3, 1, 4},
                "8---5---|6---4---|5---3---|2-------|3---5---|6---4---|5---6---|5-------",
                3,
                1,
                1,
                2,
                false};
            l.push_back({"findbgm",
                         132,
                         65,
                         false,
                         {a, b, variant(a, 0, 1, 1, 1, true), c, variant(b, 3, 0, 2, 0, true)}});
        }
        return l;
    }();
    return list;
}

// --- files ------------------------------------------------------------------------------

bool writeWav(const std::string& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes as they lie in memory; WAV wants the low byte first, so this needs a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: a 44-byte header less 8 is 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // A 16-byte format chunk: PCM, one channel, samples and bytes per second, 2 bytes per frame,
    // 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : b) {
        // Clamped first, since a value past full scale would not fit 16 bits: 1.2 is stored as
        // 32767.
        auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(out);
}

// How a file is encoded: effects and the desktop's music at a constant rate; the browser's
// music at LAME's standard variable-rate quality (-V 2), which measures closer to the source
// than the constant 128 kbit/s in a third fewer bytes.
enum class Encoding { effect, music, webMusic };

bool runLame(const std::string& wav, const std::string& mp3, Encoding how) {
    std::vector<std::string> args = {"lame", "--quiet", "-m", "m"};
    if (how == Encoding::webMusic)
        args.insert(args.end(), {"-V", "2"});
    else
        args.insert(args.end(), {"-b", how == Encoding::music ? "128" : "96"});
    args.insert(args.end(), {wav, mp3});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One MP3 to make: the file it goes to, how it is encoded, and its samples.
struct Job {
    std::string file;
    Encoding how;
    std::function<Buffer()> make;
};

// Encodes every job with `jobs` encoders at once; the problems, one a line, or empty.
std::string encodeAll(const std::string& dir, int jobs, const std::vector<Job>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex mu;
    std::string problems;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();) {
            const Job& j = work[i];
            Buffer b = j.make();
            std::string fail;
            std::string wav = dir + "/.tmp_" + j.file + ".wav";
            if (!writeWav(wav, b)) fail = "cannot write " + wav;
            if (fail.empty() && !runLame(wav, dir + "/" + j.file, j.how))
                fail = "lame failed on " + j.file;
            std::remove(wav.c_str());
            if (!fail.empty()) {
                std::lock_guard<std::mutex> lock(mu);
                problems += fail + "\n";
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, jobs); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    return problems;
}

// What is wrong with a track's sections (a tune of the wrong length would slide against its
// chords from there on), one a line; empty when nothing is.
std::string songFaults(const Song& s) {
    std::string faults;
    for (std::size_t k = 0; k < s.form.size(); ++k) {
        const Section& sec = s.form[k];
        const auto eighths =
            std::count_if(sec.melody.begin(), sec.melody.end(), [](char c) { return c != '|'; });
        if (eighths != static_cast<long>(sec.chords.size() * 8))
            faults += std::string(s.name) + ": section " + std::to_string(k + 1) + " has " +
                      std::to_string(eighths) + " eighths of tune for " +
                      std::to_string(sec.chords.size()) + " bars\n";
    }
    return faults;
}

} // namespace

// Compares the jump from the last sample back to the first with the largest jump between
// neighbours inside. Up to 1, the seam is no rougher than the sound itself; 2 would be a step
// twice as large as the worst one inside. A loop of fewer than two samples, or one whose samples
// are all equal, gives 0.
double SoundBaker::seamRatio(const Buffer& loop) {
    if (loop.size() < 2) return 0;
    double inside = 0;
    for (std::size_t i = 1; i < loop.size(); ++i)
        inside = std::max(inside, double(std::abs(loop[i] - loop[i - 1])));
    double seam = std::abs(loop.front() - loop.back());
    return inside > 0 ? seam / inside : 0;
}

std::vector<std::string> SoundBaker::names() {
    std::vector<std::string> n;
    for (const Song& s : songs()) n.push_back(std::string(s.name) + ".mp3");
    for (const EffectDef& e : effectDefs()) n.push_back(std::string(e.name) + ".mp3");
    return n;
}

bool SoundBaker::write(const std::string& dir, int jobs, std::string* error) {
    std::string faults;
    for (const Song& s : songs()) faults += songFaults(s);
    if (!faults.empty()) {
        if (error) *error = faults;
        return false;
    }
    std::mutex mu;
    std::string seams;
    std::vector<Job> work;
    for (const Song& s : songs())
        work.push_back({std::string(s.name) + ".mp3", Encoding::music, [&s, &mu, &seams] {
                            Buffer b = renderSong(s);
                            if (seamRatio(b) > 1.0) {
                                std::lock_guard<std::mutex> lock(mu);
                                seams += std::string(s.name) + ": the loop clicks at its seam\n";
                            }
                            return b;
                        }});
    for (const EffectDef& e : effectDefs())
        work.push_back({std::string(e.name) + ".mp3", Encoding::effect, [&e] {
                            Buffer b(static_cast<std::size_t>(e.seconds * kRate), 0.f);
                            Mixer m{b, false};
                            e.draw(m);
                            levelEffect(b, effectLevelDb(e.name));
                            fadeEnds(b);
                            return b;
                        }});
    std::string problems = encodeAll(dir, jobs, work);
    problems = seams + problems;
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    return true;
}

std::vector<SoundBaker::Part> SoundBaker::planParts(std::size_t samples, int rate) {
    std::vector<Part> parts;
    const std::size_t first = static_cast<std::size_t>(kFirstPartSeconds * rate);
    const std::size_t each = static_cast<std::size_t>(kPartSeconds * rate);
    // The last part takes a short remainder rather than leave a sliver of its own.
    const std::size_t least = each / 4;
    std::size_t at = 0;
    while (at < samples) {
        std::size_t n = std::min(parts.empty() ? first : each, samples - at);
        if (samples - at - n < least) n = samples - at;
        parts.push_back({at, n});
        at += n;
    }
    return parts;
}

std::string SoundBaker::partName(const std::string& track, std::size_t index) {
    char n[8];
    std::snprintf(n, sizeof n, "%02zu", index);
    return track + ".part" + n + ".mp3";
}

bool SoundBaker::writeWebMusic(const std::string& dir, int jobs, std::string* error) {
    std::string faults;
    for (const Song& s : songs()) faults += songFaults(s);
    if (!faults.empty()) {
        if (error) *error = faults;
        return false;
    }
    // Each part is encoded on its own with a little of the music on either side (the track
    // wraps: the first part's lead is the track's end), which the page cuts off again: the
    // encoder's ramp in and out lies there, and the kept samples of two parts meet in the
    // middle of both encodings.
    std::vector<Buffer> tracks(songs().size());
    std::vector<std::thread> render;
    for (std::size_t i = 0; i < songs().size(); ++i)
        render.emplace_back([&tracks, i] { tracks[i] = renderSong(songs()[i]); });
    for (auto& t : render) t.join();
    std::vector<Job> work;
    std::string list = "{\"rate\": " + std::to_string(kRate) + ", \"tracks\": {";
    for (std::size_t i = 0; i < songs().size(); ++i) {
        const Buffer& whole = tracks[i];
        const std::string name = songs()[i].name;
        if (seamRatio(whole) > 1.0) faults += name + ": the loop clicks at its seam\n";
        const std::vector<Part> parts = planParts(whole.size(), kRate);
        list += std::string(i ? "," : "") + "\n\"" + name + ".mp3\": [";
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const Part p = parts[k];
            const std::string file = partName(name, k);
            list += std::string(k ? ", " : "") + "{\"file\": \"" + file +
                    "\", \"lead\": " + std::to_string(kPartEdge) +
                    ", \"length\": " + std::to_string(p.length) + "}";
            work.push_back({file, Encoding::webMusic, [&whole, p] {
                                Buffer b(p.length + 2 * kPartEdge);
                                const std::size_t n = whole.size();
                                for (std::size_t j = 0; j < b.size(); ++j)
                                    b[j] = whole[(p.start + n * 2 + j - kPartEdge) % n];
                                return b;
                            }});
        }
        list += "]";
    }
    list += "}}\n";
    std::string problems = faults + encodeAll(dir, jobs, work);
    std::ofstream out(dir + "/music.json");
    out << list;
    if (!out) problems += "cannot write " + dir + "/music.json\n";
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    // The whole tracks stay with the desktop build; the site serves the parts only.
    for (const Song& s : songs()) std::remove((dir + "/" + s.name + ".mp3").c_str());
    return true;
}

} // namespace bake
