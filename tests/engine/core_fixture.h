// A bare engine for the core tests: no clock, audio or files, a renderer that keeps batches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace moth::testing {

class KeepingRenderer : public Renderer {
public:
    void beginFrame(Color4B) override {
        ++frames;
        batches.clear();
    }
    void drawQuads(const QuadBatch& b) override {
        batches.push_back({b.texture.path ? *b.texture.path : std::string(), b.vertices.size() / 4,
                           b.vertices.empty() ? Color4B{} : b.vertices[0].color});
    }
    void endFrame() override {}

    struct Batch {
        std::string texture;
        std::size_t quads;
        Color4B firstColor;
    };
    std::vector<Batch> batches;
    int frames = 0;
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() : engine_(std::make_unique<Engine>(services())) {}

    PlatformServices services() {
        PlatformServices s;
        s.renderer = &renderer;
        return s;
    }
    Director& director() { return engine_->director(); }
    // A running scene to hang nodes on.
    Scene* runScene() {
        director().runWithScene(std::make_unique<Scene>());
        return director().runningScene();
    }
    // n steps of dt.
    void steps(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }

    KeepingRenderer renderer;
    // Declared before the engine, so it outlives the scenes that write to it on shutdown.
    std::vector<std::string> log;
    std::unique_ptr<Engine> engine_;
};

} // namespace moth::testing
