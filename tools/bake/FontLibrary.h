// The typefaces the baker draws with, loaded once from Debian font packages: DejaVu Sans Bold
// and DejaVu Serif Bold (fonts-dejavu-core) for Latin captions, IPAGothic
// (fonts-ipafont-gothic) for kana and kanji.
#pragma once

#include <cairo.h>

#include <string>

namespace bake {

enum class Face;

class FontLibrary {
public:
    // Loads every face; false with a reason when a font file is missing.
    static bool init(std::string* error);
    static cairo_font_face_t* face(Face f);
    static const char* fileOf(Face f);
    static void shutdown();
};

} // namespace bake
