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

extern char** environ;

namespace bake {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * M_PI;

using Buffer = std::vector<float>;

double midiHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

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

double env(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// --- voices -----------------------------------------------------------------------------

void tone(Mixer& m, double start, double dur, double hz, double gain, double attack, double decay,
          int kind) {
    // kind 0 sine, 1 soft square (odd harmonics), 2 triangle, 3 bell (FM)
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    std::size_t n = static_cast<std::size_t>((dur + decay * 5) * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double e = env(t, attack, decay);
        if (t > dur) e *= std::exp(-(t - dur) / 0.04);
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
        double hz = hz0 * std::pow(hz1 / hz0, t);
        phase += hz / kRate;
        double p = kTau * phase;
        double v = kind == 1 ? (std::sin(p) > 0 ? 1.0 : -1.0) * 0.5 : std::sin(p);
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
    double lp = 0, a = 0.02 + colour * 0.9;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double w = nz.next();
        lp += a * (w - lp);
        double v = colour > 0.7 ? w - lp * 0.5 : lp * (1.5 - colour);
        m.add(s0 + i, v * gain * env(t, 0.002, decay));
    }
}

void kick(Mixer& m, double start, double gain) {
    std::size_t s0 = static_cast<std::size_t>(start * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < kRate * 0.25; ++i) {
        double t = double(i) / kRate;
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

// Taps and ticks stay soft; blasts are the loudest thing in the game.
double effectPeak(const std::string& name) {
    static const std::map<std::string, double> peaks = {
        {"findse_move", 0.4}, {"se_select", 0.55}, {"findse_select", 0.5}, {"findse_blink", 0.55},
        {"se_chain", 0.65},   {"se_coin", 0.7},    {"se_bomb", 0.95},      {"se_attack", 0.95},
        {"se_xline", 0.85},   {"se_break", 0.75}};
    auto it = peaks.find(name);
    return it == peaks.end() ? 0.8 : it->second;
}

// --- music ------------------------------------------------------------------------------

struct Song {
    const char* name;
    double bpm;
    int rootMidi;
    bool minor;
    std::vector<int> chords; // scale degree of each bar's chord (0-based), 8 bars
    std::string melody; // 8th notes: scale degree digits '1'..'9', 'a'=10.. ; '.' rest, '-' hold
    int leadKind;
    bool drums;
};

int scaleStep(int degree, bool minor) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorS[] = {0, 2, 3, 5, 7, 8, 10};
    int oct = degree / 7, d = degree % 7;
    return oct * 12 + (minor ? minorS[d] : major[d]);
}

Buffer renderSong(const Song& s) {
    const double beat = 60.0 / s.bpm, eighth = beat / 2;
    const int bars = static_cast<int>(s.chords.size());
    const double length = bars * 4 * beat;
    Buffer buf(static_cast<std::size_t>(std::llround(length * kRate)), 0.f);
    Mixer m{buf, true};
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 4 * beat;
        int deg = s.chords[bar];
        int root = s.rootMidi + scaleStep(deg, s.minor);
        int third = s.rootMidi + scaleStep(deg + 2, s.minor);
        int fifth = s.rootMidi + scaleStep(deg + 4, s.minor);
        // Bass: root and fifth on the beats.
        for (int b = 0; b < 4; ++b)
            tone(m, t0 + b * beat, beat * 0.8, midiHz((b % 2 ? fifth : root) - 24), 0.32, 0.005,
                 0.25, 2);
        // Pad: the chord, soft, over the whole bar.
        for (int note : {root, third, fifth})
            tone(m, t0, 4 * beat * 0.95, midiHz(note - 12), 0.06, 0.15, 1.2, 0);
        // Off-beat chord plucks.
        for (int b = 0; b < 4; ++b)
            for (int note : {third, fifth})
                tone(m, t0 + b * beat + eighth, eighth * 0.5, midiHz(note), 0.05, 0.003, 0.08, 3);
        if (s.drums)
            for (int b = 0; b < 4; ++b) {
                if (b % 2 == 0)
                    kick(m, t0 + b * beat, 0.45);
                else
                    noise(m, t0 + b * beat, 0.15, 0.22, 0.05, 0.6, 100 + bar * 4 + b);
                noise(m, t0 + b * beat + eighth, 0.04, 0.08, 0.012, 0.98, 200 + bar * 4 + b);
            }
    }
    // Melody: one character per eighth note over the whole loop, on its own track so it can
    // take a dotted-eighth echo (wrapped like everything else, so the seam stays clean).
    Buffer leadTrack(buf.size(), 0.f);
    Mixer lead{leadTrack, true};
    const std::string& mel = s.melody;
    for (std::size_t i = 0; i < mel.size(); ++i) {
        char ch = mel[i];
        if (ch == '.' || ch == '-') continue;
        int degree = ch >= 'a' ? ch - 'a' + 9 : ch - '1';
        std::size_t holds = 0;
        while (i + 1 + holds < mel.size() && mel[i + 1 + holds] == '-') ++holds;
        double dur = eighth * (1 + holds) * 0.9;
        int note = s.rootMidi + 12 + scaleStep(degree, s.minor);
        tone(lead, i * eighth, dur, midiHz(note), 0.2, 0.008, 0.35 + holds * 0.1, s.leadKind);
    }
    const std::size_t n = buf.size(), delay = static_cast<std::size_t>(eighth * 1.5 * kRate);
    for (std::size_t i = 0; i < n; ++i)
        buf[i] += leadTrack[i] + 0.28f * leadTrack[(i + n - delay) % n] +
                  0.1f * leadTrack[(i + 2 * n - 2 * delay) % n];
    normalise(buf, 0.8);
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
    static const std::vector<Song> list = {
        // Title: bright and welcoming.
        {"bgm_title",
         120,
         60,
         false,
         {0, 4, 5, 3, 0, 4, 3, 4},
         "5-3-5-8-7-6-5-..3-4-5-6-5-4-3-..1-3-5-6-5-3-2-..4-3-2-1-2---....",
         3,
         false},
        // Play: driving, a little tense.
        {"bgm",
         140,
         57,
         true,
         {0, 5, 2, 6, 0, 5, 3, 4},
         "1.3.5.3.6.5.3.2.1.3.5.8.7.5.6.5.3.4.5.3.2.1.2.3.4.3.2.1.2-5-....",
         1,
         true},
        // Stage select: easy walking pace.
        {"bgm_stage",
         128,
         62,
         false,
         {0, 3, 4, 0, 5, 3, 1, 4},
         "3-5-6-5-3-2-1-..3-5-8-7-6-5-3-..6-5-3-2-1-2-3-..5-4-3-2-1---....",
         2,
         true},
        // Word-find: playful school bells.
        {"findbgm",
         132,
         65,
         false,
         {0, 5, 3, 4, 0, 5, 1, 4},
         "1.3.5.6.5.3.1.2.3.5.6.8.6.5.3...5.6.8.6.5.3.2.1.2.3.5.3.2-1-....",
         3,
         true},
    };
    return list;
}

// --- files ------------------------------------------------------------------------------

bool writeWav(const std::string& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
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
        auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767));
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(out);
}

