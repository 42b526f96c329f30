// Particle systems: emission at a steady rate over the duration, gravity or radius motion,
// colour, size and spin interpolated over each particle's life.
#include "engine/widgets/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RenderQueue.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Texture.h"

namespace moth {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// Each emitter gets its own stream; creating emitters in the same order replays the same
// effects, and none of them touches the game's generators.
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0;
    return 0x5EED + 7919u * counter++;
}

void reportOnce(const std::string& file, const std::string& why) {
    static std::unordered_set<std::string> reported;
    if (reported.insert(file).second)
        std::cerr << "particles " << file << ": " << why << "; emitting nothing" << std::endl;
}

// An effect is made many times a minute from the same file: its description is read once and
// kept while the file stays as it was (same time and size, from the stat of the look-up
// itself). So is where its texture was found when that was beside the plist, the first place
// looked; a texture not there is looked for afresh each time, so one added later is found.
struct CachedEffect {
    FileStamp stamp;
    ParticleDesc desc;
    std::string error;
    std::string textureBeside; // the texture's path next to the plist, if it was there
};

CachedEffect& cachedEffect(const std::string& path, const FileStamp& stamp) {
    static std::unordered_map<std::string, CachedEffect> cache;
    auto hit = cache.find(path);
    if (hit != cache.end() && hit->second.stamp == stamp) return hit->second;
    CachedEffect& c = cache[path];
    c = CachedEffect{stamp, ParticleDesc{}, std::string(), std::string()};
    std::string text;
    if (!readWholeFile(path, text))
        c.error = "not found";
    else if (parseParticleDesc(text, c.desc, &c.error))
        c.error.clear();
    else if (c.error.empty())
        c.error = "unreadable";
    return c;
}

// A name's look-up is kept for a few uses when that is safe: the file was found first on the
// search path (or by an absolute name), so no later file can come before it, and it has stayed
// the same over a while of this engine's time. Such a file is checked again on every
// kTrustedUses-th use; a fresh or missing one on every use, so an edit or a file put there
// later is seen.
struct KnownName {
    std::uint64_t engine = 0;             // the engine whose clock sameSince reads
    std::vector<std::string> searchPaths; // the look-up this answered
    std::string path;
    FileStamp stamp;
    double sameSince = 0; // monotonic seconds since which path and stamp have not changed
    CachedEffect* effect = nullptr;
    int usesLeft = 0;
};

constexpr int kTrustedUses = 31;
constexpr double kSettledSeconds = 2.0;

// The path and effect for a name, with a stat only when the look-up is not trusted.
CachedEffect* lookUpEffect(Engine& e, const std::string& name, std::string& path) {
    static std::unordered_map<std::string, KnownName> known;
    const FileUtils& files = e.files();
    auto hit = known.find(name);
    if (hit != known.end() && hit->second.usesLeft > 0 && hit->second.engine == e.serial() &&
        hit->second.searchPaths == files.searchPaths()) {
        --hit->second.usesLeft;
        path = hit->second.path;
        return hit->second.effect;
    }
    FileStamp stamp;
    path = files.fullPathFor(name, &stamp);
    if (path.empty()) {
        if (hit != known.end()) known.erase(hit);
        return nullptr;
    }
    CachedEffect* effect = &cachedEffect(path, stamp);
    const double now = e.hasClock() ? e.clock().monotonicSeconds() : 0.0;
    KnownName& k = known[name];
    if (k.engine != e.serial() || k.searchPaths != files.searchPaths() || k.path != path ||
        !(k.stamp == stamp)) {
        k.engine = e.serial();
        k.searchPaths = files.searchPaths();
        k.path = path;
        k.stamp = stamp;
        k.sameSince = now;
    }
    k.effect = effect;
    const bool first = (!name.empty() && name.front() == '/') ||
                       (!files.searchPaths().empty() && path == files.searchPaths()[0] + name);
    k.usesLeft = first && now - k.sameSince >= kSettledSeconds ? kTrustedUses : 0;
    return effect;
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

} // namespace

