// What the group search asks of the play layer that is running: its block sprites by cell.
// GameLayer answers for the arcade modes, GameStoryLayer for the story. The live boards are
// kept in PlayRegistry with the rest of the play scene, so a destroyed layer is never asked.
#pragma once

#include "state/GameCodes.h"

class BlockBoard {
public:
    virtual ~BlockBoard() = default;
    // Status of the block sprite with tag row * 100 + column (0 resting, 1 falling), -1 none.
    virtual int getGRSpriteStatus(int column, int row) = 0;
    // Its cell code, -1 none.
    virtual int getGRSpriteColor(int column, int row) = 0;

    // The live board of a play mode (the story's or the arcade's), null without one.
    static BlockBoard* forMode(int mode);
};
