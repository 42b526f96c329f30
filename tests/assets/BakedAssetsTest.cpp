// The baked assets, read through the engine's readers: every sheet in both resolutions, every
// named frame, the fonts, particles, pictures, sounds and data plists the game loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <vector>

#include "AssetCatalog.h"
#include "BakedAssets.h"
#include "engine/resources/ParticleDesc.h"
#include "game/state/ItemTable.h"

using assets::AssetCatalog;
using assets::BakedAssets;

namespace {

// The format must hold exactly one int conversion. num("numIcons%02d", 7) gives "numIcons07"; a
// number wider than the padding is written out in full, and a result over 63 characters is cut to
// fit the buffer.
std::string num(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Returns at most n bytes. The string is trimmed to what the stream really delivered, so a file
// that is short or can't be opened gives a shorter or empty string, and callers must check the
// size before indexing.
std::string readBytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

TEST(BakedSheets, LoadInBothResolutionsWithTheSameFramesAtTheSamePointSize) {
    BakedAssets& a = BakedAssets::get();
    // The message is evaluated only when the check fails, which is why begin() may be dereferenced
    // here: the map then has at least one entry.
    EXPECT_TRUE(a.sheetErrors.empty())
        << a.sheetErrors.begin()->first << ": " << a.sheetErrors.begin()->second;
    EXPECT_EQ(a.frames.sheetsLoaded().size(), 14u);
    EXPECT_EQ(a.hdFrames.sheetsLoaded().size(), 14u);
    // Equal counts, together with finding each normal name in both caches below, rule out a frame
    // that exists only in the hd sheets.
    ASSERT_EQ(a.frames.size(), a.hdFrames.size());
    for (const auto& [name, sheets] : a.sheetOf) {
        const moth::SpriteFrame* lo = a.frames.find(name);
        const moth::SpriteFrame* hi = a.hdFrames.find(name);
        // This has to stop the test rather than just record a failure, because both pointers are
        // dereferenced from here on.
        ASSERT_TRUE(lo && hi) << name;
        EXPECT_EQ(lo->size, hi->size) << name;
        EXPECT_EQ(lo->sourceSize, hi->sourceSize) << name;
        // Sizes in points match across the two resolutions while the pixel rectangle doubles: a
        // frame 100 pixels wide in the normal sheet must be 200 wide in the hd one.
        EXPECT_EQ(hi->pixelRect.size.width, 2 * lo->pixelRect.size.width) << name;
        ASSERT_TRUE(lo->texture && hi->texture) << name;
        // The metadata size is the texture's real pixel size.
        int w = 0, h = 0;
        ASSERT_TRUE(moth::readPngSize(lo->texture->path, w, h)) << lo->texture->path;
        EXPECT_EQ(w, lo->texture->pixelWidth) << lo->texture->path;
        EXPECT_EQ(h, lo->texture->pixelHeight) << lo->texture->path;
        // Equality is allowed, since a frame may end exactly at the texture's right or bottom
        // edge.
        EXPECT_LE(lo->pixelRect.maxX(), w) << name;
        EXPECT_LE(lo->pixelRect.maxY(), h) << name;
    }
}

TEST(BakedSheets, HoldEveryNamedFrameExactlyOnce) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& name : AssetCatalog::frames()) {
        auto it = a.sheetOf.find(name);
        ASSERT_NE(it, a.sheetOf.end()) << "missing frame " << name;
        // sheetOf joins the names of the sheets that hold a frame, so a comma in the value means
        // that more than one sheet has it and a lookup by name would be ambiguous.
        EXPECT_EQ(it->second.find(','), std::string::npos) << name << " is in " << it->second;
    }
}