// Colour, size and spin change at a steady rate over a particle's life and are seen only when
// it is drawn: they are worked out from its age then, not summed on every step (a headless run
// steps many particles it never draws).
struct ParticleEmitter::Particle {
    Vec2 pos, start;
    Color4F color, deltaColor; // at birth, and per second
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0, age = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

ParticleEmitter::ParticleEmitter(const ParticleDesc& desc) : desc_(desc), rng_(nextSeed()) {
    particles_.reserve(static_cast<std::size_t>(std::max(0, desc_.maxParticles)));
}

ParticleEmitter::ParticleEmitter(const std::string& plistFile) : rng_(nextSeed()) {
    Engine& e = engine();
    std::string path;
    // Entries live as long as the process; only a changed file replaces one.
    CachedEffect* cached = lookUpEffect(e, plistFile, path);
    std::string error = cached ? cached->error : "not found";
    if (cached && error.empty()) desc_ = cached->desc;
    if (!error.empty()) {
        reportOnce(plistFile, error);
        desc_ = ParticleDesc{};
        desc_.maxParticles = 0;
        desc_.duration = 0.f;
        active_ = false;
        return;
    }
    particles_.reserve(static_cast<std::size_t>(desc_.maxParticles));
    if (!cached->textureBeside.empty()) {
        texture_ = e.textures().load(cached->textureBeside);
    } else if (!desc_.textureFileName.empty() &&
               FileUtils::isSafeAssetName(desc_.textureFileName)) {
        // The texture sits next to the plist; the search path is the fallback.
        std::string texPath = path.substr(0, path.find_last_of('/') + 1) + desc_.textureFileName;
        if (e.files().exists(texPath))
            cached->textureBeside = texPath;
        else
            texPath = e.files().fullPathFor(desc_.textureFileName);
        if (!texPath.empty()) texture_ = e.textures().load(texPath);
    }
    if (!texture_) reportOnce(plistFile, "texture '" + desc_.textureFileName + "' not found");
}

ParticleEmitter::~ParticleEmitter() = default;

std::unique_ptr<ParticleEmitter> ParticleEmitter::create(const std::string& plistFile) {
    return std::make_unique<ParticleEmitter>(plistFile);
}

std::size_t ParticleEmitter::particleCount() const {
    return particles_.size();
}

void ParticleEmitter::setTexture(const Texture* texture) {
    texture_ = texture;
}

void ParticleEmitter::setRandomSeed(std::uint32_t seed) {
    rng_.seed(seed);
}

float ParticleEmitter::random11() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(rng_);
}

void ParticleEmitter::resetSystem() {
    active_ = desc_.maxParticles > 0;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
    finished_ = false;
}

