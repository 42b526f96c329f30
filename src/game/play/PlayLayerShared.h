// Small helpers the play layer's source files share (not part of its interface).
#pragma once

#include <string>

#include "engine/widgets/ParticleEmitter.h"
#include "shell/Format.h"
#include "state/GameCodes.h"
#include "state/GameSettings.h"

namespace playshared {

using moth::Node;
using moth::ParticleEmitter;
using moth::Vec2;

constexpr int kColumns = GameSettings::kColumns;
constexpr int kTopRow = GameSettings::kRows - 1;

inline bool isItem(int code) {
    return Cell::isItem(code);
}

inline void addParticle(Node* parent, const std::string& file, Vec2 at, int z,
                        int tag = Node::kNoTag) {
    auto emitter = ParticleEmitter::create(file);
    emitter->setAutoRemoveOnFinish(true);
    emitter->setPosition(at);
    parent->addChild(std::move(emitter), z, tag);
}

} // namespace playshared