TEST(BakedSheets, FramesHaveTheSizesTheirScreensExpect) {
    BakedAssets& a = BakedAssets::get();
    struct Case {
        std::string frame;
        float w, h;
    };
    // Blocks and the player fill a 40-point cell at scale 0.4; backgrounds fill the screen;
    // a stage button at scale 0.5 leaves 30 points between neighbours on a 320-point page.
    std::vector<Case> cases = {{"zoo00", 100, 100},          {"uground17", 100, 100},
                               {"gold", 100, 100},           {"hground_break01", 100, 100},
                               {"wstop00", 100, 100},        {"wattack06", 100, 100},
                               {"word000", 100, 100},        {"word090touch", 100, 100},
                               {"background", 320, 480},     {"title", 320, 480},
                               {"findbackground", 320, 480}, {"menu_back", 320, 480},
                               {"shop", 320, 480},           {"stage_button00_OFF", 100, 100}};
    for (const Case& c : cases) {
        const moth::SpriteFrame* f = a.frames.find(c.frame);
        ASSERT_TRUE(f) << c.frame;
        EXPECT_EQ(f->size, moth::Size(c.w, c.h)) << c.frame;
    }
    // Every button's pressed twin has its size.
    for (const auto& [name, sheets] : a.sheetOf) {
        if (!name.ends_with("_OFF")) continue;
        // The four characters of "_OFF" are cut and replaced, so "stage_button00_OFF" looks for
        // "stage_button00_ON". A button added without its pressed twin fails here by name.
        std::string on = name.substr(0, name.size() - 4) + "_ON";
        const moth::SpriteFrame* f = a.frames.find(on);
        ASSERT_TRUE(f) << on;
        EXPECT_EQ(f->size, a.frames.find(name)->size) << on;
    }
}

TEST(BakedFonts, CoverEveryTextTheGameShows) {
    BakedAssets& a = BakedAssets::get();
    moth::FontCache fonts;
    // The cache loads fonts through the shared file reader and texture cache, so it must be bound
    // before the first get().
    fonts.bind(&a.files, &a.textures);
    const std::string texts[] = {
        "0123456789:'-.+%", "Depth", "Score", "Time", "Coin", "Level", "Result", "New", "Bonus!",
        "Clear!", "Finish!", "Failure", "GameOver", "Start!", "Start", "Touch", "M", "s", "--:--",
        // What the play screens say of what happened and what to do.
        "Tap to dig", "Down arrow to dig", "Left/Right arrows: walk round steel",
        "Same colours clear together", "Arrow keys walk and dig, P pauses, Enter picks",
        "Chain x0123456789", "Crushed!", "No life left!", "Time up!", "Goal reached!",
        "Score goal missed", "Time goal missed", "Coin goal missed"};
    for (const std::string& fnt : AssetCatalog::fonts()) {
        const moth::BitmapFont* f = fonts.get(fnt);
        ASSERT_TRUE(f) << fnt;
        ASSERT_TRUE(f->page) << fnt << " has no page texture";
        EXPECT_GT(f->lineHeight, 40) << fnt << " is too small to stay sharp at 2x";
        for (const std::string& t : texts)
            for (char ch : t) {
                // Each byte is looked up as one glyph, so the texts above must stay plain
                // single-byte characters. The cast keeps a byte above 127 from turning into a
                // negative code where char is signed.
                const moth::Glyph* g = f->glyph(static_cast<unsigned char>(ch));
                ASSERT_TRUE(g) << fnt << " lacks '" << ch << "'";
                EXPECT_GT(g->xAdvance, 0) << fnt << " '" << ch << "'";
                // A space has to move the pen, which the advance check covers, but it has nothing
                // to draw, so only the other characters need a picture with some width.
                if (ch != ' ') {
                    EXPECT_GT(g->pixelRect.size.width, 0) << fnt << " '" << ch << "' is blank";
                }
                EXPECT_LE(g->pixelRect.maxX(), f->scaleW) << fnt << " '" << ch << "'";
            }
    }
}

TEST(BakedParticles, ParseAndEndByThemselves) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& name : AssetCatalog::particles()) {
        std::optional<std::string> text = a.files.readAsset(name);
        // The optional tells whether the file could be read. It is checked before the text is
        // dereferenced for the parser.
        ASSERT_TRUE(text) << name;
        moth::ParticleDesc d;
        std::string err;
        ASSERT_TRUE(moth::parseParticleDesc(*text, d, &err)) << name << ": " << err;
        // Zero and negative durations both fail here, and the next check caps the length below a
        // minute.
        EXPECT_GT(d.duration, 0) << name << " must be finite so its emitter removes itself";
        EXPECT_LT(d.duration, 60) << name;
        EXPECT_GT(d.maxParticles, 0) << name;
        EXPECT_TRUE(a.hasFile(d.textureFileName)) << name << ": " << d.textureFileName;
    }
}

