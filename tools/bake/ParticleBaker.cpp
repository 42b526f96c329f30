// Particle effect descriptions and their textures.
#include "ParticleBaker.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Canvas.h"
#include "engine/resources/Plist.h"

namespace bake {
namespace {

// Bakes a fixed table of particle effects into plists, together with the two white textures they
// draw with. The table is built afresh on each call, and both the name list and the writer walk
// it, so the names given always match the plists attempted. The writer saves the textures first,
// then flattens each row into a dictionary, deriving the emission rate from pool size, duration
// and life. A row may leave out any field whose default here suits it, but its initialisers must
// follow the order of these fields, as C++20 requires.
struct Effect {
    std::string name;
    int maxParticles = 40;
    // Seconds of emission. Both this and `life` must stay above zero, because the emission rate is
    // the pool divided by the smaller of the two.
    double duration = 0.1;
    double life = 0.6, lifeVar = 0.2;
    double speed = 120, speedVar = 40;
    // Degrees, with the variance counted to either side: the default of 180 throws particles all
    // the way round.
    double angle = 90, angleVar = 180;
    double gravityX = 0, gravityY = -200;
    // Half extents of the spawn area, so 160 by 240 covers a full 320 x 480 screen.
    double posVarX = 10, posVarY = 10;
    // There is no variance for the finish size: particles start at mixed sizes and all shrink to
    // the same one.
    double startSize = 24, startSizeVar = 8, finishSize = 6;
    Rgb start{1, 1, 1}, finish{1, 1, 1};
    double startAlpha = 1, finishAlpha = 0;
    // One spread used for red, green and blue of the start colour alike; the finish colour has
    // none, so particles of one effect end on the same tint.
    double colourVar = 0.08;
    // Picks the blend: glowing light when true, plain paint when false.
    bool additive = true;
    // Picks the texture, and also turns on rotation, which would not show on the round one.
    bool star = false;
    double tangential = 0, radial = 0;
};

// One colour for each numbered remove and combo effect. The loop in effects() runs to 6 and
// indexes this array directly, so the two counts have to change together.
const Rgb kBlockColours[] = {Rgb::hex(0xF4C95D), Rgb::hex(0xD0563B), Rgb::hex(0x2F5D8A),
                             Rgb::hex(0x86B84E), Rgb::hex(0x6B7280), Rgb::hex(0x9A8C7A)};

// The names become file names, so they must stay unique: a second row with the same name would
// overwrite the plist of the first.
std::vector<Effect> effects() {
    std::vector<Effect> v;
    // Dust motes drifting over the play background.
    v.push_back({.name = "star",
                 .maxParticles = 30,
                 .duration = 6,
                 .life = 3,
                 .lifeVar = 1,
                 .speed = 12,
                 .speedVar = 6,
                 .angle = 90,
                 .angleVar = 40,
                 .gravityY = 3,
                 .posVarX = 160,
                 .posVarY = 240,
                 .startSize = 10,
                 .startSizeVar = 5,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFFE6A0),
                 .finish = Rgb::hex(0xFFC870),
                 .startAlpha = 0.6,
                 .star = true});
    // The name buffer is shared by both effects of a pass. That works because `name` is a
    // std::string and copies the text before the buffer is filled again.
    for (int i = 0; i < 6; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "remove%02d", i);
        // Opaque chips: the pool of 10 leaves at 10 / 0.08 = 125 a second, so it is spent just as
        // the burst ends.
        v.push_back({.name = n,
                     .maxParticles = 10,
                     .duration = 0.08,
                     .life = 0.45,
                     .lifeVar = 0.15,
                     .speed = 110,
                     .speedVar = 40,
                     .gravityY = -320,
                     .posVarX = 12,
                     .posVarY = 12,
                     .startSize = 10,
                     .startSizeVar = 5,
                     .finishSize = 4,
                     .start = kBlockColours[i].shade(1.35),
                     .finish = kBlockColours[i],
                     .additive = false});
        std::snprintf(n, sizeof n, "combo%02d", i);
        // The showier partner of the remove effect in the same colour: 16 particles against 10,
        // faster and longer lived, with the star texture and the default additive blend.
        v.push_back({.name = n,
                     .maxParticles = 16,
                     .duration = 0.12,
                     .life = 0.6,
                     .lifeVar = 0.2,
                     .speed = 160,
                     .speedVar = 50,
                     .gravityY = -250,
                     .posVarX = 14,
                     .posVarY = 14,
                     .startSize = 14,
                     .startSizeVar = 6,
                     .finishSize = 4,
                     .start = kBlockColours[i].shade(1.3),
                     .finish = kBlockColours[i],
                     .star = true});
    }
    // Paint, not light, like the remove chips. Gravity nearly cancels the throw: straight up, 90 *
    // 0.4 = 36 less 0.5 * 400 * 0.16 = 32 leaves a particle only 4 above its start.
    v.push_back({.name = "groundBroken",
                 .maxParticles = 16,
                 .duration = 0.08,
                 .life = 0.4,
                 .speed = 90,
                 .gravityY = -400,
                 .startSize = 10,
                 .finishSize = 4,
                 .start = Rgb::hex(0xB0A190),
                 .finish = Rgb::hex(0x6B5B4A),
                 .additive = false});
    // Gravity is positive here, so it adds to the upward launch: over 0.6 s a particle covers 60 *
    // 0.6 + 0.5 * 120 * 0.36 = 57.6 on average.
    v.push_back({.name = "cure",
                 .maxParticles = 24,
                 .duration = 0.2,
                 .life = 0.6,
                 .speed = 60,
                 .angle = 90,
                 .angleVar = 50,
                 .gravityY = 120,
                 .posVarX = 14,
                 .posVarY = 8,
                 .startSize = 16,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFF9AB0),
                 .finish = Rgb::hex(0xFFF0A0),
                 .star = true});
    // A spawn strip 320 wide and only 12 high, the full width of the screen. Gravity has to be set
    // to 0 explicitly, as the default of -200 would make the line sag.
    v.push_back({.name = "xline",
                 .maxParticles = 80,
                 .duration = 0.15,
                 .life = 0.5,
                 .speed = 40,
                 .gravityY = 0,
                 .posVarX = 160,
                 .posVarY = 6,
                 .startSize = 22,
                 .finishSize = 6,
                 .start = Rgb::hex(0xFFF3A0),
                 .finish = Rgb::hex(0xF5B700),
                 .star = true});
    // Leaves `star` false, so it uses the soft round texture with the additive blend, and
    // overlapping particles add up to a bright core.
    v.push_back({.name = "bomb",
                 .maxParticles = 60,
                 .duration = 0.12,
                 .life = 0.6,
                 .speed = 200,
                 .speedVar = 60,
                 .gravityY = -80,
                 .startSize = 34,
                 .startSizeVar = 10,
                 .finishSize = 8,
                 .start = Rgb::hex(0xFFC040),
                 .finish = Rgb::hex(0xC03010)});
    // With no gravity the particles fly straight out, about 320 * 0.8 = 256 from where they start.
    // The 120 of them are emitted at 120 / 0.2 = 600 a second.
    v.push_back({.name = "force",
                 .maxParticles = 120,
                 .duration = 0.2,
                 .life = 0.8,
                 .speed = 320,
                 .speedVar = 80,
                 .gravityY = 0,
                 .posVarX = 40,
                 .posVarY = 40,
                 .startSize = 40,
                 .startSizeVar = 10,
                 .finishSize = 10,
                 .start = Rgb::hex(0xFFFFFF),
                 .finish = Rgb::hex(0xFFD040),
                 .star = true});
    // Only the horizontal spread is widened; the vertical one stays at the default 10, so the
    // burst starts from a low, broad patch.
    v.push_back({.name = "clearGroundDigged",
                 .maxParticles = 50,
                 .duration = 0.3,
                 .life = 0.8,
                 .speed = 100,
                 .gravityY = -150,
                 .posVarX = 40,
                 .startSize = 18,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFFE9A0),
                 .finish = Rgb::hex(0xE8A317),
                 .star = true});
    // Spawns along a band 300 wide and 40 high, and the positive gravity keeps the particles
    // rising instead of letting them fall back.
    v.push_back({.name = "clearDig",
                 .maxParticles = 40,
                 .duration = 0.3,
                 .life = 0.7,
                 .speed = 80,
                 .angle = 90,
                 .angleVar = 60,
                 .gravityY = 60,
                 .posVarX = 150,
                 .posVarY = 20,
                 .startSize = 16,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFFF3C0),
                 .finish = Rgb::hex(0xF2B632),
                 .star = true});
    // The large spread of 0.5 on each start channel turns one colour into mixed confetti. A
    // particle thrown straight up peaks after 220 / 260 = 0.85 s and is nearly back at its start
    // height at 1.6 s. Finishing at alpha 0.3 keeps it visible on the way down.
    v.push_back({.name = "clear",
                 .maxParticles = 150,
                 .duration = 1.5,
                 .life = 1.6,
                 .lifeVar = 0.4,
                 .speed = 220,
                 .speedVar = 80,
                 .angle = 90,
                 .angleVar = 60,
                 .gravityY = -260,
                 .posVarX = 60,
                 .startSize = 18,
                 .finishSize = 10,
                 .start = Rgb::hex(0xFF6B6B),
                 .finish = Rgb::hex(0x6BCBFF),
                 .startAlpha = 1,
                 .finishAlpha = 0.3,
                 .colourVar = 0.5,
                 .star = true});
    // Here duration is far longer than life, so life sets the rate: 40 / 2.5 = 16 a second, which
    // replaces particles as fast as they expire. Dividing by the 30 s duration would give barely
    // 1.3 a second and leave the screen almost empty. Angle 270 and the negative gravity both
    // point down.
    v.push_back({.name = "timedrop",
                 .maxParticles = 40,
                 .duration = 30,
                 .life = 2.5,
                 .speed = 30,
                 .angle = 270,
                 .angleVar = 20,
                 .gravityY = -10,
                 .posVarX = 160,
                 .posVarY = 240,
                 .startSize = 14,
                 .finishSize = 6,
                 .start = Rgb::hex(0x9AD8FF),
                 .finish = Rgb::hex(0x4F8FD8),
                 .startAlpha = 0.7});
    // No gravity, so the particles spread evenly to every side, about 90 * 0.6 = 54 far.
    v.push_back({.name = "findstar",
                 .maxParticles = 24,
                 .duration = 0.15,
                 .life = 0.6,
                 .speed = 90,
                 .gravityY = 0,
                 .startSize = 20,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFFF3A0),
                 .finish = Rgb::hex(0xFFB020),
                 .star = true});
    v.push_back({.name = "effect01",
                 .maxParticles = 18,
                 .duration = 0.1,
                 .life = 0.5,
                 .speed = 120,
                 .gravityY = -120,
                 .posVarX = 16,
                 .posVarY = 16,
                 .startSize = 16,
                 .finishSize = 4,
                 .start = Rgb::hex(0xFFF8D8),
                 .finish = Rgb::hex(0xFFD23F),
                 .star = true});
    return v;
}

