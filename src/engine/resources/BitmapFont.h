// Bitmap fonts in the common text .fnt format (info/common/page/chars/char/kerning lines).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/resources/Texture.h"

namespace moth {

struct Glyph {
    int id = 0;
    Rect pixelRect; // on the page texture
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0; // which page texture holds it
};

struct BitmapFont {
    std::string name;
    float lineHeight = 0;
    float base = 0;
    int scaleW = 0, scaleH = 0;
    std::string pageFile; // page 0: as written in the .fnt; FontCache makes it a full path
    const Texture* page = nullptr;
    // Every page's file by id (page 0 first), as written; FontCache makes them full paths.
    std::vector<std::string> pageFiles;
    // Where pages past the first are registered (FontCache sets it).
    TextureCache* textures = nullptr;
    std::unordered_map<int, Glyph> glyphs; // by code point
    std::map<std::pair<int, int>, float> kerning;

    const Glyph* glyph(int codePoint) const;
    // The texture of page `id`: page 0's, or another page's, registered the first time a glyph
    // on it is laid out, so that a page of one language's glyphs is neither read nor decoded
    // while no text of that language shows. Null for a page the font lacks.
    const Texture* pageTexture(int id) const;
    // Extra advance between two code points; 0 when the font has no pair for them.
    float kerningAmount(int first, int second) const;

private:
    mutable std::vector<const Texture*> laterPages_; // by id; [0] unused
};

// Parses .fnt text. False with a reason on malformed input (a missing common line, a char
// line without an id, absurd sizes); never throws.
bool parseFnt(const std::string& text, BitmapFont& out, std::string* error = nullptr);

class FileUtils;

class FontCache {
public:
    // Where fonts and their pages are found; the engine binds its own.
    void bind(const FileUtils* files, TextureCache* textures) {
        files_ = files;
        textures_ = textures;
    }

    // Loads (once) a font found through the search path; null when missing or malformed.
    const BitmapFont* get(const std::string& fntName);
    void clear() { fonts_.clear(); }

private:
    const FileUtils* files_ = nullptr;
    TextureCache* textures_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<BitmapFont>> fonts_;
};

} // namespace moth