TEST(BakedFiles, FullScreenPicturesHaveHdTwinsAtTwiceThePixels) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& name : AssetCatalog::images()) {
        if (name.starts_with("btnReview")) continue; // a button, not a screen
        SCOPED_TRACE(name);
        // Assumes a four-character extension: "Default.png" becomes "Default-hd.png".
        std::string hd = name.substr(0, name.size() - 4) + "-hd.png";
        int w = 0, h = 0, hw = 0, hh = 0;
        ASSERT_TRUE(moth::readPngSize(a.dir + "/" + name, w, h));
        ASSERT_TRUE(moth::readPngSize(a.dir + "/" + hd, hw, hh));
        // Only the width is fixed, because the full-screen pictures come in several heights; the
        // height just has to double along with the width in the hd twin.
        EXPECT_EQ(w, 320);
        EXPECT_EQ(hw, 2 * w);
        EXPECT_EQ(hh, 2 * h);
    }
}

TEST(BakedFiles, PicturesAndSoundsAreRealFiles) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& name : AssetCatalog::images()) {
        int w = 0, h = 0;
        ASSERT_TRUE(moth::readPngSize(a.dir + "/" + name, w, h)) << name;
        // The order of these cases matters. The "_t" help pictures are taken out first, since they
        // would otherwise fall into one of the later help cases; then come the names without a
        // 'w', and the last branch gets the help pictures that have one. A picture that matches no
        // case only needs a readable PNG size.
        if (name.starts_with("help") && name.ends_with("_t.png")) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 720)) << name;
        } else if (name == "Default.png" ||
                   (name.starts_with("help") && name.find('w') == std::string::npos)) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 480)) << name;
        } else if (name.starts_with("help")) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 568)) << name;
        }
    }
    for (const std::string& name : AssetCatalog::sounds()) {
        // Four bytes are enough for either signature below, and the size is asserted first because
        // the bytes are then indexed directly.
        std::string head = readBytes(a.dir + "/" + name, 4);
        ASSERT_EQ(head.size(), 4u) << name;
        bool id3 = head.compare(0, 3, "ID3") == 0;
        // An MPEG audio frame opens with eleven set bits: a first byte of 0xFF and the top three
        // bits of the second. 0xFF 0xFB passes, because 0xFB & 0xE0 is 0xE0. The casts matter
        // where char is signed, as 0xFF would then compare as -1.
        bool frameSync = static_cast<unsigned char>(head[0]) == 0xFF &&
                         (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || frameSync) << name << " is not an MP3";
    }
}

// Decodes an MP3 with lame into mono 16-bit samples; empty when that fails.
std::vector<int16_t> decode(const std::string& mp3, int& rate) {
    // Named by process: other checkouts may run this test at the same time.
    std::string wav = testing::TempDir() + "velmoth_decode_" + std::to_string(getpid()) + ".wav";
    std::string cmd = "lame --quiet --decode '" + mp3 + "' '" + wav + "'";
    // A non-zero status covers a missing lame as well as a file it can't decode. The empty result
    // then fails the callers' size check, and rate keeps the value the caller gave it.
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(wav.c_str());
    // Reads four bytes, lowest first, as WAV stores its numbers: 44 AC 00 00 in hex gives 0xAC44,
    // which is 44100.
    auto u32 = [&](std::size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    std::vector<int16_t> out;
    int channels = 1;
    // The first 12 bytes are the RIFF header. After it each chunk has a four-byte name, a
    // four-byte length and then its payload, so the loop needs 8 readable bytes to go on.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        std::size_t len = u32(at + 4);
        if (id == "fmt ") {
            // The payload starts at at + 8 with a two-byte format tag, which puts the channel
            // count at at + 10 and the sample rate at at + 12. This chunk must come before the
            // data, since the channel count sets the step through the samples.
            channels = static_cast<unsigned char>(bytes[at + 10]);
            rate = static_cast<int>(u32(at + 12));
        } else if (id == "data") {
            // A stated length that runs past the end of the file is cut to the bytes really there,
            // so the sample loop stays inside the buffer.
            len = std::min(len, bytes.size() - at - 8);
            // Steps one sample frame at a time and keeps only its first channel: stereo moves 4
            // bytes and reads 2. An incomplete last frame is dropped. The low byte is made
            // unsigned so that its sign can't spill into the high one: 34 FF in hex gives 0xFF34,
            // or -204.
            for (std::size_t i = 0; i + 2 * channels <= len; i += 2 * channels)
                out.push_back(static_cast<int16_t>(static_cast<unsigned char>(bytes[at + 8 + i]) |
                                                   bytes[at + 9 + i] << 8));
        }
        // Chunks are padded to an even length, and the padding is not counted in len: a 5-byte
        // payload moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + len + (len & 1);
    }
    return out;
}

