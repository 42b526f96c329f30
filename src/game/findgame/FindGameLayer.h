// The word-find play layer: the countdown, the board of character tiles, tracing a word with the
// finger, checking it, hints and their time cost, both timers and the end of the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class CustomSprite;
class FindGameHUD;

class FindGameLayer : public moth::Layer {
public:
    // Tags of the layer's children; a tile's tag is 10 x + y of its cell.
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kBlackboardTag = 1010;
    static constexpr int kQuestionTag = 2000; // + i
    static constexpr int kTraceTag = 600;     // + i
    static constexpr int kTeacherTag = 9944;
    static constexpr int kClearParticleTag = 999;
    static constexpr int kEndSpriteTag = 99999;
    static constexpr int kStartSeconds = 120; // the answer-count modes' clock
    static constexpr int kHintSeconds = 5;

    static std::unique_ptr<moth::Scene> scene();
    // The layers of the word-find scene last built; null once that scene is gone.
    static FindGameLayer* sharedScene() { return sharedScene_; }
    static FindGameHUD* sharedHUD() { return sharedHUD_; }
    // A HUD going away clears its registry pointer, so no one reaches a destroyed HUD.
    static void forgetHUD(const FindGameHUD* hud) {
        if (sharedHUD_ == hud) sharedHUD_ = nullptr;
    }
    static int tileTag(int x, int y) { return 10 * x + y; }

    FindGameLayer();
    ~FindGameLayer() override;
    std::string className() const override { return "FindGameLayer"; }
    void onEnterTransitionDidFinish() override;

    // --- set-up ----------------------------------------------------------------------------
    void initPhysics();
    void initGame();
    std::string getFileName();
    void addQuesSprite();

    // --- start -----------------------------------------------------------------------------
    void countDown();
    void countDisp();
    void gameStart();
    void addFirstSprite(int x, int y);
    void addTeacherSprite(bool in);
    void teacherSpriteAnimationDone(bool in);

    // --- question row ----------------------------------------------------------------------
    void addQuesStringSprite();
    void addWordSprite();
    void addKanjiSprite();

    // --- tracing ---------------------------------------------------------------------------
    bool onTouchBegan(const moth::Touch& t) override;
    bool claimsTouchAt(moth::Vec2 world) override;
    void onTouchMoved(const moth::Touch& t) override;
    void onTouchEnded(const moth::Touch& t) override;
    void switchSprite(moth::Vec2 cell);
    void addTouchWordSprite(const std::vector<moth::Vec2>& points);
    void removeTouchWordSprite(const std::vector<moth::Vec2>& points);
    void setInitialSpriteAfterTouch();

    // --- checking --------------------------------------------------------------------------
    void checkGame(const std::vector<moth::Vec2>& points);
    void checkGameForInfinite(const std::vector<moth::Vec2>& points);
    void scaleupAllWordPanel(const std::vector<moth::Vec2>& points);
    void wordpanelAnimationDone(CustomSprite* tile, bool isLast);
    void addOKSprite();
    void addNGSprite();

    // --- questions -------------------------------------------------------------------------
    void nextGame();
    void removeCurrentGameSprite();
    void addNextGameSprite();
    void nextGameAnimationDone(int tag);

    // --- hints, timers, end, pause ---------------------------------------------------------
    void makeHintSprite();
    void countTick(float dt);
    void infiniteTimerTick(float dt);
    void addClearSprite();
    void clearSpriteAnimationDone();
    void finishGame();
    void setPause(bool paused);

    // --- state, for the HUD and tests --------------------------------------------------------
    // Modes 1 and 4 count answers against the clock; the others time a fixed number.
    static bool isAnswerCountMode(int mode) { return mode == 1 || mode == 4; }
    bool isTouchLocked() const { return touchLocked; }
    int getRemainTime() const { return remainTime; }
    int getQuestionKind() const { return questionKind; }
    const std::vector<moth::Vec2>& getTouchPoints() const { return touchPoints; }
    CustomSprite* tileAt(int x, int y) const;

private:
    static inline FindGameLayer* sharedScene_ = nullptr;
    static inline FindGameHUD* sharedHUD_ = nullptr;

    CustomSprite* makeTile(int x, int y, bool highlighted, int z);
    void placeTile(moth::Vec2 cell, bool highlighted);
    void checkTrace(const std::vector<moth::Vec2>& points);
    bool touchRefused() const;
    // Removes the trace row's letters from index `from` on.
    void clearTraceRow(int from);
    bool answerCountMode() const;
    // The answer-count clock ran out (by the timer or a hint's cost).
    void endByTimeUp();
    void addQuestionSprite(std::unique_ptr<moth::Node> sprite, int tag, float x, float y);

    moth::Vec2 lastPoint{-1, -1};
    moth::Vec2 movePoint{-1, -1};
    std::vector<moth::Vec2> touchPoints;
    int traceRowLength_ = 0;                 // letters on the trace row now
    std::vector<moth::Vec2> answerBlinking_; // the found answer's tiles while they blink
    int countDownNumber = 3;
    int remainTime = kStartSeconds;
    bool touchLocked = true;
    int questionKind = 0;
    int questionSpriteCount = 0;

    bool entered_ = false;  // the entry has started the countdown or the intro
    bool finished_ = false; // left by the HUD: late call-backs do nothing
};
