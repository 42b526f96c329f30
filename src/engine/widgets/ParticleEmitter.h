// A particle system from a particle plist. Simulated in world time on a per-step update, with
// its own random stream (it never draws from the game's generators).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/ParticleDesc.h"
#include "engine/scene/Node.h"

namespace moth {

struct Texture;

class ParticleEmitter : public Node {
public:
    // A missing or malformed file gives an emitter that emits nothing and finishes at once.
    explicit ParticleEmitter(const std::string& plistFile);
    explicit ParticleEmitter(const ParticleDesc& desc);
    ~ParticleEmitter() override;
    static std::unique_ptr<ParticleEmitter> create(const std::string& plistFile);
    std::string className() const override { return "ParticleEmitter"; }

    // Remove itself from its parent once its duration is over and no particle is left.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const;
    const ParticleDesc& desc() const { return desc_; }
    // Particles live in world space by default ("free"); relative ones move with the node.
    void setPositionTypeRelative(bool relative) { relative_ = relative; }
    // The picture each particle shows (from the plist's textureFileName by default).
    void setTexture(const Texture* texture);
    const Texture* texture() const { return texture_; }
    // Restarts this emitter's random stream; two emitters with one seed behave alike.
    void setRandomSeed(std::uint32_t seed);
    // Its duration is over and no particle is left.
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
    void addTextures(std::vector<TextureRef>& out) const override;

private:
    struct Particle;
    void addParticle(Vec2 source);
    float random11();
    Vec2 sourcePosition() const;

    ParticleDesc desc_;
    const Texture* texture_ = nullptr;
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float elapsed_ = 0.f, emitCounter_ = 0.f;
    bool active_ = true, autoRemove_ = false, relative_ = false, finished_ = false;
};

} // namespace moth
