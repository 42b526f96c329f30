// What must hold on every frame of any screen: the run's numbers in range, the block sprites in
// step with the board, the HUD showing the run, the scene tree of bounded size.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace moth {
class Director;
class Engine;
class Scene;
} // namespace moth

class GRSprite;

class SoakInvariants {
public:
    // A removed block's sprite goes within this many running frames (the longest removal delay
    // of an effect is well below it).
    static constexpr int kMaxLeavingFrames = 600;
    // More nodes than this in one scene means something piles up (a board holds at most
    // 8 x 55 blocks; particles and pop-ups come and go).
    static constexpr std::size_t kMaxNodes = 4000;

    // The first rule broken in the running scene, as "name: detail"; empty when all hold.
    std::string check(moth::Engine& engine);

    // The most nodes seen in one scene so far.
    std::size_t maxNodes() const { return maxNodes_; }
    // How many frames had a play board to check.
    long boardFrames() const { return boardFrames_; }
    // The deepest any run got, in rows.
    int maxDepth() const { return maxDepth_; }

private:
    std::string checkPlay(moth::Director& director, moth::Scene& scene);

    std::size_t maxNodes_ = 0;
    long boardFrames_ = 0;
    int maxDepth_ = 0;
    // Resting blocks on their way out, by how many frames they have been.
    std::map<const GRSprite*, int> leaving_;
};
