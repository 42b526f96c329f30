// The word-find HUD over the board: timer, counter, countdown, hint button and its cost, the
// help and quit dialogs that pause the game, the category announcement and both result boards.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/scene/Layer.h"

namespace moth {
class BitmapLabel;
class Menu;
class MenuItem;
class Scene;
class Sprite;
} // namespace moth

class FindGameHUD : public moth::Layer {
public:
    static constexpr int kBubbleTag = 4444;
    static constexpr int kCategoryTag = 5555;
    // Under the help board while keys are in use: which keys play the grid.
    static constexpr int kHelpKeysTag = 5556;
    static constexpr int kCoinsEarnedTimed = 10;

    FindGameHUD();
    ~FindGameHUD() override;
    std::string className() const override { return "FindGameHUD"; }

    // --- read-outs the play layer writes -----------------------------------------------------
    void setTimerString();            // the Timer of the settings
    void setTimerString(int seconds); // "00:00" below 1 s
    void setCountDownString(int n);   // "3", "2", "1", then "Start" fading out
    void setQuesString(int n);
    void showHintLabel();
    void addCategoryWordSprite();
    void showResult();
    void showResultForInfinite();

    // --- buttons ---------------------------------------------------------------------------
    void helpTapped(moth::MenuItem* sender);
    void helpDialogTapped(moth::MenuItem* sender);
    void stopTapped(moth::MenuItem* sender);
    // The game comes back from the background: a puzzle that was going on shows its quit
    // dialog and waits. True when it did.
    bool pauseForReturn();
    void returnYesTapped(moth::MenuItem* sender);
    void returnNoTapped(moth::MenuItem* sender);
    void hintTapped(moth::MenuItem* sender);
    void retryTapped(moth::MenuItem* sender);
    void bannerTapped(moth::MenuItem* sender);

    // --- records ---------------------------------------------------------------------------
    void setBestTime(int t);
    void setBestTimeForCategory(int n);
    int getBestTimeForCategory() const;
    static std::unique_ptr<moth::Action> getJumpForever(float duration, float height, int jumps);
    // Coin icon k of the result board (k from 1; the first icon is placed by the result).
    void stampSpriteAnimationDone(int k);
    // Coins an answer-count game pays in a mode and category.
    static int coinsForAnswerCount(int mode, int categoryMode);

    // --- state, for the play layer and tests ---------------------------------------------------
    bool isQuitDialogVisible() const;
    bool isHelpDialogVisible() const;
    bool isResultShown() const;

    // The HUD of the word-find scene last built; null once it is gone.
    static FindGameHUD* current() { return current_; }
    static void setCurrent(FindGameHUD* hud) { current_ = hud; }
    int getCoinStampCount() const { return coinStampCount; }
    moth::BitmapLabel* getTimerLabel() const { return timerLabel; }
    moth::BitmapLabel* getCountDownLabel() const { return countDownLabel; }
    moth::BitmapLabel* getHintPenaltyLabel() const { return hintPenaltyLabel; }
    moth::BitmapLabel* getQuestionLabel() const { return questionLabel; }
    moth::Node* getResultBoard() const { return resultBoard_; }

private:
    moth::BitmapLabel* addLabel(const std::string& text, const char* font, float x, float y,
                                float scale, int z = 0);
    void addNewLabel(float y);
    // A value of a result board, in its column at height y.
    void addResultValue(const std::string& text, float y);
    // The title and retry buttons: the word-find pair on the timed board, else the plain pair.
    void addResultButtons(bool timed, float y);
    void beginResult(const char* board);
    void addCoinIcon(int k, float x, float y, bool withSound);
    void closeDialog(moth::Node* dialog);
    void leaveScene(bool retry);

    moth::Sprite* quitDialog = nullptr;
    moth::Menu* topMenu = nullptr;
    moth::Menu* hintMenu = nullptr;
    moth::BitmapLabel* timerLabel = nullptr;
    moth::BitmapLabel* countDownLabel = nullptr;
    moth::BitmapLabel* hintPenaltyLabel = nullptr;
    moth::BitmapLabel* questionLabel = nullptr;
    moth::Menu* helpDialog = nullptr;
    static inline FindGameHUD* current_ = nullptr;
    int coinStampCount = 0;

    moth::Node* resultBoard_ = nullptr;
    bool leaving_ = false;
};
