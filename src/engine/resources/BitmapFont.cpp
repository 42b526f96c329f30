// Reads text .fnt bitmap fonts, and caches them with their page textures.
#include "engine/resources/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"

namespace moth {

namespace {

// Larger than any page or glyph a font generator writes; beyond it the file is not a font.
constexpr int kMaxExtent = 16384;
// More pages than any font of a game has.
constexpr int kMaxPages = 64;

// One tokenised line. Fields stay in file order in a plain vector, since a line holds few of them
// and each is looked up by a linear scan.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> fields;

    // A repeated key yields its first value. Null means the key is absent, while a key with no
    // value yields an empty string; parseFnt relies on the difference, because an absent optional
    // number keeps its default but an empty one is an error. The pointer is into this Line and
    // dies with it.
    const std::string* get(const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return &v;
        return nullptr;
    }
};

// "char id=65 x=2 ..." and "page id=0 file="a b.png"": a tag, then key=value fields.
Line splitLine(const std::string& text) {
    Line line;
    std::size_t i = 0, n = text.size();
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    };
    // Carriage return counts as space here and in the loops below, so files with CRLF line ends
    // parse the same.
    skipSpace();
    while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') line.tag += text[i++];
    // Each pass consumes at least one character, either into the key or as the '=' itself, so the
    // loop ends on any input.
    for (;;) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            key += text[i++];
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            // Inside quotes spaces belong to the value, and there are no escapes. Without a
            // closing quote the value runs to the end of the line.
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') value += text[i++];
                if (i < n) ++i;
            } else {
                while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                    value += text[i++];
            }
        }
        line.fields.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

// The whole string must be one integer that fits: "12" passes, while "12px", an empty string and
// an overflow fail. from_chars does not accept a leading '+', so it is skipped first. After a
// false return `out` may already have changed, as "12px" stores 12.
bool toInt(const std::string& s, int& out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && p == end && begin != end;
}

} // namespace

const Texture* BitmapFont::pageTexture(int id) const {
    if (id == 0) return page;
    // Page ids may have gaps: a font naming only pages 0 and 2 has an empty name at 1, which is
    // answered like an id out of range.
    if (id < 0 || std::size_t(id) >= pageFiles.size() || pageFiles[std::size_t(id)].empty())
        return nullptr;
    if (laterPages_.size() < pageFiles.size()) laterPages_.resize(pageFiles.size(), nullptr);
    // A reference to the slot, so that the texture assigned below is remembered for later calls. A
    // slot that stays null is tried again next time.
    const Texture*& slot = laterPages_[std::size_t(id)];
    if (!slot && textures) {
        const std::string& file = pageFiles[std::size_t(id)];
        slot = textures->load(file);
        // As page 0: a page whose header cannot be read still has the size the font declares.
        if (!slot && scaleW > 0 && scaleH > 0) slot = textures->add(file, scaleW, scaleH, 1.f);
    }
    return slot;
}

