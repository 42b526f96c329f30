// The SDL backend on an offscreen surface: what the renderer puts in the pixels (placement
// under exact fit, rotation without opaque corners, blending, opacity, screenshots, bad
// pictures), and how SDL events become touches, button presses and background changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>

#include "engine/backends/sdl/MessagePrefix.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace {

using moth::Color4B;
using moth::Vertex;

// Channels are int so that a failed read can be -1, which matches no colour, and so that
// differences do not wrap.
struct Rgb {
    int r, g, b;
};

class Offscreen : public ::testing::Test {
protected:
    // The 640 x 960 surface is twice the 320 x 480 design, a factor that at() has written into it;
    // change them together. A failed window creation ends the setup before a renderer is built on
    // it.
    void SetUp() override {
        IMG_Init(IMG_INIT_PNG);
        moth::WindowRequest req;
        req.offscreen = true;
        req.width = 640; // --scale 2
        req.height = 960;
        std::string error;
        ASSERT_TRUE(window.create(req, error)) << error;
        renderer = std::make_unique<moth::SdlRenderer>(window.renderer());
        // SDL treats the back buffer as invalid after a present, so frames stay unpresented and
        // at() can read them after endFrame. The kept-frame test turns presenting on again.
        renderer->setPresentOnEnd(false);
        // The process id keeps parallel runs apart and the test name keeps tests of one process
        // apart, since several of them write files of the same name.
        dir = std::filesystem::temp_directory_path() /
              ("velmoth_sdl_test_" + std::to_string(getpid())) /
              ::testing::UnitTest::GetInstance()
                  ->current_test_info()
                  ->name(); // tests run in parallel
        std::filesystem::create_directories(dir);
    }

    void TearDown() override {
        // With an error code remove_all reports a failed delete instead of throwing out of the
        // teardown. The parent folder is the one named after the process id.
        std::error_code ec;
        if (!HasFailure()) std::filesystem::remove_all(dir.parent_path(), ec); // else kept
    }

    // A w x h PNG whose left half is `left` and right half `right` (ARGB).
    std::string writePng(const char* name, int w, int h, Uint32 left, Uint32 right) {
        // ARGB8888 lets each pixel be written as a single 32-bit value. Rows are stepped by pitch,
        // which is in bytes and may exceed w * 4, hence the division by 4 to count in pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = x < w / 2 ? left : right;
        const std::string path = (dir / name).string();
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    // A quad of `size` design points centred at (cx, cy), rotated clockwise by `deg`.
    static void quad(Vertex (&q)[4], float cx, float cy, float size, float deg, Color4B c) {
        // Design y points up, so a positive angle would turn the quad anticlockwise; the minus
        // sign makes it clockwise. At 90 degrees the bottom-left corner (-20, -20) of a 40 point
        // quad goes to (-20, 20), the top left.
        const float half = size / 2, rad = -deg * 3.14159265f / 180.f;
        // Corner order is bottom-left, bottom-right, top-left, top-right. Tests that set their own
        // texture coordinates or walk the corners rely on it.
        const float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        // Picture rows run downwards while design y runs up, so the bottom corners take v = 1 and
        // the picture stands upright.
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0], y = corners[i][1];
            q[i] = {cx + x * std::cos(rad) - y * std::sin(rad),
                    cy + x * std::sin(rad) + y * std::cos(rad), uv[i][0], uv[i][1], c};
        }
    }

    // A null path draws the quad in its plain vertex colour; with a path, the vertex colour tints
    // the picture. The batch only points at the path and the vertices, which stay with the caller.
    void draw(const std::string* path, moth::BlendMode blend, const Vertex (&q)[4]) {
        moth::QuadBatch b;
        b.texture.path = path;
        b.blend = blend;
        b.vertices = std::span<const Vertex>(q, 4);
        renderer->drawQuads(b);
    }

    // The pixel under a design point.
    Rgb at(float x, float y) {
        // The surface returned is the caller's to free, so the pixel is copied out first.
        SDL_Surface* s = renderer->readPixels();
        EXPECT_NE(s, nullptr);
        if (!s) return {-1, -1, -1};
        // Turns the y axis over and applies the factor of 2: design (30, 30) is pixel (60, 900).
        // Design y must be above 0, because y = 0 gives row 960, one past the last.
        const int px = int(x * 2), py = int(960 - y * 2);
        const Uint32 p = static_cast<Uint32*>(s->pixels)[py * s->pitch / 4 + px];
        SDL_FreeSurface(s);
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }

    // The renderer is built on the window's SDL renderer. Members are destroyed in reverse order,
    // so declaring the window first keeps it alive until the renderer has gone.
    moth::SdlWindow window;
    std::unique_ptr<moth::SdlRenderer> renderer;
    std::filesystem::path dir;
};

