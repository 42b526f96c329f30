// bake: draws, packs and writes every asset of the game from the sources in assets/.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "AppIcon.h"
#include "Baker.h"
#include "Montage.h"
#include "SoundBaker.h"
#include "WebPictures.h"

namespace {

// The browser's sheets: at 70 the buttons' lettering and the fonts' outlines cannot be told
// from the PNGs side by side at the drawn size (at twice that, a gradient's steps barely), and
// the title's pictures are a third smaller than at 90, which a phone's network needs more.
constexpr float kWebQuality = 70.f;
// The page's own splash is shown for a few seconds before the game's own takes over, so a
// 320 x 480 picture at a low quality is enough: it has to come over the network first.
constexpr float kSplashQuality = 50.f;
constexpr int kSplashWidth = 320;
constexpr int kSplashHeight = 480;

// Printed to standard output both for --help and after a bad command line; puts adds the final
// newline, so the text ends without one.
void usage() {
    std::puts(
        "usage: bake --assets SRC [--out DIR] [--contact-sheet DIR] [--jobs N] [--no-sounds]\n"
        "            [--dictionary FILE]\n"
        "       bake --app-icons DIR\n"
        "       bake --desktop-icons DIR\n"
        "       bake --webp DIR | --web-splash IN.png OUT.webp | [--jobs N] --web-music DIR\n"
        "  --assets SRC         the source tables (the repo's assets/ folder)\n"
        "  --out DIR            write the game's assets into DIR\n"
        "  --contact-sheet DIR  write one PNG per sheet showing every frame with its name\n"
        "  --jobs N             threads to use (default: all cores)\n"
        "  --no-sounds          skip the sounds\n"
        "  --dictionary FILE    the words English answers must be among, one a line\n"
        "                       (default /usr/share/dict/american-english, Debian's wamerican)\n"
        "  --app-icons DIR      write the home-screen icons icon-192.png and icon-512.png\n"
        "  --desktop-icons DIR  write DIR/NxN/apps/velmoth.png at 16 to 512 pixels\n"
        "  --webp DIR           recompress DIR's PNGs as WebP where that saves a tenth or more\n"
        "  --web-splash IN OUT  a small WebP of the splash picture for the page to show at once\n"
        "  --web-music DIR      the music as parts that stream, with music.json, in place of "
        "DIR's\n"
        "                       whole tracks\n"
        "   or: bake --montage OUT.png PICTURE...\n"
        "  --montage OUT.png    a contact sheet of the pictures, four to a row");
}

} // namespace

// Exit status: 0 for success or help, 1 when a one-off job fails, 2 for a command line that cannot
// be used. A full bake returns whatever Baker::run gives.
int main(int argc, char** argv) {
    // Tested before the option loop because everything after OUT.png is a picture path, which the
    // loop would reject as an unknown option. It counts only as the first argument, and argc >= 3
    // makes sure argv[2] is there.
    if (argc >= 3 && std::strcmp(argv[1], "--montage") == 0) {
        std::string error;
        if (bake::Montage::write(argv[2], {argv + 3, argv + argc}, 4, 240, &error)) return 0;
        std::fprintf(stderr, "bake: %s\n", error.c_str());
        return 1;
    }
    bake::BakeOptions o;
    // hardware_concurrency may return 0 when the count is unknown, so the default is at least 2
    // threads.
    o.jobs = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    // One pass from left to right. The one-off jobs run and return as soon as they are reached, so
    // options after them are never read: --jobs has to stand before --web-music to have an effect.
    // The bake's own options are only gathered in o, where a repeated one overwrites the earlier
    // value.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it. When there is none, i
        // stays put and the false result lets the option fall through the tests below to the error
        // at the end of the loop.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--desktop-icons" && value(v)) {
            // DIR/NxN/apps/velmoth.png, the icon theme's layout.
            for (int size : bake::AppIcon::kDesktopSizes) {
                const std::string n = std::to_string(size);
                // Size 16 gives DIR/16x16/apps.
                const std::string dir = v + "/" + n + "x" + n + "/apps";
                std::error_code ec;
                std::filesystem::create_directories(dir, ec);
                const std::string path = dir + "/velmoth.png";
                // ec is tested rather than the result of create_directories, which is also false
                // when the folder already exists. A failed folder skips the drawing.
                if (ec || !bake::AppIcon::write(path, size)) {
                    std::fprintf(stderr, "bake: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
            return 0;
        }
        if (a == "--app-icons" && value(v)) {
            // Stops at the first failure; an icon already written stays.
            for (int size : {192, 512}) {
                const std::string path = v + "/icon-" + std::to_string(size) + ".png";
                if (!bake::AppIcon::write(path, size)) {
                    std::fprintf(stderr, "bake: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
            return 0;
        }
        if (a == "--webp" && value(v)) {
            std::string error;
            const int n = bake::WebPictures::convertFolder(v, kWebQuality, &error);
            // Only a negative count is a failure; 0 pictures converted is a normal result.
            if (n < 0) {
                std::fprintf(stderr, "bake: %s\n", error.c_str());
                return 1;
            }
            std::printf("bake: %d pictures of %s as WebP\n", n, v.c_str());
            return 0;
        }
        if (a == "--web-music" && value(v)) {
            std::string error;
            if (bake::SoundBaker::writeWebMusic(v, o.jobs, &error)) return 0;
            std::fprintf(stderr, "bake: %s", error.c_str());
            return 1;
        }
        // Two operands, so value(), which takes one, is not used. i needs no advance, since both
        // outcomes return.
        if (a == "--web-splash" && i + 2 < argc) {
            std::string error;
            if (bake::WebPictures::write(argv[i + 1], argv[i + 2], kSplashQuality, kSplashWidth,
                                         kSplashHeight, &error))
                return 0;
            std::fprintf(stderr, "bake: %s\n", error.c_str());
            return 1;
        }
        if (a == "--assets" && value(o.sourceDir)) continue;
        if (a == "--out" && value(o.outDir)) continue;
        if (a == "--contact-sheet" && value(o.contactSheetDir)) continue;
        if (a == "--dictionary" && value(o.dictionary)) continue;
        if (a == "--jobs" && value(v)) {
            // atoi gives 0 for text that is no number, so "--jobs x", "--jobs 0" and "--jobs -3"
            // all end up as one thread.
            o.jobs = std::max(1, std::atoi(v.c_str()));
            continue;
        }
        if (a == "--no-sounds") {
            o.sounds = false;
            continue;
        }
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        }
        // Reached by unknown names and by known ones whose value is missing, such as a trailing
        // --out.
        std::fprintf(stderr, "bake: unknown or incomplete option '%s'\n", a.c_str());
        usage();
        return 2;
    }
    // A bake needs its sources and at least one place to write to; a contact sheet alone is
    // enough, without --out.
    if (o.sourceDir.empty() || (o.outDir.empty() && o.contactSheetDir.empty())) {
        usage();
        return 2;
    }
    return bake::Baker::run(o);
}
