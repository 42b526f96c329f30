// Bitmap-font labels: UTF-8 text laid out glyph by glyph with the font's advances and kerning.
#include "engine/widgets/BitmapLabel.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/core/Engine.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/SceneQuery.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/Texture.h"

namespace moth {

BitmapLabel::BitmapLabel(const std::string& text, const std::string& fntFile) {
    setAnchorPoint({0.5f, 0.5f});
    // The font must be set before setString, whose layout measures with it. The label holds a
    // plain pointer and does not own the font.
    font_ = engine().fonts().get(fntFile);
    setString(text);
}

std::unique_ptr<BitmapLabel> BitmapLabel::create(const std::string& text,
                                                 const std::string& fntFile) {
    return std::make_unique<BitmapLabel>(text, fntFile);
}

void BitmapLabel::setString(const std::string& text) {
    text_ = text;
    layout();
}

// Lines run top to bottom, each lineHeight tall; a glyph sits yOffset below its line's top.
// Sizes are in the font's pixels, times the page's points per pixel.
void BitmapLabel::layout() {
    placed_.clear();
    quadsDirty_ = true;
    if (!font_) {
        setContentSize({0, 0});
        return;
    }
    const float ppp =
        font_->page && font_->page->pointsPerPixel > 0 ? font_->page->pointsPerPixel : 1.f;
    const std::vector<int> cps = decodeUtf8(text_);
    if (cps.empty()) {
        setContentSize({0, 0});
        return;
    }
    struct Pending {
        Rect pixelRect;
        float x, lineTop; // from the label's left edge, in lines from the top
        int line;
        int page;
    };
    std::vector<Pending> pending;
    int line = 0;
    float penX = 0, width = 0;
    int previous = -1;
    for (int cp : cps) {
        if (cp == '\n') {
            width = std::max(width, penX);
            penX = 0;
            previous = -1;
            ++line;
            continue;
        }
        const Glyph* g = font_->glyph(cp);
        if (!g) g = font_->glyph(kUtf8Replacement);
        if (!g) {
            previous = -1;
            continue; // the font cannot show it: skipped rather than drawn as garbage
        }
        if (previous >= 0) penX += font_->kerningAmount(previous, cp);
        // A glyph on a page that cannot be had is skipped like one the font lacks, its
        // advance kept.
        if (g->pixelRect.size.width > 0 && g->pixelRect.size.height > 0 &&
            font_->pageTexture(g->page))
            pending.push_back({g->pixelRect, penX + g->xOffset, g->yOffset, line, g->page});
        width = std::max(width, penX + g->xOffset + g->pixelRect.size.width);
        penX += g->xAdvance;
        previous = cp;
    }
    width = std::max(width, penX);
    const int lines = line + 1;
    const float height = font_->lineHeight * static_cast<float>(lines);
    placed_.reserve(pending.size());
    for (const Pending& p : pending) {
        float top = height - font_->lineHeight * static_cast<float>(p.line) - p.lineTop;
        Rect local(p.x * ppp, (top - p.pixelRect.size.height) * ppp, p.pixelRect.size.width * ppp,
                   p.pixelRect.size.height * ppp);
        placed_.push_back({p.pixelRect, local, p.page});
    }
    setContentSize({width * ppp, height * ppp});
}

void BitmapLabel::buildQuads() {
    quads_.clear();
    quads_.reserve(placed_.size());
    quadsPageSizes_.clear();
    for (const Placed& p : placed_) {
        const Texture* page = font_->pageTexture(p.page);
        if (!page) continue;
        const PageSize size{page, page->pixelWidth, page->pixelHeight};
        if (std::find(quadsPageSizes_.begin(), quadsPageSizes_.end(), size) ==
            quadsPageSizes_.end())
            quadsPageSizes_.push_back(size);
        if (size.width <= 0 || size.height <= 0) continue; // drawn once it has a size
        const float tw = static_cast<float>(size.width), th = static_cast<float>(size.height);
        quads_.push_back({p.localRect.minX(), p.localRect.minY(), p.localRect.maxX(),
                          p.localRect.maxY(), texelCoord(p.pixelRect.minX(), tw),
                          texelCoord(p.pixelRect.maxX(), tw), texelCoord(p.pixelRect.minY(), th),
                          texelCoord(p.pixelRect.maxY(), th), page});
    }
    quadsDirty_ = false;
}

bool BitmapLabel::quadsStale() const {
    if (quadsDirty_) return true;
    for (const PageSize& s : quadsPageSizes_)
        if (s.page->pixelWidth != s.width || s.page->pixelHeight != s.height) return true;
    return false;
}

void BitmapLabel::addTextures(std::vector<TextureRef>& out) const {
    if (!font_) return;
    // Page 0 always (a label's texture even while it is empty), and every other page it draws.
    if (font_->page) out.push_back(font_->page->ref());
    std::vector<int> seen;
    for (const Placed& p : placed_) {
        if (p.page == 0 || std::find(seen.begin(), seen.end(), p.page) != seen.end()) continue;
        seen.push_back(p.page);
        if (const Texture* t = font_->pageTexture(p.page)) out.push_back(t->ref());
    }
}

void BitmapLabel::draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
    if (!font_ || opacity <= 0.f || placed_.empty()) return;
    if (quadsStale()) buildQuads();
    const Color3B c = color();
    const Color4B vc{c.r, c.g, c.b,
                     static_cast<std::uint8_t>(std::min(opacity, 1.f) * 255.f + 0.5f)};
    const Affine& m = nodeToWorld;
    for (const GlyphQuad& q : quads_) {
        const Vec2 bl = m.apply({q.x0, q.y0});
        const Vec2 br = m.apply({q.x1, q.y0});
        const Vec2 tl = m.apply({q.x0, q.y1});
        const Vec2 tr = m.apply({q.x1, q.y1});
        Vertex* v = queue.quadSlot(q.page->ref(), BlendMode::Normal);
        v[0] = {bl.x, bl.y, q.l, q.b, vc};
        v[1] = {br.x, br.y, q.r, q.b, vc};
        v[2] = {tl.x, tl.y, q.l, q.t, vc};
        v[3] = {tr.x, tr.y, q.r, q.t, vc};
    }
}

void BitmapLabel::appendDumpFields(std::string& json) const {
    // The leading comma means this must follow a field already written.
    json += ",\"text\":";
    appendJsonString(json, text_);
}

} // namespace moth