// A mismatch is reported at these lines and not at the caller's, so `what` has to say which point
// was wrong.
void expectNear(Rgb got, Rgb want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// Tolerance is 0 here: flat colour on an upright quad must give exact values, inside and out.
TEST_F(Offscreen, QuadsLandWhereTheDesignSaysUnderExactFit) {
    renderer->beginFrame({10, 20, 30, 255});
    Vertex q[4];
    quad(q, 30, 30, 40, 0, {255, 0, 0, 255}); // design (10,10)-(50,50), bottom-left
    draw(nullptr, moth::BlendMode::Normal, q);
    renderer->endFrame();
    expectNear(at(30, 30), {255, 0, 0}, 0, "inside");
    expectNear(at(12, 48), {255, 0, 0}, 0, "near the top-left corner");
    expectNear(at(30, 55), {10, 20, 30}, 0, "above");
    // The quad covers y 10 to 50. Drawn upside down it would cover 430 to 470, and this point
    // would be red.
    expectNear(at(30, 450), {10, 20, 30}, 0, "at the top of the screen");
}

TEST_F(Offscreen, RotatedTexturedSpritesKeepTheirTransparency) {
    const std::string png = writePng("half.png", 16, 16, 0xff00ff00u, 0x00000000u);
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    // Turned clockwise by 45 degrees, the point (-18, 18) from the centre comes from about (-25.5,
    // 0) in the picture, the middle of its left half. The probe at (18, -18) is likewise the
    // middle of the right half.
    quad(q, 160, 240, 100, 45, {255, 255, 255, 255});
    draw(&png, moth::BlendMode::Normal, q);
    renderer->endFrame();
    // Clockwise by 45 degrees, the picture's left half (green) lies towards the top-left.
    expectNear(at(160 - 18, 240 + 18), {0, 255, 0}, 8, "left half");
    expectNear(at(160 + 18, 240 - 18), {0, 0, 0}, 8, "transparent right half");
    // Offset (45, 45) lies 63.6 from the centre straight out through a side that is only 50 away.
    // It is inside the upright square around the turned quad, which reaches 70.7 each way, so a
    // picture copied with an opaque background would show here.
    expectNear(at(160 + 45, 240 + 45), {0, 0, 0}, 0, "corner of the bounding square");
    expectNear(at(160 - 45, 240 - 45), {0, 0, 0}, 0, "other corner");
    EXPECT_EQ(renderer->textureCount(), 1u);
}

TEST_F(Offscreen, APictureDecodedBeforeTheRendererIsDrawnWithoutReadingItsFileAgain) {
    const std::string png = writePng("early.png", 16, 16, 0xff00ff00u, 0xff0000ffu);
    // Decoding is static and needs no renderer, so it can run before one exists. A file that
    // cannot be read gives null.
    SDL_Surface* early = moth::SdlRenderer::decodeFile(png);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(moth::SdlRenderer::decodeFile((dir / "missing.png").string()), nullptr);
    std::filesystem::remove(png); // only the decoded copy is left
    // The renderer takes the surface over, which is why it is not freed here. The path is the key
    // by which the later draw finds it.
    renderer->adoptDecoded(png, early);
    // A null for a path already adopted must not displace the good picture, as the draw below
    // shows.
    renderer->adoptDecoded(png, nullptr); // ignored
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    quad(q, 160, 240, 100, 0, {255, 255, 255, 255});
    draw(&png, moth::BlendMode::Normal, q);
    renderer->endFrame();
    expectNear(at(160 - 30, 240), {0, 255, 0}, 8, "left half");
    expectNear(at(160 + 30, 240), {0, 0, 255}, 8, "right half");
    EXPECT_EQ(renderer->textureCount(), 1u);
}

// Six angles, each drawn twice, with a 16 pixel picture on a quad 80 pixels wide, so a copy that
// kept the source size would end far short of the corners.
TEST_F(Offscreen, SpinningSmallPicturesReachTheirCornersAtEveryAngle) {
    // Small turned pictures are copied from copies made at the size they are drawn: the
    // picture must still end at the quad's corners, not at its source size or its square's.
    const std::string png = writePng("green.png", 16, 16, 0xff00ff00u, 0xff00ff00u);
    for (const float deg : {10.f, 30.f, 45.f, 100.f, 200.f, 333.f}) {
        for (int frame = 0; frame < 2; ++frame) { // made in the first, reused in the second
            renderer->beginFrame({0, 0, 0, 255});
            Vertex q[4];
            quad(q, 160, 240, 40, deg, {255, 255, 255, 255});
            draw(&png, moth::BlendMode::Normal, q);
            renderer->endFrame();
            for (int corner = 0; corner < 4; ++corner) {
                // The vector from the centre to this corner, 28.3 points long for a 40 point quad.
                // Scaled by 0.85 it ends 24 points out and must be green; by 1.15 it ends 32.5
                // points out and must be black. At 45 degrees the first corner lies straight to
                // the left.
                const float cx = q[corner].x - 160, cy = q[corner].y - 240;
                // There are 48 corner visits with two checks each, so the message has to name
                // angle, corner and frame.
                const std::string what = std::to_string(int(deg)) + " degrees, corner " +
                                         std::to_string(corner) + ", frame " +
                                         std::to_string(frame);
                expectNear(at(160 + cx * 0.85f, 240 + cy * 0.85f), {0, 255, 0}, 8,
                           (what + ": inside").c_str());
                expectNear(at(160 + cx * 1.15f, 240 + cy * 1.15f), {0, 0, 0}, 8,
                           (what + ": outside").c_str());
            }
        }
    }
}

TEST_F(Offscreen, TurnedAndFlippedFramesAreDrawnByTheirCorners) {
    // Each corner of a quad names its own texel: a frame kept turned in its sheet, or a
    // flipped sprite, must come out as its corners say even on an upright quad.
    const std::string png = writePng("turned.png", 16, 16, 0xff00ff00u, 0x00000000u);
    struct Case {
        const char* what;
        float uv[4][2]; // BL, BR, TL, TR
        bool green[4];  // bottom-left, bottom-right, top-left, top-right quarter
    };
    // Green is where u is 0, so a quarter is green when its corner has u = 0. Turned a quarter,
    // both bottom corners have u = 0 and the lower half is green. Flipping up swaps only v, so
    // green stays on the left.
    const Case cases[] = {
        {"plain", {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, {true, false, true, false}},
        {"turned a quarter", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {true, true, false, false}},
        {"turned back", {{1, 1}, {1, 0}, {0, 1}, {0, 0}}, {false, false, true, true}},
        {"flipped across", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}, {false, true, false, true}},
        {"flipped up", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        renderer->beginFrame({0, 0, 0, 255});
        Vertex q[4];
        quad(q, 160, 240, 100, 0, {255, 255, 255, 255});
        // Only the texture coordinates change; positions stay upright, so the renderer cannot tell
        // these cases apart by the quad's shape.
        for (int i = 0; i < 4; ++i) {
            q[i].u = c.uv[i][0];
            q[i].v = c.uv[i][1];
        }
        draw(&png, moth::BlendMode::Normal, q);
        renderer->endFrame();
        // The quad covers x 110 to 210 and y 190 to 290. One spot lies well inside each quarter,
        // in the same order as the corners, so index i fits both tables.
        const float spots[4][2] = {{130, 215}, {190, 215}, {130, 265}, {190, 265}};
        for (int i = 0; i < 4; ++i) {
            const Rgb p = at(spots[i][0], spots[i][1]);
            // Transparent texels leave the black background at 0 and opaque ones give 255, so the
            // halfway mark separates them whatever the filtering does at edges.
            EXPECT_EQ(p.g > 128, c.green[i]) << c.what << ", quarter " << i;
        }
    }
}

// Three separate spots share one frame, which also shows that a change of blend mode or texture
// does not leak into the next draw.
TEST_F(Offscreen, BlendingColourAndOpacity) {
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    quad(q, 50, 50, 40, 0, {100, 0, 0, 255});
    draw(nullptr, moth::BlendMode::Normal, q);
    // Drawn over the first quad at the same place: 100 + 100 gives 200 in red and 0 + 50 gives 50
    // in green.
    quad(q, 50, 50, 40, 0, {100, 50, 0, 255});
    draw(nullptr, moth::BlendMode::Additive, q);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128 in each channel.
    quad(q, 150, 50, 40, 0, {255, 255, 255, 128}); // half opacity over black
    draw(nullptr, moth::BlendMode::Normal, q);
    const std::string white = writePng("white.png", 4, 4, 0xffffffffu, 0xffffffffu);
    // A tint multiplies the texel, so a white picture comes out in exactly the vertex colour.
    quad(q, 250, 50, 40, 0, {255, 128, 0, 255}); // a tinted picture
    draw(&white, moth::BlendMode::Normal, q);
    renderer->endFrame();
    expectNear(at(50, 50), {200, 50, 0}, 1, "additive");
    expectNear(at(150, 50), {128, 128, 128}, 2, "opacity");
    expectNear(at(250, 50), {255, 128, 0}, 2, "colour");
}

TEST_F(Offscreen, ScreenshotIsTheOpaqueFrame) {
    renderer->beginFrame({0, 0, 255, 255});
    Vertex q[4];
    // Yellow at alpha 200 over blue leaves 200 in red. The alpha of the saved pixel must still be
    // 255, or viewers would show the picture see-through.
    quad(q, 160, 240, 20, 0, {255, 255, 0, 200});
    draw(nullptr, moth::BlendMode::Normal, q);
    renderer->endFrame();
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(renderer->savePng(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // IMG_Load picks its own pixel layout from the file, so the picture is converted before pixels
    // are read as 32-bit ARGB.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 960);
    // Design (160, 240) is pixel (320, 480), the middle of the quad. Pixel (5, 5) lies far outside
    // it and must be the untouched background.
    const Uint32 centre = static_cast<Uint32*>(s->pixels)[480 * s->pitch / 4 + 320];
    const Uint32 edge = static_cast<Uint32*>(s->pixels)[5 * s->pitch / 4 + 5];
    SDL_FreeSurface(s);
    EXPECT_EQ(centre >> 24, 255u);
    EXPECT_NEAR(int((centre >> 16) & 255), 200, 2);
    EXPECT_EQ(edge, 0xff0000ffu);
    // A folder that does not exist is not created: the save fails and returns false.
    EXPECT_FALSE(renderer->savePng((dir / "no/such/dir/x.png").string(), error));
}

TEST_F(Offscreen, KeptFrameIsShownAgainAfterTheWindowWasPaintedOver) {
    // With a kept frame, a copy outlives the present, so the picture can be put back without
    // drawing the scene again.
    renderer->setKeepFrame(true);
    renderer->setPresentOnEnd(true);
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    quad(q, 160, 240, 100, 0, {255, 0, 0, 255});
    draw(nullptr, moth::BlendMode::Normal, q);
    renderer->endFrame();
    SDL_Renderer* r = window.renderer();
    // Something else paints the window (another window was over it).
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
    SDL_RenderClear(r);
    // SDL may queue render commands; the flush makes sure the blue really reaches the window
    // before anything is read.
    SDL_RenderFlush(r);
    expectNear(at(160, 240), {255, 0, 0}, 0, "reads give the kept frame");
    ASSERT_TRUE(renderer->showKeptFrame());
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    // Read straight from SDL because at() would give the kept frame even if showKeptFrame had done
    // nothing.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, target->pixels, target->pitch);
    const Uint32 centre = static_cast<Uint32*>(target->pixels)[480 * target->pitch / 4 + 320];
    const Uint32 edge = static_cast<Uint32*>(target->pixels)[10 * target->pitch / 4 + 10];
    SDL_FreeSurface(target);
    // The alpha byte is masked out, as only the colour matters here. The edge pixel was blue a
    // moment ago, so black there proves that the whole frame came back and not just the quad.
    EXPECT_EQ(centre & 0xffffff, 0xff0000u); // the window shows the frame again
    EXPECT_EQ(edge & 0xffffff, 0x000000u);
}

TEST_F(Offscreen, MissingOrCorruptPicturesAreLeftOutOnce) {
    const std::string missing = (dir / "missing.png").string();
    const std::string corrupt = (dir / "corrupt.png").string();
    // The eight signature bytes are those of a real PNG, so the file is taken for one and fails
    // only when its contents are decoded.
    std::ofstream(corrupt) << "\x89PNG\r\n\x1a\n not really";
    moth::setMessagePrefix("host: "); // the host names itself; the backend does not
    ::testing::internal::CaptureStderr();
    // The second frame asks for both pictures again; a renderer that forgot the failure would
    // print four lines instead of two.
    for (int frame = 0; frame < 2; ++frame) {
        renderer->beginFrame({0, 0, 0, 255});
        Vertex q[4];
        quad(q, 100, 100, 50, 0, {255, 255, 255, 255});
        draw(&missing, moth::BlendMode::Normal, q);
        draw(&corrupt, moth::BlendMode::Additive, q);
        renderer->endFrame();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The prefix outlives this test's renderer, so it is put back for tests that follow in the
    // same process.
    moth::setMessagePrefix("");
    expectNear(at(100, 100), {0, 0, 0}, 0, "nothing drawn");
    // A failed picture keeps its entry in the table, and textureCount() counts it too.
    EXPECT_EQ(renderer->textureCount(), 2u); // remembered as failed, not decoded again
    // Each said once, under the host's name.
    EXPECT_EQ(said.find("host: cannot load image " + missing), 0u) << said;
    EXPECT_NE(said.find("host: cannot load image " + corrupt), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

TEST_F(Offscreen, TexturesToldOfAheadAreDecodedOffThreadAndDrawnTheSame) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(writePng(("sheet" + std::to_string(i) + ".png").c_str(), 64, 64,
                                 0xff000000u | Uint32(40 * i) << 16, 0xff00ff00u));
    paths.push_back((dir / "gone.png").string());
    // The references hold pointers to the strings in the vector, so the vector must be complete
    // before the first is handed out: a later push_back could move the strings.
    for (const std::string& p : paths) renderer->prepareTexture({&p, 64, 64});
    renderer->prepareTexture({&paths[0], 64, 64}); // told twice: still one decode
    // Needed at once, ahead of the queue: drawn in this very frame.
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    quad(q, 100, 100, 40, 0, {255, 255, 255, 255});
    // Sheet 5 is the last of the real pictures told of, and its left half has red 40 * 5 = 200.
    // Drawing it must not wait for those queued before it.
    draw(&paths[5], moth::BlendMode::Normal, q);
    renderer->endFrame();
    expectNear(at(90, 100), {200, 0, 0}, 2, "left half of the sheet needed first");
    // The rest come up between frames, the missing file among them as a failure.
    for (int frame = 0; frame < 400 && renderer->texturesPending() > 0; ++frame) {
        // Empty frames drive the uploads, since finished decodes go up as frames pass. The limit
        // of 400 turns a stuck queue into a failed check instead of a hang.
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
        SDL_Delay(1);
    }
    EXPECT_EQ(renderer->texturesPending(), 0u);
    // Seven entries: six sheets and the missing file. The sheet told of twice adds none.
    EXPECT_EQ(renderer->textureCount(), paths.size());
    // Only pictures that really loaded are listed by path, so the missing file is left out.
    EXPECT_EQ(renderer->texturePaths().size(), paths.size() - 1);
    renderer->beginFrame({0, 0, 0, 255});
    draw(&paths[3], moth::BlendMode::Normal, q);
    renderer->endFrame();
    // Sheet 3 has red 40 * 3 = 120, which also shows that decodes finishing in some other order
    // still land under their own paths.
    expectNear(at(90, 100), {120, 0, 0}, 2, "a sheet decoded ahead");
    expectNear(at(110, 100), {0, 255, 0}, 2, "its right half");
}

TEST_F(Offscreen, AFrameBusyWithItsStepsLeavesUploadsToTheNextAndNeverStallsThem) {
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(writePng(("small" + std::to_string(i) + ".png").c_str(), 64, 64,
                                 0xff808080u, 0xff808080u));
    // Decoded already (as by the workers), waiting to go up.
    for (const std::string& p : paths) renderer->adoptDecoded(p, moth::SdlRenderer::decodeFile(p));
    // An adopted picture counts as pending until it has been uploaded, although its decoding is
    // done.
    ASSERT_EQ(renderer->texturesPending(), paths.size());
    // noteFrameStart() comes before the delay so that the renderer can measure the time the steps
    // took by the time beginFrame runs. Without it the delay would go unnoticed.
    const auto frame = [&](Uint32 stepsMs) {
        renderer->noteFrameStart();
        SDL_Delay(stepsMs); // the game's steps
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
    };
    frame(10);
    EXPECT_EQ(renderer->textureCount(), 0u) << "uploaded in a frame whose steps took 10 ms";
    // A second busy frame has to upload at least one picture; otherwise a game that is slow in
    // every frame would wait for its pictures forever.
    frame(10);
    EXPECT_GE(renderer->textureCount(), 1u) << "busy frames one after another stall uploads";
    // Frames without steps have time to spare and must clear what is left within 20 frames.
    for (int i = 0; i < 20 && renderer->texturesPending() > 0; ++i) frame(0);
    EXPECT_EQ(renderer->textureCount(), paths.size());
}

TEST_F(Offscreen, APictureAScreenWaitsForComesUpOverFramesAndABadOneIsNotWaitedFor) {
    const std::string sheet = writePng("sheet.png", 1024, 1024, 0xff00c800u, 0xff00c800u);
    const std::string bad = (dir / "bad.png").string();
    std::ofstream(bad) << "\x89PNG\r\n\x1a\n not really";
    ::testing::internal::CaptureStderr();
    // Nothing has told the renderer of these paths before, so the question itself sets the loading
    // going. True means still on its way.
    EXPECT_TRUE(renderer->comingUp(sheet));
    EXPECT_TRUE(renderer->comingUp(bad));
    int frames = 0;
    // A failed picture must also stop being reported as coming up, or a screen waiting for it
    // would never open. The cap of 5000 frames ends the loop if that goes wrong, and the checks
    // after it then fail.
    for (; frames < 5000 && (renderer->comingUp(sheet) || renderer->comingUp(bad)); ++frames) {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
        SDL_Delay(1);
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(renderer->comingUp(sheet));
    EXPECT_FALSE(renderer->comingUp(bad));
    EXPECT_GT(frames, 0);
    // Up: drawn at once, no decoding in the frame.
    renderer->beginFrame({0, 0, 0, 255});
    Vertex q[4];
    quad(q, 100, 100, 40, 0, {255, 255, 255, 255});
    draw(&sheet, moth::BlendMode::Normal, q);
    renderer->endFrame();
    // 0xc8 in the sheet's green channel is 200.
    expectNear(at(100, 100), {0, 200, 0}, 2, "the sheet once up");
}

TEST_F(Offscreen, APictureLetGoAndWantedAgainComesBackAndStaysWhileDrawn) {
    // Sheets the screen shows fill the allowance (16 MB each); a 4 MB picture beside them,
    // drawn now and then (a label that comes and goes), is let go between its showings.
    constexpr std::size_t kSheet = std::size_t(2048) * 2048 * 4;
    // As many 16 MB sheets as fit in the allowance, and at least one even if the allowance is
    // smaller than a sheet.
    std::vector<std::string> sheets;
    for (std::size_t i = 0;
         i < std::max<std::size_t>(1, moth::SdlRenderer::kResidentBytes / kSheet); ++i)
        sheets.push_back(writePng(("sheet" + std::to_string(i) + ".png").c_str(), 2048, 2048,
                                  0xff202020u, 0xff202020u));
    const std::string label = writePng("label.png", 1024, 1024, 0xffc80000u, 0xffc80000u);
    std::vector<moth::TextureRef> shown;
    // The references point into `sheets`, which is complete by now and must not grow while they
    // are in use.
    for (const std::string& p : sheets) shown.push_back({&p, 2048, 2048});
    // Naming the scene's pictures is enough to start loading them; the empty frames below bring
    // them up without a draw.
    renderer->sceneTextures(shown);
    for (int frame = 0; frame < 10000 && renderer->texturesPending() > 0; ++frame) {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
        SDL_Delay(1);
    }
    ASSERT_EQ(renderer->texturesPending(), 0u);
    Vertex q[4];
    quad(q, 100, 100, 40, 0, {255, 255, 255, 255});
    renderer->beginFrame({0, 0, 0, 255});
    // The label belongs to no scene list. It is decoded and uploaded on demand by this draw.
    draw(&label, moth::BlendMode::Normal, q);
    renderer->endFrame();
    // An empty frame, so that the label is no longer part of the frame on show. A picture still on
    // show would not be let go by the next sceneTextures().
    renderer->beginFrame({0, 0, 0, 255});
    renderer->endFrame();
    renderer->sceneTextures(shown); // over the allowance: the label, not drawn since, goes
    ASSERT_EQ(renderer->releases(), 1u);

    // Shown again in every frame: it comes back within a few frames and stays. The frames
    // are far apart, so that it is decoded by the next frame and goes up between frames.
    int drawnFrames = 0;
    for (int frame = 0; frame < 60 && drawnFrames < 10; ++frame) {
        renderer->beginFrame({0, 0, 0, 255});
        draw(&label, moth::BlendMode::Normal, q);
        renderer->endFrame();
        // The label's red is 0xc8 = 200 and the background is black, so anything above 150 means
        // that it was drawn. Frames in which it is still loading do not count, and up to 50 such
        // frames are allowed.
        if (at(100, 100).r > 150) ++drawnFrames;
        SDL_Delay(40);
    }
    EXPECT_EQ(drawnFrames, 10) << "the label was let go again as soon as it was up";
    // Still the single release from before: a label drawn in each frame is not dropped again,
    // though the sheets already fill the allowance.
    EXPECT_EQ(renderer->releases(), 1u);
}

TEST_F(Offscreen, PicturesNoSceneShowsAreLetGoDownToTheAllowanceAndAScreenKeepsItsOwn) {
    // 4 MB pictures, more of them than the allowance holds.
    constexpr std::size_t kPicture = std::size_t(1024) * 1024 * 4;
    // Four pictures more than fit, so that the scene below goes clearly over the allowance.
    const std::size_t count = moth::SdlRenderer::kResidentBytes / kPicture + 4;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i)
        paths.push_back(writePng(("p" + std::to_string(i) + ".png").c_str(), 1024, 1024,
                                 0xff000000u | Uint32(i) << 16, 0xff0000ffu));
    std::vector<moth::TextureRef> refs;
    for (const std::string& p : paths) refs.push_back({&p, 1024, 1024});
    // Every one drawn once while a screen shows them all: all held.
    renderer->sceneTextures(refs);
    Vertex q[4];
    quad(q, 100, 100, 40, 0, {255, 255, 255, 255});
    renderer->beginFrame({0, 0, 0, 255});
    for (const std::string& p : paths) draw(&p, moth::BlendMode::Normal, q);
    renderer->endFrame();
    for (int frame = 0; frame < 400 && renderer->texturesPending() > 0; ++frame) {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
        SDL_Delay(1);
    }
    // Over the allowance on purpose: pictures named by the current scene are held whatever they
    // add up to.
    ASSERT_EQ(renderer->residentBytes(), count * kPicture);
    renderer->beginFrame({0, 0, 0, 255}); // a picture drawn in the frame on show stays
    renderer->endFrame();

    // A screen that shows two: the others go down to the allowance, its own stay.
    renderer->sceneTextures(std::span(refs).first(2));
    // Together the two bounds say that letting go stops as soon as the rest fits: at most the
    // allowance, and less than one 4 MB picture more than needed was given up.
    EXPECT_LE(renderer->residentBytes(), moth::SdlRenderer::kResidentBytes);
    EXPECT_GE(renderer->residentBytes(), moth::SdlRenderer::kResidentBytes - kPicture);
    const std::vector<std::string> held = renderer->texturePaths();
    // The scene's own two are checked by path, since the byte count alone would not tell which
    // pictures stayed.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(std::find(held.begin(), held.end(), paths[i]), held.end()) << i;

    // A screen that shows more than the allowance holds its own and nothing else.
    renderer->sceneTextures(std::span(refs).last(count - 1));
    // Some of these were let go in the step before, so drawing them all brings the missing ones
    // back.
    renderer->beginFrame({0, 0, 0, 255});
    for (std::size_t i = 1; i < count; ++i) draw(&paths[i], moth::BlendMode::Normal, q);
    renderer->endFrame();
    for (int frame = 0; frame < 400 && renderer->texturesPending() > 0; ++frame) {
        renderer->beginFrame({0, 0, 0, 255});
        renderer->endFrame();
        SDL_Delay(1);
    }
    // Moves the drawn pictures out of the frame on show, so that only the scene's list can protect
    // them in the next call.
    renderer->beginFrame({0, 0, 0, 255});
    renderer->endFrame();
    // The same scene named again, now that everything is loaded, so that letting go runs with the
    // full set present.
    renderer->sceneTextures(std::span(refs).last(count - 1));
    EXPECT_EQ(renderer->residentBytes(), (count - 1) * kPicture);
    const std::vector<std::string> after = renderer->texturePaths();
    // The first picture belonged to the two-picture screen and was held then; it has to go once
    // the scene no longer names it.
    EXPECT_EQ(std::find(after.begin(), after.end(), paths[0]), after.end());
}

// --- input -------------------------------------------------------------------------------

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    // SDL_Event is a union, so it is zeroed first and then only the member that matches the type
    // is filled in.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        // `which` names the mouse; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made up
        // from a finger.
        e.button.which = which;
    }
    return e;
}

// Builds a key press; a nonzero repeat marks SDL's own auto-repeat. Tests that need a release
// change the type afterwards.
SDL_Event key(SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// For a size change, d1 and d2 are the new width and height; the other window events used here
// leave them 0.
SDL_Event windowEvent(Uint8 what, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, unlike the
// mouse, which comes in window units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

using K = moth::InputEvent::Kind;

TEST(SdlInput, MouseAndFingersBecomeOneTouchInDesignPoints) {
    moth::SdlInput input;
    input.setWindowSize(640, 960);
    std::vector<moth::InputEvent> out;
    input.translate(mouse(SDL_MOUSEMOTION, 10, 10), out); // no button held: nothing
    // Window (320, 480) of 640 x 960 is design (160, 240). From here until the button goes up, the
    // mouse owns the touch.
    input.translate(mouse(SDL_MOUSEBUTTONDOWN, 320, 480), out);
    input.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), out); // a second touch: ignored
    // The lower left corner of the window is the design origin, since y is turned over.
    input.translate(mouse(SDL_MOUSEMOTION, 0, 960), out);
    input.translate(mouse(SDL_MOUSEBUTTONUP, 640, 0), out);
    // No touch is active any more, so this one is dropped purely for its source. Taking it would
    // count a finger twice, once as itself and once as a mouse.
    input.translate(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), out); // from a finger
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, K::Down);
    EXPECT_EQ(out[0].point, moth::Vec2(160, 240));
    EXPECT_EQ(out[1].kind, K::Move);
    EXPECT_EQ(out[1].point, moth::Vec2(0, 0));
    EXPECT_EQ(out[2].kind, K::Up);
    EXPECT_EQ(out[2].point, moth::Vec2(320, 480));

    // A wide window: the view is 2:3 in its middle (333..667 of 1000 x 500); the bars take
    // no touch, and a touch that began in the view follows into them held at the edge.
    out.clear();
    // The event has the same effect as setWindowSize(): later positions are mapped with the new
    // size.
    input.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 500), out);
    input.translate(finger(SDL_FINGERDOWN, 2, 0.1f, 0.5f), out); // the left bar
    input.translate(finger(SDL_FINGERUP, 2, 0.1f, 0.5f), out);
    input.translate(mouse(SDL_MOUSEBUTTONDOWN, 900, 250), out); // the right bar
    input.translate(mouse(SDL_MOUSEBUTTONUP, 900, 250), out);
    EXPECT_TRUE(out.empty());
    // Pixel (500, 375): x is the middle of the view, 160, and y is (500 - 375) / 500 * 480 = 120.
    input.translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.75f), out);
    input.translate(finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), out); // second finger
    input.translate(finger(SDL_FINGERMOTION, 4, 0.1f, 0.1f), out);
    // Pixel (1000, 0) is far out in the right bar. The touch began inside the view, so its end is
    // still reported, with x held at 320.
    input.translate(finger(SDL_FINGERUP, 3, 1.f, 0.f), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, K::Down);
    EXPECT_NEAR(out[0].point.x, 160, 0.5);
    EXPECT_NEAR(out[0].point.y, 120, 1e-3);
    EXPECT_EQ(out[1].kind, K::Up);
    EXPECT_EQ(out[1].point, moth::Vec2(320, 480));
}

