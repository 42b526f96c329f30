// One sprite sheet: named frames drawn from code, packed with stb_rect_pack and written at 1x
// and 2x ("-hd") as PNG plus a format-2 plist; also its contact sheet for review.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace bake {

struct Frame {
    std::string name;
    int width = 0;  // design points
    int height = 0; // design points
    // Draws the frame in its own points, origin top-left; the sheet clips and scales it.
    std::function<void(Canvas&)> draw;
};

class Sheet {
public:
    // `base` is the file name without extension ("Ground_Ground"); the 2x twin is base + "-hd".
    // "Word2_Word" keeps its odd name: its files are Word2_Word.plist and Word2_Word-hd.plist.
    explicit Sheet(std::string base) : base_(std::move(base)) {}
    // A language's part of a sheet: base~variant.plist and base-hd~variant.plist, which the
    // game reads beside base's while it speaks that language.
    Sheet(std::string base, std::string variant)
        : base_(std::move(base)), variant_(std::move(variant)) {}

    void add(std::string name, int w, int h, std::function<void(Canvas&)> draw);
    const std::vector<Frame>& frames() const { return frames_; }
    // Hands the frames whose names `which` picks to `to`, in their order.
    void moveFrames(Sheet& to, const std::function<bool(const std::string&)>& which);
    const std::string& base() const { return base_; }
    const std::string& variant() const { return variant_; }
    // Takes out the frames `pick` chooses, in their order.
    std::vector<Frame> take(const std::function<bool(const Frame&)>& pick);
    void add(Frame frame) { frames_.push_back(std::move(frame)); }

    // Writes base.png/plist and base-hd.png/plist into dir. False with a reason on failure.
    bool write(const std::string& dir, std::string* error) const;
    // One PNG with every frame drawn on a chequer, its name underneath.
    bool writeContactSheet(const std::string& path, std::string* error) const;

private:
    bool writeScale(const std::string& dir, const std::string& stem, int scale,
                    std::string* error) const;
    std::string base_;
    std::string variant_;
    std::vector<Frame> frames_;
};

} // namespace bake
