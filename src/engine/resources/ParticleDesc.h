// A particle effect as described by the common particle plist keys.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/platform/Renderer.h"

namespace moth {

struct ParticleDesc {
    int maxParticles = 100;
    // Particles per second; <= 0 derives it as maxParticles / lifespan, which keeps the pool
    // just full. Some editors write it as "emissionRate".
    float emissionRate = -1.f;
    float duration = -1.f; // seconds; -1 runs for ever
    int emitterType = 0;   // 0 gravity, 1 radius
    float lifespan = 1.f, lifespanVariance = 0.f;
    float angle = 90.f, angleVariance = 0.f;
    float speed = 0.f, speedVariance = 0.f;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float radialAcceleration = 0.f, radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelVariance = 0.f;
    float startSize = 10.f, startSizeVariance = 0.f;
    float finishSize = -1.f, finishSizeVariance = 0.f; // -1: same as start
    float startSpin = 0.f, startSpinVariance = 0.f, finishSpin = 0.f, finishSpinVariance = 0.f;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    // radius mode
    float maxRadius = 0.f, maxRadiusVariance = 0.f, minRadius = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;
    BlendMode blend = BlendMode::Additive; // from blendFuncSource/Destination
    std::string textureFileName;
};

// Fills `out` from a particle plist's text; missing keys keep the defaults above.
// False with a reason when the text is not a plist dictionary.
bool parseParticleDesc(const std::string& plistXml, ParticleDesc& out,
                       std::string* error = nullptr);

} // namespace moth
