// Reads particle plists: each known key overrides its default; unknown keys are ignored.
#include "engine/resources/ParticleDesc.h"

#include <cmath>

#include "engine/resources/Plist.h"

namespace moth {

namespace {

// GL blend factors as particle editors write them.
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;

} // namespace

// Works on a copy of `out` and moves it back only at the very end, so a failed read leaves the
// caller's description as it was. Missing keys therefore keep whatever `out` held on entry, which
// is the struct's defaults only when the caller passes a fresh one.
bool parseParticleDesc(const std::string& plistXml, ParticleDesc& out, std::string* error) {
    plist::ParseResult r = plist::parse(plistXml);
    if (!r.ok()) {
        if (error) *error = r.error;
        return false;
    }
    if (!r.value.isDict()) {
        if (error) *error = "the root is not a dictionary";
        return false;
    }
    const plist::Value& d = r.value;
    ParticleDesc p = out;
    // A key that is present but not a finite number keeps the default, like a missing one.
    auto num = [&](const char* key, float& v) {
        if (const plist::Value* x = d.find(key)) {
            // The NaN fallback marks a value that does not convert: the string "fast" gives NaN
            // and leaves `v` alone, while the string "12.5" is read as 12.5.
            double n = x->asReal(std::nan(""));
            if (std::isfinite(n)) v = static_cast<float>(n);
        }
    };
    auto integer = [&](const char* key, int& v) {
        // Goes through `num` with the current value as the seed, so a missing key gives the same
        // number back. Fractions are cut towards zero (99.9 becomes 99), and the range test keeps
        // the conversion to int defined: 5e9 leaves `v` unchanged.
        float f = static_cast<float>(v);
        num(key, f);
        if (f >= -1e9f && f <= 1e9f) v = static_cast<int>(f);
    };
    auto color = [&](const char* prefix, Color4F& c) {
        // The prefix "startColor" reads startColorRed, startColorGreen, startColorBlue and
        // startColorAlpha, each on its own, so a file may override a single channel.
        std::string k = prefix;
        num((k + "Red").c_str(), c.r);
        num((k + "Green").c_str(), c.g);
        num((k + "Blue").c_str(), c.b);
        num((k + "Alpha").c_str(), c.a);
    };

    integer("maxParticles", p.maxParticles);
    num("duration", p.duration);
    num("emissionRate", p.emissionRate);
    integer("emitterType", p.emitterType);
    num("particleLifespan", p.lifespan);
    num("particleLifespanVariance", p.lifespanVariance);
    num("angle", p.angle);
    num("angleVariance", p.angleVariance);
    num("speed", p.speed);
    num("speedVariance", p.speedVariance);
    num("gravityx", p.gravity.x);
    num("gravityy", p.gravity.y);
    num("sourcePositionVariancex", p.sourcePositionVariance.x);
    num("sourcePositionVariancey", p.sourcePositionVariance.y);
    num("radialAcceleration", p.radialAcceleration);
    num("radialAccelVariance", p.radialAccelVariance);
    // Both spellings fill the same field; when a file has both, this later one wins. The
    // tangential pair below works the same way.
    num("radialAccelerationVariance", p.radialAccelVariance);
    num("tangentialAcceleration", p.tangentialAcceleration);
    num("tangentialAccelVariance", p.tangentialAccelVariance);
    num("tangentialAccelerationVariance", p.tangentialAccelVariance);
    num("startParticleSize", p.startSize);
    num("startParticleSizeVariance", p.startSizeVariance);
    num("finishParticleSize", p.finishSize);
    num("finishParticleSizeVariance", p.finishSizeVariance);
    num("rotationStart", p.startSpin);
    num("rotationStartVariance", p.startSpinVariance);
    num("rotationEnd", p.finishSpin);
    num("rotationEndVariance", p.finishSpinVariance);
    color("startColor", p.startColor);
    color("startColorVariance", p.startColorVariance);
    color("finishColor", p.finishColor);
    color("finishColorVariance", p.finishColorVariance);
    num("maxRadius", p.maxRadius);
    num("maxRadiusVariance", p.maxRadiusVariance);
    num("minRadius", p.minRadius);
    num("rotatePerSecond", p.rotatePerSecond);
    num("rotatePerSecondVariance", p.rotatePerSecondVariance);
    if (const plist::Value* t = d.find("textureFileName")) p.textureFileName = t->asString();

    const plist::Value* src = d.find("blendFuncSource");
    const plist::Value* dst = d.find("blendFuncDestination");
    // With neither key the blend mode stays as it was. One key alone is enough, and the other
    // takes its fallback: only a destination of 1 pairs with source 770 and gives Additive, while
    // only a source of 1 pairs with destination 771 and gives Normal.
    if (src || dst) {
        int s = src ? static_cast<int>(src->asInt(kGlSrcAlpha)) : kGlSrcAlpha;
        int t = dst ? static_cast<int>(dst->asInt(kGlOneMinusSrcAlpha)) : kGlOneMinusSrcAlpha;
        // Anything adding to the destination unscaled glows; the rest blends normally.
        p.blend = (t == kGlOne && (s == kGlSrcAlpha || s == kGlOne)) ? BlendMode::Additive
                                                                     : BlendMode::Normal;
    }

    // Values no emitter can use are brought into range rather than trusted.
    if (p.maxParticles < 0) p.maxParticles = 0;
    if (p.maxParticles > 10000) p.maxParticles = 10000;
    // Any type other than 1 falls back to gravity, so a 2 in the file becomes 0.
    if (p.emitterType != 1) p.emitterType = 0;
    if (p.lifespan < 0) p.lifespan = 0;
    out = std::move(p);
    return true;
}

} // namespace moth
