// What an installed game gives the desktop, checked as the desktop's own tools check it: the
// entry validates, the software-centre file validates, and the theme icons are there at every
// size, the smallest drawn in whole pixels for its size rather than the large one shrunk.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#ifdef VELMOTH_ICON_DIR

namespace {

// The command's exit status and what it wrote (stdout and stderr).
int runTool(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopInstall, TheEntryAndTheSoftwareCentreFileValidate) {
    struct Check {
        const char* tool;
        std::string command;
    };
    const Check checks[] = {
        {"desktop-file-validate", std::string("desktop-file-validate ") + VELMOTH_DESKTOP_ENTRY},
        // No network here: the screenshots' addresses are checked for form, not fetched.
        {"appstreamcli",
         std::string("appstreamcli validate --no-net --pedantic ") + VELMOTH_METAINFO},
    };
    for (const Check& c : checks) {
        std::string output;
        EXPECT_EQ(runTool(c.command, output), 0) << c.tool << " says:\n" << output;
        // desktop-file-validate passes hints with status 0: none are wanted either.
        EXPECT_EQ(output.find("hint:"), std::string::npos) << output;
        EXPECT_EQ(output.find("W:"), std::string::npos) << output;
        EXPECT_EQ(output.find("P:"), std::string::npos) << output;
    }
}

TEST(DesktopInstall, IconsAtEverySizeTheSmallestInWholePixels) {
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string n = std::to_string(size);
        const std::string path =
            std::string(VELMOTH_ICON_DIR) + "/" + n + "x" + n + "/apps/velmoth.png";
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        int partial = 0, opaque = 0;
        for (int y = 0; y < icon->h; ++y)
            for (int x = 0; x < icon->w; ++x) {
                const Uint32 px =
                    static_cast<const Uint32*>(icon->pixels)[y * (icon->pitch / 4) + x];
                const Uint32 alpha = px >> 24;
                opaque += alpha == 255;
                partial += alpha > 0 && alpha < 255;
            }
        SDL_FreeSurface(icon);
        // Mostly picture, at every size.
        EXPECT_GT(opaque, size * size / 2);
        // A shrunk picture blurs its rounded edge into half-covered pixels; the small one has
        // none.
        if (size <= 24) {
            EXPECT_EQ(partial, 0);
        }
    }
}

} // namespace

#endif
