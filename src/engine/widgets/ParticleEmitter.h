// A particle system from a particle plist. Simulated in world time on a per-step update, with
// its own random stream (it never draws from the game's generators).
#pragma once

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
    static std::unique_ptr<ParticleEmitter> create(const std::string& plistFile);
    std::string className() const override { return "ParticleEmitter"; }

    // Remove itself from its parent once its duration is over and no particle is left.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    const ParticleDesc& desc() const { return desc_; }
    // Particles live in world space by default ("free"); relative ones move with the node.
    void setPositionTypeRelative(bool relative) { relative_ = relative; }

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;

private:
    struct Particle;
    ParticleDesc desc_;
    const Texture* texture_ = nullptr;
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float elapsed_ = 0.f, emitCounter_ = 0.f;
    bool active_ = true, autoRemove_ = false, relative_ = false;
};

} // namespace moth