// The loudest 50 ms of a sound, as RMS in dB of full scale.
double loudestWindowDb(const std::vector<int16_t>& pcm, int rate) {
    // A twentieth of a second, so 2205 samples at 44100 Hz. The rate must be at least 40, or the
    // half-window step below would be zero and the loop would not advance.
    const std::size_t win = static_cast<std::size_t>(rate / 20);
    double best = 0;
    // Windows overlap by half, so a short burst that straddles two of them still falls mostly
    // inside a third. A sound shorter than one window leaves best at 0.
    for (std::size_t i = 0; i + win <= pcm.size(); i += win / 2) {
        double sum = 0;
        for (std::size_t k = i; k < i + win; ++k) sum += double(pcm[k]) * pcm[k];
        best = std::max(best, sum / win);
    }
    // A steady level of 16384 gives about -6 dB. The tiny addend keeps the logarithm finite on
    // silence, which comes out at -240 dB.
    return 20 * std::log10(std::sqrt(best) / 32768 + 1e-12);
}

// How close a loop comes to repeating itself: over every shift of at least 4 s, the least mean
// difference between its loudness envelope (12 ms frames) and the envelope shifted round the
// loop, against the envelope's mean. A short loop written out several times scores near 0.
double leastSelfSimilarity(const std::vector<int16_t>& pcm, int rate) {
    // Each envelope value is the RMS of 512 samples; samples left over after the last full frame
    // are ignored.
    const std::size_t frame = 512, n = pcm.size() / frame;
    std::vector<double> env(n);
    double mean = 0;
    for (std::size_t f = 0; f < n; ++f) {
        double sum = 0;
        for (std::size_t k = f * frame; k < (f + 1) * frame; ++k) sum += double(pcm[k]) * pcm[k];
        env[f] = std::sqrt(sum / frame);
        mean += env[f] / n;
    }
    // The shortest shift tried, in frames: 4 s at 44100 Hz is 344.
    const std::size_t least = static_cast<std::size_t>(4.0 * rate / frame);
    double best = 1e9;
    // On a ring, a shift by s one way is a shift by n - s the other way, so the upper bound keeps
    // both at least 4 s. A sound of under about 8 s has no shift to try and returns 1e9, which
    // reads as not repeating.
    for (std::size_t s = least; s + least < n; ++s) {
        double d = 0;
        for (std::size_t f = 0; f < n; ++f) d += std::abs(env[f] - env[(f + s) % n]);
        // Dividing by the envelope's mean makes the score independent of volume, so one threshold
        // serves quiet and loud music alike.
        best = std::min(best, d / n / mean);
    }
    return best;
}

TEST(BakedSounds, MusicRunsAMinuteWithoutRepeatingAndLoopsWithoutAClick) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& name : AssetCatalog::sounds()) {
        if (name.find("bgm") == std::string::npos) continue;
        SCOPED_TRACE(name);
        int rate = 0;
        std::vector<int16_t> pcm = decode(a.dir + "/" + name, rate);
        // Must stop the test: the code below divides by rate and reads the first and last samples.
        ASSERT_GT(pcm.size(), 0u) << "does not decode";
        EXPECT_GE(double(pcm.size()) / rate, 60.0);
        // Its sections differ: no shift of 4 s or more brings the loop back onto itself.
        constexpr double kVaries = 0.12;
        EXPECT_GT(leastSelfSimilarity(pcm, rate), kVaries);
        // The measure itself: its first 16 s written out four times counts as repeating.
        std::vector<int16_t> bars(pcm.begin(), pcm.begin() + 16 * rate), tiled;
        // The copies line up again at a shift of 16 s. That is 1378.125 frames at 44100 Hz, not a
        // whole number, so the score comes near 0 without having to reach it.
        for (int k = 0; k < 4; ++k) tiled.insert(tiled.end(), bars.begin(), bars.end());
        EXPECT_LT(leastSelfSimilarity(tiled, rate), kVaries);
        // The jump from the last sample back to the first is no bigger than the steps the
        // music takes anyway.
        int step = 0;
        for (std::size_t i = 1; i < pcm.size(); ++i)
            step = std::max(step, std::abs(pcm[i] - pcm[i - 1]));
        // Stricter than the largest step itself: if the music's biggest step is 4000, the jump at
        // the loop point may be at most 1000.
        EXPECT_LE(std::abs(pcm.back() - pcm.front()), step / 4);
    }
}

