// Writes a story stage's goals onto the goal board ("bord_goal") and its star thresholds onto
// the star board ("bord_clear"). The stage select and the story result show the same boards.
#pragma once

namespace moth {
class Node;
}

class StageBoardWriter {
public:
    // Tags of the goal board's labels; kNoTag (-1) leaves a label untagged.
    struct GoalTags {
        int depthCaption, scoreCaption, timeCaption, coinCaption;
        int depthValue, scoreValue, timeValue, coinValue;
        int unit, levelCaption, levelValue;
    };
    static constexpr GoalTags kStageSelectTags{100, 101, 102, 103, 104, 105,
                                               106, 107, 108, 109, 110};
    static constexpr GoalTags kUntagged{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    static constexpr int kStageSelectStarTag = 300;  // 300 .. 305
    static constexpr int kStoryResultStarTag = 7300; // 7300 .. 7305

    // y of the depth row on the goal board; the goal rows follow below it.
    static int goalBoardDepthRowY();

    // The "Level" row, the depth row, then one row per goal that is not 0 (score, time, coin),
    // 50 points apart or closer, so that none reaches the board's buttons.
    static void writeGoals(moth::Node* board, int stage, const GoalTags& tags);
    // Removes every label that carries one of the tags (an earlier stage's goals).
    static void removeGoals(moth::Node* board, const GoalTags& tags);
    // Removes the six labels tagged firstTag .. firstTag + 5, then writes the time and score
    // needed for three, two and one star.
    static void writeStarThresholds(moth::Node* board, int stage, int firstTag);
};