const Glyph* BitmapFont::glyph(int codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The pair is ordered: (A, V) and (V, A) are separate entries.
float BitmapFont::kerningAmount(int first, int second) const {
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0.f : it->second;
}

// Everything is collected in a local font and moved to `out` only at the end, so a failure leaves
// `out` as it was. On success only the name survives from the old `out`; other members a caller
// wants to set must be set after parsing.
bool parseFnt(const std::string& text, BitmapFont& out, std::string* error) {
    BitmapFont font;
    font.name = out.name;
    bool haveCommon = false;
    int lineNo = 0;
    std::istringstream in(text);
    std::string raw;
    auto fail = [&](const std::string& why) {
        if (error) *error = (lineNo > 0 ? "line " + std::to_string(lineNo) + ": " : "") + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        Line line = splitLine(raw);
        if (line.tag.empty()) continue;
        // Reads a field as an integer; a missing optional field keeps `value`.
        auto field = [&](const char* key, int& value, bool required) {
            // An optional field may be missing but not malformed: when it is present, it must
            // still parse.
            const std::string* s = line.get(key);
            if (!s) return !required;
            return toInt(*s, value);
        };
        if (line.tag == "common") {
            int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
            if (!field("lineHeight", lineHeight, true)) return fail("common needs a lineHeight");
            if (!field("base", base, false) || !field("scaleW", scaleW, false) ||
                !field("scaleH", scaleH, false))
                return fail("bad number in common");
            if (lineHeight <= 0 || lineHeight > kMaxExtent || scaleW < 0 || scaleW > kMaxExtent ||
                scaleH < 0 || scaleH > kMaxExtent)
                return fail("absurd sizes in common");
            font.lineHeight = static_cast<float>(lineHeight);
            font.base = static_cast<float>(base);
            font.scaleW = scaleW;
            font.scaleH = scaleH;
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = 0;
            if (!field("id", id, true)) return fail("page without an id");
            // Checked before the resize below, so a huge id cannot make the page list grow past
            // kMaxPages entries.
            if (id < 0 || id >= kMaxPages) return fail("absurd page id " + std::to_string(id));
            const std::string* file = line.get("file");
            if (!file || file->empty()) return fail("page without a file");
            if (id == 0) font.pageFile = *file;
            // Page lines may come in any order: id 2 first makes three entries, with 0 and 1 empty
            // until their own lines fill them.
            if (font.pageFiles.size() <= std::size_t(id))
                font.pageFiles.resize(std::size_t(id) + 1);
            font.pageFiles[std::size_t(id)] = *file;
        } else if (line.tag == "char") {
            int id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 0, pg = 0;
            if (!field("id", id, true)) return fail("char without an id");
            if (!field("x", x, false) || !field("y", y, false) || !field("width", w, false) ||
                !field("height", h, false) || !field("xoffset", xo, false) ||
                !field("yoffset", yo, false) || !field("xadvance", adv, false) ||
                !field("page", pg, false))
                return fail("bad number in char " + std::to_string(id));
            // Only the range is checked here. Whether the page is named has to wait until the
            // whole text is read, since its page line may come later.
            if (pg < 0 || pg >= kMaxPages) return fail("absurd page in char " + std::to_string(id));
            // Offsets and advance may be negative, position and size may not. One bad glyph
            // refuses the whole font.
            if (id < 0 || x < 0 || y < 0 || w < 0 || h < 0 || x > kMaxExtent || y > kMaxExtent ||
                w > kMaxExtent || h > kMaxExtent || std::abs(xo) > kMaxExtent ||
                std::abs(yo) > kMaxExtent || std::abs(adv) > kMaxExtent)
                return fail("absurd sizes in char " + std::to_string(id));
            Glyph g;
            g.id = id;
            g.pixelRect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                               static_cast<float>(h));
            g.xOffset = static_cast<float>(xo);
            g.yOffset = static_cast<float>(yo);
            g.xAdvance = static_cast<float>(adv);
            g.page = pg;
            // A later char line with the same id replaces the earlier one.
            font.glyphs[id] = g;
        } else if (line.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!field("first", first, true) || !field("second", second, true) ||
                !field("amount", amount, true))
                return fail("bad kerning line");
            font.kerning[{first, second}] = static_cast<float>(amount);
        }
        // info, chars and unknown lines carry nothing the layout needs.
    }
    // The remaining checks concern the whole text, so zero keeps a line number out of their
    // messages.
    lineNo = 0;
    if (!haveCommon) return fail("no common line");
    if (font.pageFile.empty()) return fail("no page 0");
    for (const auto& [id, g] : font.glyphs)
        if (std::size_t(g.page) >= font.pageFiles.size() ||
            font.pageFiles[std::size_t(g.page)].empty())
            return fail("char " + std::to_string(id) + " is on page " + std::to_string(g.page) +
                        ", which the font does not name");
    out = std::move(font);
    return true;
}

// The cache owns the font through a unique_ptr, so the returned pointer stays good while other
// fonts are added, until clear().
const BitmapFont* FontCache::get(const std::string& fntName) {
    auto it = fonts_.find(fntName);
    if (it != fonts_.end()) return it->second.get(); // a failure is cached as null: said once

    std::unique_ptr<BitmapFont> font;
    // Without bound files the path is empty and the load ends as "not found", so the branches
    // below can use files_ unchecked.
    std::string path = files_ ? files_->fullPathFor(fntName) : std::string();
    std::string text;
    std::string error;
    if (path.empty() || !readWholeFile(path, text)) {
        error = "not found";
    } else {
        font = std::make_unique<BitmapFont>();
        font->name = fntName;
        if (!parseFnt(text, *font, &error)) {
            font.reset();
        } else if (const auto bad = std::find_if(font->pageFiles.begin(), font->pageFiles.end(),
                                                 [](const std::string& f) {
                                                     return !f.empty() &&
                                                            !FileUtils::isSafeAssetName(f);
                                                 });
                   bad != font->pageFiles.end()) {
            // The message is built before the reset, because `bad` points into the font's own page
            // list.
            error = "bad page file name " + *bad;
            font.reset();
        } else {
            // The pages sit next to the font; the search path is the fallback.
            std::string dir = path.substr(0, path.find_last_of('/') + 1);
            // `dir` keeps its final slash ("a/b.fnt" gives "a/") and is empty for a path without
            // one, so a name can be appended directly.
            for (std::string& file : font->pageFiles) {
                if (file.empty()) continue;
                std::string full = dir + file;
                if (!files_->exists(full)) full = files_->fullPathFor(file);
                // A page found nowhere keeps the path beside the font, which lets pageTexture
                // still register it at the declared size.
                file = full.empty() ? dir + file : full;
            }
            // pageFile still holds the name as written, since the loop changed only pageFiles.
            std::string page = dir + font->pageFile;
            if (!files_->exists(page)) page = files_->fullPathFor(font->pageFile);
            font->pageFile = page;
            font->textures = textures_;
            if (textures_ && !page.empty()) {
                font->page = textures_->load(page);
                // A page whose header cannot be read still has the size the font declares.
                if (!font->page && font->scaleW > 0 && font->scaleH > 0)
                    font->page = textures_->add(page, font->scaleW, font->scaleH, 1.f);
            }
        }
    }
    if (!font) std::cerr << "font " << fntName << ": " << error << std::endl;
    // Taken before the move below, which leaves `font` empty.
    const BitmapFont* result = font.get();
    fonts_[fntName] = std::move(font);
    return result;
}

} // namespace moth