TEST(BakedSounds, NothingPeaksAboveMinusOneDbAndEffectsSitInTheirRolesBand) {
    BakedAssets& a = BakedAssets::get();
    // Effects by how often a player hears them, quietest first: ticks under the finger, digs
    // and misses, pick-ups, rewards, blasts and the end of a game.
    const std::vector<std::vector<std::string>> roles = {
        {"findse_move", "se_select", "findse_select"},
        {"se_break", "se_steel", "se_break_wood", "se_chain", "findse_blink", "findse_down",
         "findse_ng"},
        {"se_drop", "se_coin", "se_item_life", "se_item_cure", "findse_ok"},
        {"se_clearGround", "se_yline", "findse_star", "findse_game_start"},
        {"se_bomb", "se_attack", "se_xline", "se_end", "findse_end"},
    };
    // Comes to 29204 of the 32768 full scale.
    const int minusOneDb = static_cast<int>(32768 * std::pow(10.0, -1.0 / 20));
    std::map<std::string, double> level;
    for (const std::string& name : AssetCatalog::sounds()) {
        SCOPED_TRACE(name);
        int rate = 0;
        std::vector<int16_t> pcm = decode(a.dir + "/" + name, rate);
        ASSERT_GT(pcm.size(), 0u) << "does not decode";
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, minusOneDb) << "peaks above -1 dBFS";
        EXPECT_GT(peak, 3000) << "all but silent";
        // Music shares the peak limits above but has no role, so it must not enter the level map
        // that is matched against the roles below.
        if (name.find("bgm") != std::string::npos) continue;
        EXPECT_LT(double(pcm.size()) / rate, 2.0);
        // The extension is cut so that the keys match the bare names in the roles table.
        level[name.substr(0, name.size() - 4)] = loudestWindowDb(pcm, rate);
    }
    // Carries the loudest level of the previous role; the start value lets the first role pass.
    double below = -1e9;
    std::size_t placed = 0;
    for (const auto& role : roles) {
        double low = 1e9, high = -1e9;
        for (const std::string& e : role) {
            // Must stop the test before level[e] is read, since operator[] would add a missing
            // effect at 0 dB and upset both the spread and the final count.
            ASSERT_TRUE(level.count(e)) << e << " is not baked";
            low = std::min(low, level[e]);
            high = std::max(high, level[e]);
        }
        placed += role.size();
        EXPECT_LE(high - low, 2.5)
            << role.front() << "'s role spreads from " << low << " to " << high << " dB";
        // Bands may not touch: if the previous role's loudest effect is at -24 dB, the quietest
        // one here must be above -24.
        EXPECT_GT(low, below) << role.front() << "'s role reaches down into the one below it";
        below = high;
    }
    // Each listed effect was found in level and the table names none twice, so equal counts mean
    // that no baked effect is left out of it. A new effect has to be added to a role.
    EXPECT_EQ(placed, level.size()) << "an effect without a role";
}

TEST(BakedLevelLists, HoldEveryKeyOfEveryLevel) {
    BakedAssets& a = BakedAssets::get();
    std::vector<std::string> counts;
    // The key formats come from the game's own table of placed kinds, so a kind added there is
    // demanded of every board list without a change here.
    for (const PlacedKind& kind : kPlacedKinds) counts.push_back(std::string(kind.column) + "%02d");
    for (const std::string& file : AssetCatalog::boardLists()) {
        const moth::plist::Dict& d = a.dict(file);
        ASSERT_FALSE(d.empty()) << file;
        for (int n = 1; n <= 99; ++n) {
            for (const std::string& count : counts) {
                const char* k = count.c_str();
                auto it = d.find(num(k, n));
                ASSERT_NE(it, d.end()) << file << " " << num(k, n);
                EXPECT_GE(it->second.asInt(-1), 0) << file << " " << num(k, n);
            }
            auto icons = d.find(num("numIcons%02d", n));
            ASSERT_NE(icons, d.end()) << file << " level " << n;
            EXPECT_GE(icons->second.asInt(), 1) << file << " level " << n;
            EXPECT_LE(icons->second.asInt(), 4) << file << " level " << n;
            auto drop = d.find(num("timeDrop%02d", n));
            ASSERT_NE(drop, d.end()) << file << " level " << n;
            EXPECT_GT(drop->second.asReal(), 0) << file << " level " << n;
        }
    }
    // Only the presence of the story keys is checked here; the limits on their values are in
    // StoryGoalsAreReachableAndStarsTakeSkill.
    const moth::plist::Dict& story = a.dict("StoryLevelList.plist");
    for (int n = 1; n <= 99; ++n)
        for (const char* k : {"dropTime%02d", "distance%02d", "score%02d", "time%02d", "coin%02d",
                              "clearTime%02d", "clearScore%02d"})
            EXPECT_TRUE(story.count(num(k, n))) << "StoryLevelList.plist " << num(k, n);
}