bool runLame(const std::string& wav, const std::string& mp3, bool music) {
    std::vector<std::string> args = {"lame", "--quiet", "-m", "m", "-b", music ? "128" : "96",
                                     wav,    mp3};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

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
    struct Job {
        std::string name;
        bool music;
        std::function<Buffer()> make;
    };
    std::vector<Job> work;
    for (const Song& s : songs()) work.push_back({s.name, true, [&s] { return renderSong(s); }});
    for (const EffectDef& e : effectDefs())
        work.push_back({e.name, false, [&e] {
                            Buffer b(static_cast<std::size_t>(e.seconds * kRate), 0.f);
                            Mixer m{b, false};
                            e.draw(m);
                            normalise(b, effectPeak(e.name));
                            fadeEnds(b);
                            return b;
                        }});
    std::atomic<std::size_t> next{0};
    std::mutex mu;
    std::string problems;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();) {
            const Job& j = work[i];
            Buffer b = j.make();
            std::string fail;
            if (j.music && seamRatio(b) > 1.0) fail = j.name + ": the loop clicks at its seam";
            std::string wav = dir + "/.tmp_" + j.name + ".wav";
            if (fail.empty() && !writeWav(wav, b)) fail = "cannot write " + wav;
            if (fail.empty() && !runLame(wav, dir + "/" + j.name + ".mp3", j.music))
                fail = "lame failed on " + j.name;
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
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    return true;
}

} // namespace bake