// One SdlInput lives through the whole table, so each row depends on the keys held by the rows
// above. Adding, removing or moving a row can change the expected counts further down.
TEST(SdlInput, KeysAndControllerGoDownAndUpAsPlainKeys) {
    moth::SdlInput input;
    using moth::Key;
    struct Case {
        SDL_Event e;
        int events;
        K kind;
        Key key;
    };
    // A controller button event; the second argument turns it into a release.
    auto pad = [](Uint8 b, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b;
        return e;
    };
    auto up = [](SDL_Keycode k) {
        SDL_Event e = key(k);
        e.type = SDL_KEYUP;
        return e;
    };
    // Several sources can hold one key: the first press sends KeyDown and only the last release
    // sends KeyUp. Escape goes down, then the phone's back, then Escape goes up: one event in all,
    // and the KeyUp follows when back is let go too. Where the count is 0, kind and key are not
    // looked at.
    const Case cases[] = {
        {key(SDLK_LEFT), 1, K::KeyDown, Key::Left},
        {up(SDLK_LEFT), 1, K::KeyUp, Key::Left},
        {key(SDLK_RIGHT), 1, K::KeyDown, Key::Right},
        {key(SDLK_UP), 1, K::KeyDown, Key::Up},
        {key(SDLK_DOWN), 1, K::KeyDown, Key::Down},
        {key(SDLK_DOWN, 0, 1), 0, K::KeyDown, Key::Down}, // SDL's auto-repeat: ours to pace
        {up(SDLK_DOWN), 1, K::KeyUp, Key::Down},
        {up(SDLK_DOWN), 0, K::KeyUp, Key::Down}, // up twice: once is enough
        {key(SDLK_p), 1, K::KeyDown, Key::Pause},
        {key(SDLK_ESCAPE), 1, K::KeyDown, Key::Back},
        {key(SDLK_AC_BACK), 0, K::KeyDown, Key::Back}, // held already by Escape
        {up(SDLK_ESCAPE), 0, K::KeyUp, Key::Back},     // the phone's back still holds it
        {up(SDLK_AC_BACK), 1, K::KeyUp, Key::Back},
        {up(SDLK_p), 1, K::KeyUp, Key::Pause},
        {key(SDLK_RETURN), 1, K::KeyDown, Key::Accept},
        {key(SDLK_SPACE), 0, K::KeyDown, Key::Accept},
        {key(SDLK_PAGEUP), 1, K::KeyDown, Key::PageUp},
        {key(SDLK_PAGEDOWN), 1, K::KeyDown, Key::PageDown},
        {key(SDLK_a), 0, K::KeyDown, Key::Left},
        {key(SDLK_F11), 1, K::ToggleFullscreen, Key::Left},
        {key(SDLK_RETURN, KMOD_LALT), 1, K::ToggleFullscreen, Key::Left},
        {key(SDLK_q, KMOD_LCTRL), 1, K::QuitAsked, Key::Left},
        {key(SDLK_q), 0, K::KeyDown, Key::Left}, // Q alone is no key of the game
        {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), 1, K::KeyDown, Key::Left},
        {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), 1, K::KeyUp, Key::Left},
        {pad(SDL_CONTROLLER_BUTTON_DPAD_UP), 0, K::KeyDown, Key::Up}, // the Up arrow holds it
        {pad(SDL_CONTROLLER_BUTTON_START), 1, K::KeyDown, Key::Pause},
        {pad(SDL_CONTROLLER_BUTTON_B), 1, K::KeyDown, Key::Back},
        {pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), 0, K::KeyDown,
         Key::PageDown}, // held by PageDown
        {pad(SDL_CONTROLLER_BUTTON_X), 0, K::KeyDown, Key::Left},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::vector<moth::InputEvent> out;
        input.translate(cases[i].e, out);
        // A hard stop, because a wrong count here means that the held keys are off for the rows
        // that follow.
        ASSERT_EQ(int(out.size()), cases[i].events) << "case " << i;
        if (out.empty()) continue;
        EXPECT_EQ(out[0].kind, cases[i].kind) << "case " << i;
        // Fullscreen and quit requests carry no key of their own; the Key::Left in those rows only
        // fills the column.
        if (out[0].kind == K::KeyDown || out[0].kind == K::KeyUp) {
            EXPECT_EQ(out[0].key, cases[i].key) << "case " << i;
        }
    }
    // Losing the window lets go of every key still held (its key-ups go elsewhere).
    std::vector<moth::InputEvent> out;
    input.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), out);
    std::vector<Key> released;
    for (const moth::InputEvent& e : out)
        if (e.kind == K::KeyUp) released.push_back(e.key);
    // Up, Accept and PageDown are each held by two sources yet released once. Down and Left were
    // let go within the table and must be absent. The order is not that of pressing: Pause was
    // last pressed after PageUp.
    EXPECT_EQ(released, (std::vector<Key>{Key::Right, Key::Up, Key::Accept, Key::Pause, Key::PageUp,
                                          Key::PageDown, Key::Back}));
    // The releases come before the background event, so the game sees its keys up before it is
    // told to pause.
    EXPECT_EQ(out.back().kind, K::Background);
    EXPECT_FALSE(input.isHeld(Key::Up));
}