// The mean of a key over a run of levels.
double mean(const moth::plist::Dict& d, const char* format, int from, int to) {
    double s = 0;
    for (int n = from; n <= to; ++n) s += d.at(num(format, n)).asReal();
    return s / (to - from + 1);
}

TEST(BakedLevelLists, GetHarderAsTheLevelsRise) {
    BakedAssets& a = BakedAssets::get();
    for (const std::string& file : AssetCatalog::boardLists()) {
        const moth::plist::Dict& d = a.dict(file);
        ASSERT_FALSE(d.empty()) << file;
        int icons = 0;
        for (int n = 1; n <= 99; ++n) {
            // The previous level's count is carried in icons. Staying the same is fine, a drop is
            // not, and starting from 0 lets level 1 pass.
            int k = static_cast<int>(d.at(num("numIcons%02d", n)).asInt());
            EXPECT_GE(k, icons) << file << ": colours drop at level " << n;
            icons = k;
        }
        // Adds the two averages, giving the mean number of both obstacle kinds together per level.
        // With 12 over the first ten levels, the last ten must average more than 17.
        auto obstacles = [&](int from, int to) {
            return mean(d, "numHard%02d", from, to) + mean(d, "numBreak%02d", from, to);
        };
        EXPECT_GT(obstacles(90, 99), obstacles(1, 10) + 5) << file;
        EXPECT_LT(mean(d, "numLife%02d", 90, 99), mean(d, "numLife%02d", 1, 10)) << file;
    }
    const moth::plist::Dict& story = a.dict("StoryLevelList.plist");
    EXPECT_LT(mean(story, "dropTime%02d", 90, 99), mean(story, "dropTime%02d", 1, 10));
    EXPECT_GT(mean(story, "distance%02d", 90, 99), mean(story, "distance%02d", 1, 10));
    for (int n = 2; n <= 99; ++n) {
        // The averages above could hide a dip, so each stage is also compared with the one before
        // it; equal distances pass.
        EXPECT_GE(story.at(num("distance%02d", n)).asInt(),
                  story.at(num("distance%02d", n - 1)).asInt())
            << "stage " << n;
    }
}

TEST(BakedLevelLists, StoryGoalsAreReachableAndStarsTakeSkill) {
    const moth::plist::Dict& story = BakedAssets::get().dict("StoryLevelList.plist");
    ASSERT_FALSE(story.empty());
    for (int n = 1; n <= 99; ++n) {
        auto v = [&](const char* k) { return story.at(num(k, n)).asInt(); };
        std::string s = "stage " + std::to_string(n);
        // Rounds up to whole boards of 50: a distance of 100 is 2 boards and 120 is 3. The time,
        // score and coin limits below scale with this number, so a 3-board stage needs a clearTime
        // from 66 to 150.
        int64_t boards = (v("distance%02d") + 49) / 50;
        // About 22 s a board is quick play; three stars ask for less than 50 s a board.
        EXPECT_GE(v("clearTime%02d"), boards * 22) << s;
        EXPECT_LE(v("clearTime%02d"), boards * 50) << s;
        // A time limit leaves room for two stars; a score goal stays below three stars.
        if (v("time%02d") > 0) {
            EXPECT_GE(v("time%02d"), v("clearTime%02d") + 30) << s;
        }
        EXPECT_LE(v("score%02d"), v("clearScore%02d") + 4000) << s;
        // scripts/balance measures its skilled bot at about 6500 a board on the story boards:
        // that meets a score goal, and three stars ask for at least 0.85 of it (more and more
        // of it as the stages rise, see docs/balance.md).
        EXPECT_LE(v("score%02d"), boards * 6000) << s;
        // With 3 boards, clearScore must be at least 3 * 5500 - 4000 = 12500, while the score goal
        // may not pass 18000.
        EXPECT_GE(v("clearScore%02d") + 4000, boards * 5500) << s;
        // The goal board shows at most two goal rows.
        EXPECT_LE((v("score%02d") > 0) + (v("time%02d") > 0) + (v("coin%02d") > 0), 2) << s;
        // Coins asked for must lie in the boards: at most half of what they hold.
        int64_t coins = 0;
        // Boards count from 1 and take their coins from the matching level of LevelList.plist, so
        // a 3-board stage sums numCoin01 to numCoin03.
        for (int64_t b = 1; b <= boards; ++b)
            coins +=
                BakedAssets::get().dict("LevelList.plist").at(num("numCoin%02d", int(b))).asInt();
        // With 7 coins in the boards a goal of 3 passes and 4 fails; a stage without a coin goal
        // passes whatever they hold.
        EXPECT_LE(v("coin%02d") * 2, coins) << s;
    }
}

