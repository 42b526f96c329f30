// Fuzzes the particle reader and an emitter run for a few seconds on what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/RenderQueue.h"
#include "engine/resources/ParticleDesc.h"
#include "engine/widgets/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    moth::ParticleDesc desc;
    std::string error;
    if (!moth::parseParticleDesc(text, desc, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(desc.maxParticles >= 0 && desc.maxParticles <= 10000);

    moth::HeadlessApp& app = FuzzScratch::app();
    static moth::Texture texture{"fuzz.png", 8, 8, 1.f};
    moth::ParticleEmitter emitter(desc);
    emitter.setTexture(&texture);
    emitter.setPosition({160, 240});
    emitter.setScale(2.f);
    moth::RenderQueue queue;
    // A zero step, ordinary frames and one long stall.
    for (float dt : {0.f, 1.f / 60, 1.f / 60, 0.5f, 1.f / 60, 3.f, 1.f / 60}) {
        emitter.update(dt);
        FUZZ_CHECK(emitter.particleCount() <= static_cast<std::size_t>(desc.maxParticles));
        queue.begin(&app.renderer);
        emitter.visit(queue, moth::Affine::identity(), 1.f);
        queue.flush();
    }
    return 0;
}