void ParticleEmitter::stopSystem() {
    active_ = false;
    elapsed_ = desc_.duration;
    emitCounter_ = 0.f;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

Vec2 ParticleEmitter::sourcePosition() const {
    return relative_ ? Vec2{0, 0} : convertToWorldSpace({0, 0});
}

void ParticleEmitter::addParticle(Vec2 source) {
    const ParticleDesc& d = desc_;
    Particle p;
    p.timeToLive = std::max(0.f, d.lifespan + d.lifespanVariance * random11());
    p.start = source;
    p.pos = p.start +
            Vec2(d.sourcePositionVariance.x * random11(), d.sourcePositionVariance.y * random11());

    auto vary = [&](const Color4F& c, const Color4F& v) {
        return Color4F{clamp01(c.r + v.r * random11()), clamp01(c.g + v.g * random11()),
                       clamp01(c.b + v.b * random11()), clamp01(c.a + v.a * random11())};
    };
    Color4F start = vary(d.startColor, d.startColorVariance);
    Color4F end = vary(d.finishColor, d.finishColorVariance);
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.f, d.startSize + d.startSizeVariance * random11());
    if (d.finishSize >= 0.f) {
        float endSize = std::max(0.f, d.finishSize + d.finishSizeVariance * random11());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = d.startSpin + d.startSpinVariance * random11();
    float endSpin = d.finishSpin + d.finishSpinVariance * random11();
    p.deltaRotation = (endSpin - p.rotation) / life;

    const float angle = (d.angle + d.angleVariance * random11()) * kDegToRad;
    if (d.emitterType == 0) {
        const float speed = d.speed + d.speedVariance * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = d.radialAcceleration + d.radialAccelVariance * random11();
        p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * random11();
    } else {
        p.radius = d.maxRadius + d.maxRadiusVariance * random11();
        p.deltaRadius = (d.minRadius - p.radius) / life;
        p.angle = angle;
        p.degreesPerSecond =
            (d.rotatePerSecond + d.rotatePerSecondVariance * random11()) * kDegToRad;
        p.pos = p.start + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    if (dt < 0.f || !std::isfinite(dt)) return;
    const std::size_t max = static_cast<std::size_t>(std::max(0, desc_.maxParticles));
    if (active_) {
        if (max > 0) {
            // Seconds between two births; by default one lifespan / max, which keeps the pool
            // just full.
            const float rate = desc_.emissionRate > 0.f
                                   ? 1.f / desc_.emissionRate
                                   : std::max(desc_.lifespan, 1e-4f) / static_cast<float>(max);
            if (particles_.size() < max) emitCounter_ += dt;
            if (particles_.size() < max && emitCounter_ > rate) {
                // The node does not move within the step: one source for every birth in it.
                const Vec2 source = sourcePosition();
                while (particles_.size() < max && emitCounter_ > rate) {
                    addParticle(source);
                    emitCounter_ -= rate;
                }
            }
        }
        elapsed_ += dt;
        if (desc_.duration >= 0.f && elapsed_ > desc_.duration) stopSystem();
    }

    // Without radial or tangential acceleration (every particle's is exactly 0) those terms
    // add only zeros: gravity alone moves the particle, by the very same sums.
    const ParticleDesc& d = desc_;
    const bool gravityOnly = d.emitterType == 0 && d.radialAcceleration == 0.f &&
                             d.radialAccelVariance == 0.f && d.tangentialAcceleration == 0.f &&
                             d.tangentialAccelVariance == 0.f;
    const Vec2 gravityStep = d.gravity * dt;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravityOnly) {
            p.dir += gravityStep;
            p.pos += p.dir * dt;
        } else if (desc_.emitterType == 0) {
            Vec2 radial;
            const Vec2 fromStart = p.pos - p.start;
            const float len = fromStart.length();
            if (len > 0.f) radial = fromStart * (1.f / len);
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            radial = radial * p.radialAccel;
            p.dir += (radial + tangential + desc_.gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius = std::max(0.f, p.radius + p.deltaRadius * dt);
            p.pos = p.start + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.age += dt;
        ++i;
    }

    if (!active_ && particles_.empty() && !finished_) {
        finished_ = true;
        if (autoRemove_ && parent()) removeFromParent();
    }
}

void ParticleEmitter::addTextures(std::vector<TextureRef>& out) const {
    if (texture_) out.push_back(texture_->ref());
}

void ParticleEmitter::draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
    if (!texture_ || particles_.empty() || opacity <= 0.f) return;
    const TextureRef tex = texture_->ref();
    // Free particles are kept in world points; relative ones in node space.
    const Affine toWorld = relative_ ? nodeToWorld : Affine::identity();
    const float scale =
        relative_
            ? 1.f
            : std::sqrt(std::abs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    for (const Particle& p : particles_) {
        // The steady changes stay within their bounds (colours 0 to 1, sizes from 0), so where
        // one reaches a bound it holds there for the rest of the life.
        const float size = std::max(0.f, p.size + p.deltaSize * p.age);
        const float half = size * scale / 2.f;
        if (half <= 0.f) continue;
        // Clockwise degrees. Unturned particles (most of them) need no trigonometry: cos 0 and
        // sin 0 give these very corners.
        const float rotation = p.rotation + p.deltaRotation * p.age;
        float c = half, s = 0.f;
        if (rotation != 0.f) {
            const float r = -rotation * kDegToRad;
            c = std::cos(r) * half;
            s = std::sin(r) * half;
        }
        const Vec2 centre = toWorld.apply(p.pos);
        auto at = [&](float x, float y) { return centre + Vec2(x * c - y * s, x * s + y * c); };
        const Vec2 bl = at(-1, -1), br = at(1, -1), tl = at(-1, 1), tr = at(1, 1);
        auto byte = [](float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.f + 0.5f); };
        auto now = [&p](float start, float perSecond) { return start + perSecond * p.age; };
        const Color4B col{byte(now(p.color.r, p.deltaColor.r)),
                          byte(now(p.color.g, p.deltaColor.g)),
                          byte(now(p.color.b, p.deltaColor.b)),
                          byte(clamp01(now(p.color.a, p.deltaColor.a)) * opacity)};
        // Written straight into the batch: no quad on the stack to copy.
        Vertex* v = queue.quadSlot(tex, desc_.blend);
        v[0] = {bl.x, bl.y, 0, 1, col};
        v[1] = {br.x, br.y, 1, 1, col};
        v[2] = {tl.x, tl.y, 0, 0, col};
        v[3] = {tr.x, tr.y, 1, 0, col};
    }
}

} // namespace moth
