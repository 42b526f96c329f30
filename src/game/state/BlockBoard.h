// What the group search asks of the play layer that is running: its block sprites by cell.
// GameLayer answers for the arcade modes, GameStoryLayer for the story. The live boards are
// kept in PlayRegistry with the rest of the play scene, so a destroyed layer is never asked.
#pragma once

#include "state/GameCodes.h"

class BlockBoard {
public:
    // A block's status: resting, falling, or no block in the cell.
    static constexpr int kResting = 0;
    static constexpr int kFalling = 1;
    static constexpr int kNoBlock = -1;

    virtual ~BlockBoard() = default;
    // Status of the block in that cell: kResting, kFalling or kNoBlock.
    virtual int getGRSpriteStatus(int column, int row) = 0;
    // Its cell code, Cell::kNone for none.
    virtual int getGRSpriteColor(int column, int row) = 0;

    // The live board of a play mode (the story's or the arcade's), null without one.
    static BlockBoard* forMode(int mode);
};