// Lost focus and a minimised window are two separate reasons to be in the background. The game
// hears of it at the first reason and is called back when neither is left.
TEST(SdlInput, FocusLossAndMinimisingAreOneStayInTheBackground) {
    moth::SdlInput input;
    std::vector<moth::InputEvent> out;
    // Returns the kinds gathered since the last call and empties the list, so each check sees only
    // the events after the one before.
    auto kinds = [&] {
        std::vector<K> k;
        for (auto& e : out) k.push_back(e.kind);
        out.clear();
        return k;
    };
    input.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    EXPECT_TRUE(kinds().empty()); // already in front
    input.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), out);
    // The second reason adds no event, because the game is in the background already.
    input.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), out);
    EXPECT_EQ(kinds(), std::vector<K>{K::Background});
    input.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), out); // still minimised
    EXPECT_TRUE(kinds().empty());
    // Focus came back in the step before, so this removes the last reason and brings the one
    // Foreground.
    input.translate(windowEvent(SDL_WINDOWEVENT_RESTORED), out);
    EXPECT_EQ(kinds(), std::vector<K>{K::Foreground});
    EXPECT_FALSE(input.inBackground());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.translate(quit, out);
    EXPECT_EQ(kinds(), std::vector<K>{K::Quit});
}

} // namespace

