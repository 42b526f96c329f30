// What the group search asks of the play layer that is running: its block sprites by cell.
// GameLayer answers for the arcade modes, GameStoryLayer for the story; each registers itself while
// it lives, so a destroyed layer is never asked.
#pragma once

#include "state/GameCodes.h"

class BlockBoard {
public:
    virtual ~BlockBoard() = default;
    // Status of the block sprite with tag row * 100 + column (0 resting, 1 falling), -1 none.
    virtual int getGRSpriteStatus(int column, int row) = 0;
    // Its cell code, -1 none.
    virtual int getGRSpriteColor(int column, int row) = 0;

    static void setArcade(BlockBoard* b) { arcade_ = b; }
    static void setStory(BlockBoard* b) { story_ = b; }
    static BlockBoard* arcade() { return arcade_; }
    static BlockBoard* story() { return story_; }
    static BlockBoard* forMode(int mode) { return mode == Mode::kStory ? story_ : arcade_; }

private:
    static inline BlockBoard* arcade_ = nullptr;
    static inline BlockBoard* story_ = nullptr;
};