TEST(BakedPuzzles, FitTheirGridsAndHaveTheirCharacters) {
    BakedAssets& a = BakedAssets::get();
    struct Case {
        std::string file;
        int cells;
    };
    const Case cases[] = {{"LevelListFour.plist", 16},     {"LevelListFive.plist", 25},
                          {"LevelListSix.plist", 36},      {"CategorySocial.plist", 36},
                          {"CategoryScien.plist", 36},     {"CategoryNone.plist", 36},
                          {"CategoryJapanese1.plist", 36}, {"CategoryJapanese2.plist", 36},
                          {"MathAnswer.plist", 36},        {"CategoryMath.plist", 36}};
    for (const Case& c : cases) {
        const moth::plist::Dict& d = a.dict(c.file);
        ASSERT_GE(d.size(), 11u) << c.file << ": a game needs 10 questions and one more";
        ASSERT_LE(d.size(), 100u) << c.file;
        // Keys must run from wordthree0000 without a gap. As many keys are looked up as the plist
        // has entries, so finding each of them also proves that it holds no others.
        for (std::size_t i = 0; i < d.size(); ++i) {
            std::string key = num("wordthree%04d", static_cast<int>(i));
            auto it = d.find(key);
            ASSERT_NE(it, d.end()) << c.file << " " << key;
            std::string codes = it->second.asString();
            // A word is a run of three-digit character codes: "081082" is the two codes 81 and 82.
            ASSERT_EQ(codes.size() % 3, 0u) << c.file << " " << key;
            std::size_t len = codes.size() / 3;
            if (c.file != "CategoryMath.plist") {
                EXPECT_GE(len, 2u) << c.file << " " << key;
            }
            EXPECT_LE(len, static_cast<std::size_t>(c.cells)) << c.file << " " << key;
            std::string kanji = "k";
            for (std::size_t j = 0; j < len; ++j) {
                // Read as decimal despite the leading zero, so "081" is 81. The digits are
                // appended to kanji unchanged, because the picture's name keeps the zeros, as in
                // "k081082".
                int code = std::stoi(codes.substr(3 * j, 3));
                kanji += codes.substr(3 * j, 3);
                // Each character needs its frame under three names; code 81 asks for word081,
                // word081touch and h081.
                for (const char* f : {"word%03d", "word%03dtouch", "h%03d"}) {
                    EXPECT_TRUE(a.frames.has(num(f, code)))
                        << c.file << " " << key << ": " << num(f, code);
                }
                if (c.file == "MathAnswer.plist") {
                    EXPECT_TRUE(code >= 81 && code <= 90) << key << ": answers are digits";
                }
            }
            if (c.file.starts_with("CategoryJapanese")) {
                EXPECT_TRUE(a.frames.has(kanji))
                    << c.file << " " << key << ": no picture " << kanji;
            }
        }
    }
    // Both lists were shown above to number their keys from 0 without gaps, so equal sizes mean
    // that each key in one has its counterpart in the other.
    EXPECT_EQ(a.dict("CategoryMath.plist").size(), a.dict("MathAnswer.plist").size());
}

} // namespace
