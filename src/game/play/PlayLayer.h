// The digging board both play modes share: the player, the block sprites near it, the
// moves, the falls and chains, the timers and the camera. GameLayer (arcade) and
// GameStoryLayer (story) derive from it and hold only their differences, in the hooks at
// the end of the class.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "hud/PlayRegistry.h"
#include "model/DigEvent.h"
#include "play/GRSprite.h"
#include "play/PlayerSprite.h"
#include "state/BlockBoard.h"

class DigRun;
class GameSettings;

// The board view of a dig run: it draws the model's board as block sprites, animates what the
// model decides (digs, falls, chains, effects, the attack) and runs the run's timers.
class PlayLayer : public moth::Layer,
                  public BlockBoard,
                  public PlayControls,
                  public DigRunObserver {
public:
    // The play timers by name: the finish and the attack stop some of them, tests look at them.
    static constexpr const char* kDropTimer = "checkPlayerDrop";                          // 0.2 s
    static constexpr const char* kFallingGroundTimer = "checkCollisionWithAllDropGround"; // 0.01 s
    static constexpr const char* kPickUpTimer = "checkPlayerCollisionUnder";              // 0.01 s
    static constexpr const char* kLifeTimer = "checkPlayerHP";                            // 1 s
    static constexpr const char* kCameraTimer = "checkDisplayPosition";                   // 0.5 s
    static constexpr const char* kTimeDropTimer = "checkTimeDropTick";                    // 1 s

    ~PlayLayer() override;
    std::string className() const override { return "PlayLayer"; }

    // The play layer that owns a player of that mode (0 arcade, 1 story), or null.
    static PlayLayer* forPlayerMode(int playerMode);

    // --- blocks by cell ------------------------------------------------------------------
    GRSprite* getGRSprite(int column, int row) const;
    int getGRSpriteStatus(int column, int row) override;
    int getGRSpriteColor(int column, int row) override;
    // The frame of a block of that code in this run's tile set ("zoo03", ...).
    std::string blockFrameName(int code) const;

    // --- building rows -------------------------------------------------------------------
    // Board row `row` placed on location-grid row `gridRow`, or at an explicit y.
    void buildRowAtGrid(int row, int gridRow);
    void buildRowAtY(int row, float y);
    // The block sprite of one board cell, placed at `at` (lowestY follows it down).
    GRSprite* addBlock(int column, int row, moth::Vec2 at);
    void testTick();
    void removeOutRangeSprite();
    void addPuzzle();
    // A screen taller than 480 points shows more ground under the built rows: pictures of the
    // board's next rows, never blocks of the run (the run's rules are the same at any height).
    // Redrawn whenever rows are built; none at 480 points.
    void showGroundAhead();
    static int groundAheadRows(float designHeight);
    // Where the camera keeps the miner: 180 points under the top of the screen.
    static float cameraHeight();

    // --- entry, timers, camera -----------------------------------------------------------
    void playerFirstMove();
    void playerFirstMoveAnimationDone(int step);
    void startAnimationDone();
    void checkDisplayPosition(float dt);

    // --- moves and collisions ------------------------------------------------------------
    void movePlayer(int direction) override; // a Direction
    void moveLeft();
    void moveRight();
    void moveDown();
    static moth::Rect getRect(moth::Vec2 centre, float width = 40, float height = 40,
                              float scale = 1);
    // a is the block's rectangle, b the player's. Results: 1 right, 2 left, 0 below,
    // 3 above, 4 no hit.
    static int getCollisionRight(const moth::Rect& a, const moth::Rect& b);
    static int getCollisionLeft(const moth::Rect& a, const moth::Rect& b);
    static int getCollisionDown(const moth::Rect& a, const moth::Rect& b);
    static int getCollisionTop(const moth::Rect& a, const moth::Rect& b);
    bool checkMoveCollisionRight(int column);
    bool checkMoveCollisionLeft(int column);
    void checkPlayerDrop(float dt);
    void makePlayerDropAnimation(moth::Vec2 target, int rows, bool flag);
    void playerSpriteDropAnimationDone();
    void checkCollisionWithAllDropGround(float dt);
    void checkPlayerCollisionUnder(float dt);
    // The same checks, true when they changed anything (collected, ended the run).
    bool collideWithDropGround();
    bool collectUnderPlayer();

    // --- removal and falls ---------------------------------------------------------------
    void removeSprite(moth::Vec2 cell, int flag, float delay);
    void removeSpriteAnimationDone(GRSprite* block, int flag);
    void makeDropForSprite();
    void dropAnimationDone(GRSprite* block, int cells);
    void addComboParticle(int column, int row, int code);
    void makeHardGroundParticle(moth::Vec2 point);

    // --- items, effects and the attack ---------------------------------------------------
    // Applies a collected item; true only when it started the attack.
    virtual bool checkItem(GRSprite* item);
    // The area effects as an item sets them off: sound, then the cells cleared.
    void makeEffectStar(int column, int row);
    void makeEffectThunder(int column, int row);
    void makeEffectBomb(int column, int row);
    // Draws one of the random item's outcomes (0 ... 7) and applies it.
    void makeEffectRandom(int column, int row, moth::Vec2 position);
    void makeEffectRandomOutcome(int outcome, int column, int row, moth::Vec2 position);
    // The cells each area effect clears, in the order they go (the last one starts falls).
    static std::vector<moth::Vec2> thunderCells(int column, int row);
    static std::vector<moth::Vec2> bombCells(int column, int row);
    void startTimeDrop();
    void checkTimeDropTick(float dt);
    void makeAtkAnimation(); // the model started the attack
    void forceAnimationDone();
    virtual void playerAttackAnimationDone();

    // --- life and the end of a run -------------------------------------------------------
    void setHPDamage(int amount);
    void setHPCure(int code);
    void checkPlayerHP(float dt);
    // Ends the run as lost (life out).
    void gameOver();
    // Tears the run down before the pause/result layer replaces the scene.
    void finishGame() override;
    virtual void clearGroundDigged();
    void clearGroundRemoveLoop();
    void clearAnimationDone(GRSprite* block, int index);
    void addClearGround();
    void dropAnimationDoneAfterClearGround(int step);
    void addFinishGameString();
    // The end of the "Finish!" label: the run's time, then the result screen.
    void finishStringAnimationDone(moth::Node* label);
    // Whether the run's goal is reached (the model's decision).
    bool checkGame();
    // What the HUD's run panel shows: the depth the run must reach (0: none), whether the
    // run is timed, and its time so far (held once the goal is reached).
    virtual int goalDistance() const = 0;
    virtual bool timesTheRun() const = 0;
    double runSeconds() const;

    // --- state ---------------------------------------------------------------------------
    PlayerSprite* getPlayer() const { return player_; }
    // The window height at which a box of `size` centred on (x, y) no longer covers the
    // player: y itself when it already clears it, else just above the player's head.
    float clearOfPlayerY(moth::Vec2 windowPoint, moth::Size size) const override;
    int groundUnderPlayer() const override;
    moth::Vec2 windowPointOf(int column, int row) const override;
    void shakeBoard(float amplitude) override;
    static constexpr int kBoardShakeTag = 4005;
    static constexpr int kCameraMoveTag = 4006;
    // The amplitude of the last shake, for the tests.
    float lastShakeAmplitude() const { return lastShake_; }
    int getLowestY() const { return lowestY_; }
    int getDisplayRow() const { return displayRow_; }
    bool isFirstBoard() const { return firstBoard_; }
    void setFirstBoard(bool v) { firstBoard_ = v; }
    // The run's values, as the model holds them.
    double getStartTime() const;
    // The run's last clear ground is dug: from then on the run only plays out its finish.
    bool isGoalReached() const;
    double getDropTime() const;
    void setDropTime(double t);
    int getTimeDropCount() const;
    bool isSlowDrain() const;
    void setSlowDrain(bool v);
    int getSlowDrainCount() const;
    int getAttackRow() const;
    // The model of the run this layer draws.
    static DigRun& run();

    // The timers of a running board (the camera is started on its own).
    void startPlayTimers();

    static constexpr float kCellSize = 40.f;
    static constexpr float kBlockScale = 0.4f;

protected:
    // playerMode: 0 arcade, 1 story (the player sprite's mode).
    explicit PlayLayer(int playerMode);

    // The shared start of a run: music, a fresh board, the first rows, the entry animation.
    void startRun(const std::string& levelListFile, int settingsMode);

    // --- what the twins do differently ---------------------------------------------------
    // printf format of block frames ("zoo%02d"), chosen by board level or by stage.
    virtual const char* blockFrameFormat() const = 0;
    // dropTime at the start of a run, and when a time drop or an attack restores it.
    virtual double startDropTime() const = 0;
    virtual double restoredDropTime() const = 0;
    // Interval of the crush and pick-up tests.
    virtual float collisionInterval() const { return 0.01f; }
    void runEvent(const DigEvent& event) override;

    // Makes the next board at clear ground (score, distance, life and coins are kept by the
    // caller): a board of `level` from this run's level list, in this run's settings mode.
    // Story play also keeps its stage here.
    virtual void initNextBoard(int level);
    static GameSettings* settings();
    // A real from a level list ("dropTime%02d" with n); a safe fall time when it is missing.
    static double levelReal(const std::string& file, const char* format, int n);
    static void playEffect(const char* file);

private:
    enum class Dig { Down, Left, Right };
    // Removes the effect's cells of colour 0 ... 5 with a burst each; the last cell of the
    // list starts a fall check.
    void removeByEffect(const std::vector<moth::Vec2>& cells, const char* particle);
    void stopPlayTimers();
    // What the model's events ask of the board.
    void showRunLost();
    void showAreaEffect(int code, int column, int row);
    void makeAreaEffect(int code, int column, int row);
    void showTimeDrop();
    // removeSprite's flag: whether the removal starts the fall check.
    static constexpr int kStartsFalls = -1;
    static constexpr int kNoFalls = 0;
    void digBlock(GRSprite* block, int column, int row, int code, Dig move);
    void collectItems(int column, int row, GRSprite* item, bool& fallCheckDue);
    void walk(float dx);
    // A dig into a break block: a shake and a dull sound, nothing else.
    void refuseDig(GRSprite* block);
    static constexpr int kRefuseShakeTag = 4004;
    int playerColumn() const;

    int playerMode_;
    float shakeBaseX_ = 0, lastShake_ = 0;
    std::string runLevelList_;
    int runSettingsMode_ = Mode::kStory;
    PlayerSprite* player_ = nullptr;
    bool inputBusy_ = false;
    int lowestY_ = 0;
    moth::Node* groundAhead_ = nullptr; // the pictures of showGroundAhead
    int displayRow_ = 4;
    bool firstBoard_ = true;

protected:
    int clearRowsLeft_ = 0;
};
