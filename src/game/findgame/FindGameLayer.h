// The word-find play layer: the countdown, the board of character tiles, tracing a word with the
// finger, checking it, hints and their time cost, both timers and the end of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "findgame/FindBoard.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameModes.h"
#include "model/FindRun.h"

class CustomSprite;

class FindGameLayer : public moth::Layer, public FindBoard {
public:
    // Tags of the layer's children; a tile's tag is 10 x + y of its cell.
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kBlackboardTag = 1010;
    static constexpr int kQuestionTag = 2000; // + i
    static constexpr int kTraceTag = 600;     // + i
    static constexpr int kTeacherTag = 9944;
    static constexpr int kClearParticleTag = 999;
    static constexpr int kEndSpriteTag = 99999;
    static constexpr int kStartSeconds = FindRun::kStartSeconds; // the answer-count clock
    static constexpr int kHintSeconds = FindRun::kHintSeconds;

    static std::unique_ptr<moth::Scene> scene();
    // The layers of the word-find scene last built; null once that scene is gone.
    static FindGameLayer* sharedScene() { return sharedScene_; }
    // A HUD going away clears its registry pointer, so no one reaches a destroyed HUD.
    static FindGameHUD* sharedHUD() { return FindGameHUD::current(); }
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
    void countDown() override;
    void countDisp();
    void gameStart();
    void addFirstSprite(int x, int y);
    void addTeacherSprite(bool in) override;
    void teacherSpriteAnimationDone(bool in);

    // --- question row ----------------------------------------------------------------------
    void addQuesStringSprite();
    void addWordSprite();
    void addKanjiSprite();

    // --- tracing ---------------------------------------------------------------------------
    bool onTouchBegan(const moth::Touch& t) override;
    bool claimsTouchAt(moth::Vec2 world) override;
    // From keys: the arrows move a cursor over the grid; Confirm starts a trace at it, the
    // arrows then extend the trace, and Confirm again ends it, each step as a finger's would.
    bool onAction(moth::InputAction action) override;
    static constexpr int kCursorTag = 3000;
    moth::Vec2 cursorCell() const { return cursor_; }
    bool isTracingByKeys() const { return keyTrace_; }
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
    void makeHintSprite() override;
    void countTick(float dt);
    void infiniteTimerTick(float dt);
    void addClearSprite();
    void clearSpriteAnimationDone();
    void finishGame() override;
    void setPause(bool paused) override;

    // --- state, for the HUD and tests --------------------------------------------------------
    // Modes 1 and 4 count answers against the clock; the others time a fixed number.
    static bool isAnswerCountMode(int mode) { return FindGameModes::isAnswerCount(mode); }
    bool isTouchLocked() const { return touchLocked; }
    int getRemainTime() const;
    int getQuestionKind() const { return questionKind; }
    const std::vector<moth::Vec2>& getTouchPoints() const;
    CustomSprite* tileAt(int x, int y) const;

private:
    static inline FindGameLayer* sharedScene_ = nullptr;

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
    int traceRowLength_ = 0;                 // letters on the trace row now
    std::vector<moth::Vec2> answerBlinking_; // the found answer's tiles while they blink
    int countDownNumber = 3;
    bool touchLocked = true;
    // The keyboard's cursor and whether a trace it started is under way.
    moth::Vec2 cursor_{0, 0};
    void undoLastTraceCell();
    bool keyTrace_ = false;
    // The last arrow that extended the trace: a second arrow across it soon after turns the
    // two into one diagonal step, as pressing both at once means.
    moth::Vec2 lastStep_{0, 0};
    std::uint64_t lastStepFrame_ = 0;
    bool lastStepExtended_ = false;
    static constexpr std::uint64_t kDiagonalFrames = 12;
    void showCursor();
    int questionKind = 0;
    int questionSpriteCount = 0;

    bool entered_ = false;  // the entry has started the countdown or the intro
    bool finished_ = false; // left by the HUD: late call-backs do nothing
};
