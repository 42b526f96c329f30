// The window's place between runs.
#include "WindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/resources/AtomicFile.h"

namespace {

// No window is ever this large; a number past it is damage.
constexpr int kMostPixels = 1 << 16;

// The shared area in square units. Both sides must be positive before multiplying: screens apart
// in both directions give two negative lengths, whose product would look like a real overlap.
long overlap(const WindowPlacement& p, const ScreenArea& s) {
    const long w = std::min(p.x + p.w, s.x + s.w) - std::max(p.x, s.x);
    const long h = std::min(p.y + p.h, s.y + s.h) - std::max(p.y, s.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

bool WindowPlacement::read(const std::string& path, WindowPlacement& out) {
    std::string text, why;
    if (!moth::readWholeFile(path, text, &why, 256)) return false; // none yet: a first start
    std::istringstream in(text);
    // Filled apart from `out`, which stays untouched unless every check passes.
    WindowPlacement p;
    int full = 0;
    if (!(in >> p.x >> p.y >> p.w >> p.h >> full) || p.w <= 0 || p.h <= 0 || p.w > kMostPixels ||
        p.h > kMostPixels || std::abs(p.x) > kMostPixels || std::abs(p.y) > kMostPixels ||
        (full != 0 && full != 1)) {
        std::fprintf(stderr,
                     "velmoth: %s does not read as a window's place; the window is fitted "
                     "to the screen instead\n",
                     path.c_str());
        return false;
    }
    p.fullscreen = full == 1;
    out = p;
    return true;
}

bool WindowPlacement::write(const std::string& path) const {
    std::ostringstream out;
    out << x << ' ' << y << ' ' << w << ' ' << h << ' ' << (fullscreen ? 1 : 0) << '\n';
    return moth::writeFileAtomic(path, out.str());
}

bool WindowPlacement::clampTo(const std::vector<ScreenArea>& screens) {
    const ScreenArea* best = nullptr;
    // Starting below zero lets a screen with no overlap be chosen, and the strict comparison keeps
    // the earlier one on a tie.
    long most = -1;
    for (const ScreenArea& s : screens) {
        if (s.w <= 0 || s.h <= 0) continue;
        const long o = overlap(*this, s);
        if (o > most) {
            most = o;
            best = &s;
        }
    }
    if (!best) return false;
    const ScreenArea& s = *best;
    // The inner min keeps the lower bound from passing the upper, which std::clamp requires: a
    // screen 300 wide gives 300, not 320.
    w = std::clamp(w, std::min(kMinWidth, s.w), s.w);
    h = std::clamp(h, std::min(kMinHeight, s.h), s.h);
    // Needs the size already clamped, so that the upper bound is not below s.x. On a 1920 wide
    // screen at 0, an 800 wide window at 1500 moves to 1120.
    x = std::clamp(x, s.x, s.x + s.w - w);
    y = std::clamp(y, s.y, s.y + s.h - h);
    return true;
}