// Draws one 64 x 64 sprite in white on a transparent ground, so that an effect's own colours can
// tint it. Returns false if the file cannot be saved; the surface is released either way.
bool writeTexture(const std::string& path, bool star) {
    const int S = 64;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, S, S);
    cairo_t* cr = cairo_create(s);
    Canvas c(cr);
    if (star) {
        // The halo goes down first so that the solid star lies over it. A radius of 30 about the
        // centre 32 leaves a clear margin of 2 pixels, which keeps the sprite's square edge from
        // showing.
        c.glow(32, 32, 30, {1, 1, 1}, 0.5);
        c.star(32, 32, 30, 9, 4);
        c.fill({1, 1, 1});
    } else {
        c.glow(32, 32, 31, {1, 1, 1}, 1.0);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

// Lists the plists only; the two textures are not among the names.
std::vector<std::string> ParticleBaker::names() {
    std::vector<std::string> n;
    for (const Effect& e : effects()) n.push_back(e.name + ".plist");
    return n;
}

// `dir` must already exist, as nothing here creates it. The first failure stops the run, and files
// written before it stay in place.
bool ParticleBaker::write(const std::string& dir, std::string* error) {
    if (!writeTexture(dir + "/particle_soft.png", false) ||
        !writeTexture(dir + "/particle_star.png", true)) {
        if (error) *error = "cannot write the particle textures";
        return false;
    }
    for (const Effect& e : effects()) {
        moth::plist::Dict d;
        d["maxParticles"] = e.maxParticles;
        // A burst lets its whole pool out within its short duration; a long effect keeps the
        // pool just full.
        d["emissionRate"] = e.maxParticles / std::min(e.duration, e.life);
        d["duration"] = e.duration;
        // Type 0 is the gravity mode of this plist format; the radius and rotate-per-second keys
        // below belong to the other mode and are written as zeros.
        d["emitterType"] = 0;
        d["particleLifespan"] = e.life;
        d["particleLifespanVariance"] = e.lifeVar;
        d["speed"] = e.speed;
        d["speedVariance"] = e.speedVar;
        d["angle"] = e.angle;
        d["angleVariance"] = e.angleVar;
        d["gravityx"] = e.gravityX;
        d["gravityy"] = e.gravityY;
        // Positions are centred on the origin, so the effect appears wherever its emitter is
        // placed.
        d["sourcePositionx"] = 0.0;
        d["sourcePositiony"] = 0.0;
        d["sourcePositionVariancex"] = e.posVarX;
        d["sourcePositionVariancey"] = e.posVarY;
        d["radialAcceleration"] = e.radial;
        d["radialAccelVariance"] = 0.0;
        d["tangentialAcceleration"] = e.tangential;
        d["tangentialAccelVariance"] = 0.0;
        d["startParticleSize"] = e.startSize;
        d["startParticleSizeVariance"] = e.startSizeVar;
        d["finishParticleSize"] = e.finishSize;
        d["finishParticleSizeVariance"] = 0.0;
        d["rotationStart"] = 0.0;
        // Stars start at any angle and turn towards 180 degrees during their life, so no two look
        // alike.
        d["rotationStartVariance"] = e.star ? 180.0 : 0.0;
        d["rotationEnd"] = e.star ? 180.0 : 0.0;
        d["rotationEndVariance"] = 0.0;
        d["startColorRed"] = e.start.r;
        d["startColorGreen"] = e.start.g;
        d["startColorBlue"] = e.start.b;
        d["startColorAlpha"] = e.startAlpha;
        d["startColorVarianceRed"] = e.colourVar;
        d["startColorVarianceGreen"] = e.colourVar;
        d["startColorVarianceBlue"] = e.colourVar;
        d["startColorVarianceAlpha"] = 0.0;
        d["finishColorRed"] = e.finish.r;
        d["finishColorGreen"] = e.finish.g;
        d["finishColorBlue"] = e.finish.b;
        d["finishColorAlpha"] = e.finishAlpha;
        d["finishColorVarianceRed"] = 0.0;
        d["finishColorVarianceGreen"] = 0.0;
        d["finishColorVarianceBlue"] = 0.0;
        d["finishColorVarianceAlpha"] = 0.0;
        d["maxRadius"] = 0.0;
        d["maxRadiusVariance"] = 0.0;
        d["minRadius"] = 0.0;
        d["rotatePerSecond"] = 0.0;
        d["rotatePerSecondVariance"] = 0.0;
        // GL_SRC_ALPHA with GL_ONE glows; with GL_ONE_MINUS_SRC_ALPHA it is plain paint.
        d["blendFuncSource"] = 770;
        // 1 is GL_ONE and 771 is GL_ONE_MINUS_SRC_ALPHA. The remove effects and groundBroken are
        // the ones that take 771.
        d["blendFuncDestination"] = e.additive ? 1 : 771;
        // These names must match the files saved at the top of this method.
        d["textureFileName"] = e.star ? "particle_star.png" : "particle_soft.png";
        if (!moth::plist::writeFile(dir + "/" + e.name + ".plist", moth::plist::Value(std::move(d)),
                                    error))
            return false;
    }
    return true;
}

} // namespace bake
