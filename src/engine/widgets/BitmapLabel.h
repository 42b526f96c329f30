// A text label drawn from a bitmap font (.fnt). Anchor (0.5, 0.5); the content size is the
// text's extent at the font's own size.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"

namespace moth {

struct BitmapFont;
struct Texture;

class BitmapLabel : public Node {
public:
    BitmapLabel(const std::string& text, const std::string& fntFile);
    static std::unique_ptr<BitmapLabel> create(const std::string& text, const std::string& fntFile);
    std::string className() const override { return "BitmapLabel"; }

    void setString(const std::string& text); // UTF-8
    const std::string& getString() const { return text_; }
    const BitmapFont* font() const { return font_; }
    // The drawn glyphs' rects in node space, in text order (blank glyphs have none).
    std::size_t glyphCount() const { return placed_.size(); }
    Rect glyphRect(std::size_t i) const { return placed_[i].localRect; }

    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
    void addTextures(std::vector<TextureRef>& out) const override;
    void appendDumpFields(std::string& json) const override;

private:
    void layout();
    std::string text_;
    const BitmapFont* font_ = nullptr;
    struct Placed {
        Rect pixelRect;
        Rect localRect;
        int page;
    };
    std::vector<Placed> placed_;
    // Each glyph's quad in node space with its texture corners, for the page sizes it was
    // made for: drawing then only applies the world transform. Rebuilt after a layout or when
    // a page's size changes.
    struct GlyphQuad {
        float x0, y0, x1, y1; // left, bottom, right, top
        float l, r, t, b;     // texture left, right, top, bottom
        const Texture* page;
    };
    struct PageSize {
        const Texture* page;
        int width, height;
        bool operator==(const PageSize&) const = default;
    };
    void buildQuads();
    bool quadsStale() const;
    std::vector<GlyphQuad> quads_;
    std::vector<PageSize> quadsPageSizes_; // each page drawn from, as the quads were made

    bool quadsDirty_ = true;
};

} // namespace moth