// --- audio on a device (SDL's dummy driver: a real mixer, no speakers) ----------------------

TEST(SdlAudioDevice, PlaysPausesAndStopsRealTracksAndSkipsMissingFiles) {
    const std::filesystem::path assets = VELMOTH_ASSET_DIR;
    // Without the sound files every later check would fail for the wrong reason, so the test stops
    // here.
    ASSERT_TRUE(std::filesystem::exists(assets / "bgm.mp3")) << "no baked sounds";
    // Has to be set before the audio object exists, since SDL reads the driver's name when its
    // audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        // The function passed in turns a sound's name into a path and gives one only for files
        // that exist. The enclosing block ends the object's life before the driver setting is
        // removed.
        moth::SdlAudio audio(
            [&](const std::string& f) {
                return std::filesystem::exists(assets / f) ? (assets / f).string() : "";
            },
            true);
        ASSERT_TRUE(audio.hasDevice());
        audio.preloadMusic("bgm.mp3");
        audio.preloadEffect("se_select.mp3");
        // Set before a track plays; the value must be remembered and read back all the same.
        audio.setMusicVolume(0.3f);
        EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
        audio.playMusic("bgm.mp3", true);
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.pauseMusic();
        EXPECT_FALSE(audio.isMusicPlaying()); // a paused track is not playing
        audio.resumeMusic();
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.playMusic("bgm_title.mp3", true); // replaces the track
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.playEffect("se_select.mp3", false, 1.f, -0.5f, 0.8f);
        audio.pauseAllEffects();
        audio.resumeAllEffects();
        audio.stopMusic();
        EXPECT_FALSE(audio.isMusicPlaying());
        // The music was stopped just above, so a track that cannot be found must leave
        // isMusicPlaying() false.
        audio.playMusic("no_such.mp3", true); // left out, said once, no crash
        audio.playEffect("no_such_effect.mp3", false, 1.f, 0.f, 1.f);
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    // Removed again so that later tests in this process do not inherit the dummy driver.
    unsetenv("SDL_AUDIODRIVER");
}
