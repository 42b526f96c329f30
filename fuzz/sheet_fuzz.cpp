// Fuzzes the sprite-sheet reader: a malformed sheet registers nothing, a good one registers
// frames with sane sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static moth::FileUtils files;
    static moth::TextureCache textures;
    static moth::SpriteFrameCache frames;
    static bool bound = false;
    if (!bound) {
        files.setSearchPaths({FuzzScratch::assets()});
        textures.bind(&files);
        frames.bind(&files, &textures);
        // A real 8 x 8 PNG header under the name the small seed sheet uses, so that sheets
        // naming it take the path that registers a texture.
        static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                           'I',  'H', 'D', 'R', 0,    0,    0,    8,    0, 0, 0, 8};
        FuzzScratch::write(FuzzScratch::assets() + "/t.png", png, sizeof png);
        bound = true;
    }
    frames.clear();
    textures.clear();
    // Both sheet kinds: "-hd" sheets read at half the points per pixel.
    const std::string name = size % 2 ? "Fuzz_Fuzz-hd.plist" : "Fuzz_Fuzz.plist";
    FuzzScratch::write(FuzzScratch::assets() + "/" + name, data, size);
    std::string error;
    const bool ok = frames.addSheet(name, &error);
    FUZZ_CHECK(ok == error.empty());
    if (!ok) FUZZ_CHECK(frames.size() == 0);
    for (const char* probe : {"a", "frame", "btnLeft_OFF", "block00"})
        if (const moth::SpriteFrame* f = frames.find(probe)) {
            FUZZ_CHECK(f->size.width >= 0 && f->size.height >= 0);
            FUZZ_CHECK(std::isfinite(f->offset.x) && std::isfinite(f->offset.y));
        }
    return 0;
}
