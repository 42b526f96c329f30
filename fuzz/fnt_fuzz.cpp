// Fuzzes the .fnt reader and a label laid out and drawn with whatever font it accepts.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "FuzzScratch.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/RenderQueue.h"
#include "engine/resources/BitmapFont.h"
#include "engine/widgets/BitmapLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    moth::BitmapFont font;
    std::string error;
    if (!moth::parseFnt(text, font, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (int cp : {0, 32, 48, 65, 0xFFFD}) (void)font.glyph(cp);
    (void)font.kerningAmount('A', 'V');

    // The same bytes through the cache and a label, as the game shows scores. The cache says
    // on std::cerr what it cannot use, which for fuzz inputs is nearly every run: that goes
    // nowhere here (sanitizer reports and broken checks do not use std::cerr).
    std::streambuf* said = std::cerr.rdbuf(nullptr);
    moth::HeadlessApp& app = FuzzScratch::app();
    app.engine().fonts().clear();
    FuzzScratch::write(FuzzScratch::assets() + "/fuzz.fnt", data, size);
    moth::BitmapLabel label("Score 0123\n9 \xe2\x9c\x93 AV", "fuzz.fnt");
    label.setString("x1000");
    moth::RenderQueue queue;
    queue.begin(&app.renderer);
    label.visit(queue, moth::Affine::identity(), 1.f);
    queue.flush();
    std::cerr.rdbuf(said);
    return 0;
}
