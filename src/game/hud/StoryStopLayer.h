// The story pause/result layer (z 3 over the story scene), twin of StopLayer: the pause
// dialog names the stage and its stars; the result judges the run against the stage's goals,
// unlocks, awards and records stars, spends a life on a failure, and leads through the goal
// and star boards of the next stage.
#pragma once

#include "hud/PlayStopLayer.h"

namespace moth {
class Sprite;
}

class StoryStopLayer : public PlayStopLayer {
public:
    StoryStopLayer();
    std::string className() const override { return "StoryStopLayer"; }

    void showGameOver() override;

    void retryTapped(moth::Node* sender);
    void titleTapped(moth::Node* sender);
    void stageTapped(moth::Node* sender);
    void nextTapped(moth::Node* sender);
    void clearBoardYesTapped(moth::Node* sender);
    void clearBoardNoTapped(moth::Node* sender);
    void starBoardYesTapped(moth::Node* sender);

    void starSpriteAnimationDone(int n);
    void showClearDialog();
    void addClearStrings();
    void showStarBoard();

    // The clear rule: a run lost (time 0) never clears; a goal of 0 is no goal.
    static bool isCleared(double time, int score, double coins, int scoreGoal, int timeLimit,
                          int coinGoal);
    // Stars of a cleared run against the stage's clearTime (T) and clearScore (S).
    static int starsFor(double time, int score, int clearTime, int clearScore);

    moth::Sprite* goalBoard() const { return goalBoard_; }
    moth::Sprite* starBoard() const { return starBoard_; }
    moth::Sprite* resultBoard() const { return resultBoard_; }
    int getStarCount() const { return starCount_; }
    bool isClear() const { return cleared_; }

    static constexpr int kLevelCaptionTag = 410;
    static constexpr int kLevelValueTag = 411;
    static constexpr int kLevelPlateTag = 412; // under the two
    static constexpr int kMissedGoalTag = 413; // a failed stage's goal that was missed
    static constexpr int kEmptyStarTag = 555;  // 555 .. 557
    static constexpr int kFilledStarTag = 444; // 444 .. 446
    static constexpr int kLastStage = 99;

protected:
    PlayRegistry& registry() const override;

private:
    // The stage after the one in "StageKey", at most the last.
    static int nextStage();
    void addStar(float x, int n);

    moth::Sprite* goalBoard_ = nullptr;
    moth::Sprite* starBoard_ = nullptr;
    moth::Sprite* resultBoard_ = nullptr;
    int starCount_ = 1;
    bool cleared_ = false;
};
