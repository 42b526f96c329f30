// Loads the font files through FreeType and hands Cairo font faces to the painters.
#include "FontLibrary.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "Canvas.h"

namespace bake {
namespace {

constexpr const char* kFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
};

FT_Library gLibrary = nullptr;
FT_Face gFaces[3] = {};
cairo_font_face_t* gCairo[3] = {};

} // namespace

const char* FontLibrary::fileOf(Face f) {
    return kFiles[static_cast<int>(f)];
}

bool FontLibrary::init(std::string* error) {
    if (gLibrary) return true;
    if (FT_Init_FreeType(&gLibrary) != 0) {
        if (error) *error = "FreeType did not start";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (FT_New_Face(gLibrary, kFiles[i], 0, &gFaces[i]) != 0) {
            if (error) *error = std::string("cannot open font ") + kFiles[i];
            return false;
        }
        gCairo[i] = cairo_ft_font_face_create_for_ft_face(gFaces[i], 0);
    }
    return true;
}

cairo_font_face_t* FontLibrary::face(Face f) {
    return gCairo[static_cast<int>(f)];
}

void FontLibrary::shutdown() {
    for (int i = 0; i < 3; ++i) {
        if (gCairo[i]) cairo_font_face_destroy(gCairo[i]);
        gCairo[i] = nullptr;
    }
    // The FT faces stay with the process: Cairo may still hold scaled fonts that use them.
}

} // namespace bake
