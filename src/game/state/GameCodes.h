// The numbers the game's rules are written in, named once: what a board cell holds, which way
// the player moves, which side a collision test found, and the play modes. The values are
// stored in level lists and saves and drawn by the baker, so they never change; the baker and
// the soak bot read them from here too.
#pragma once

// What a board cell holds; a block sprite's colour is its cell's code.
struct Cell {
    static constexpr int kNone = -1;
    static constexpr int kFirstColour = 0; // colour blocks 0 .. 3
    static constexpr int kLastColour = 3;
    static constexpr int kBreak = 4;       // cannot be dug
    static constexpr int kHard = 5;        // takes two hits and costs life
    static constexpr int kClearGround = 6; // the stage's floor
    static constexpr int kLife = 7;
    static constexpr int kMaxLife = 8;
    static constexpr int kCoin = 9;
    static constexpr int kTimeDrop = 10;
    static constexpr int kTimeLife = 11;
    static constexpr int kAttack = 12;
    static constexpr int kRandom = 13;
    static constexpr int kStar = 14;
    static constexpr int kThunder = 15;
    static constexpr int kTreasure = 16;
    static constexpr int kBomb = 17;
    static constexpr int kFirstItem = kLife;
    static constexpr int kLastItem = kBomb;
    // Codes 0 .. kLastItem have a block frame; a level list names at most this many kinds.
    static constexpr int kCodes = kLastItem + 1;

    static constexpr bool isColour(int code) { return code >= kFirstColour && code <= kLastColour; }
    static constexpr bool isItem(int code) { return code >= kFirstItem && code <= kLastItem; }
    // Ground that stops the player: colour, break and hard blocks.
    static constexpr bool isGround(int code) { return code >= kFirstColour && code <= kHard; }
    // What the player can stand on: ground and the clear ground.
    static constexpr bool isFloor(int code) { return code >= kFirstColour && code <= kClearGround; }
};

// A board cell's block carries the tag row * 100 + column; these build and read it.
constexpr int kTagRowStride = 100;
constexpr int cellTag(int column, int row) {
    return row * kTagRowStride + column;
}
constexpr int tagColumn(int tag) {
    return tag % kTagRowStride;
}
constexpr int tagRow(int tag) {
    return tag / kTagRowStride;
}

// The moves the HUD's buttons and keys ask of the play layer.
struct Direction {
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kDown = 2;
};

// What a rectangle test found: the side of the first rectangle the second one touches.
struct Collision {
    static constexpr int kDown = 0;
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;
    static constexpr int kTop = 3;
    static constexpr int kNone = 4;
};

// The play modes: the arcade modes 0 .. 3, then the story.
struct Mode {
    static constexpr int kTimeAttack = 0;
    static constexpr int kFiveHundred = 1;
    static constexpr int kThousand = 2;
    static constexpr int kInfinite = 3;
    static constexpr int kArcadeModes = 4;
    static constexpr int kStory = kArcadeModes;

    static constexpr bool isArcade(int mode) { return mode >= 0 && mode < kArcadeModes; }
};
