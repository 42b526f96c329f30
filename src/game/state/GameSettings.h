// The digging game's state: the board of the current run, its properties, and every
// persistent record (store keys and the stage-record file).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "state/GameCodes.h"

struct ArcadeRecord;

class GameSettings {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 55;

    static GameSettings* sharedSettings();
    static void end();
    // Whether the singleton is alive now; looks without constructing one.
    static bool exists();

    // --- run properties ------------------------------------------------------------------
    virtual int getHP();
    virtual void setHP(int v);
    virtual int getScore();
    virtual void setScore(int v);
    virtual int getTotalScore();
    virtual void setTotalScore(int v);
    virtual int getTurnCount();
    virtual void setTurnCount(int v);
    virtual int getBonusRatio();
    virtual void setBonusRatio(int v);
    virtual int getMyLevel();
    virtual void setMyLevel(int v);
    virtual int getDistance();
    virtual void setDistance(int v);
    virtual double getTime();
    virtual void setTime(double v);
    virtual double getCoin();
    virtual void setCoin(double v);
    virtual int getStoryLevel();
    virtual void setStoryLevel(int v);
    virtual bool getAnimation();
    virtual void setAnimation(bool v);
    virtual bool getScoreAnimation();
    virtual void setScoreAnimation(bool v);
    virtual bool getGameOver();
    virtual void setGameOver(bool v);
    virtual bool getComboNow();
    virtual void setComboNow(bool v);
    virtual bool getWait();
    virtual void setWait(bool v);
    virtual int getMaxNumY();
    virtual void setMaxNumY(int v);
    virtual int getMode();
    virtual void setMode(int v);

    int getLevel() { return getMyLevel(); }
    void setLevel(int v) { setMyLevel(v); }
    bool isAttacking() const { return attacking; }
    void setAttacking(bool v) { attacking = v; }

    // --- persistent records (store) ------------------------------------------------------
    bool getSound();
    void setSound(bool v);
    bool getVibration();
    void setVibration(bool v);
    bool getHelp();
    void setHelp(bool v);
    int getPuzzleLevel();
    void setPuzzleLevel(int v);
    int getStage();
    void setStage(int v); // does not flush
    int getLife();
    void setLife(int v);
    double getDeadTime();
    void setDeadTime(); // now, from the wall clock
    double getTotalCoin();
    void setTotalCoin(double v);
    int getNumStar();
    void setNumStar(int v);
    // An arcade mode's record (a row of kArcadeModes), as stored.
    double getRecord(const ArcadeRecord& record);
    void setRecord(const ArcadeRecord& record, double v);
    // Whether `value` beats the record `best`; -1 (an unreadable store) is never beaten.
    static bool beatsRecord(const ArcadeRecord& record, double best, double value);
    int getBestScore();
    void setBestScore(int v);
    int getBestDistance();
    void setBestDistance(int v);
    double getBestFiveHundredScore();
    void setBestFiveHundredScore(double v);
    double getBestThousandScore();
    void setBestThousandScore(double v);
    double getBestInfiniteScore();
    void setBestInfiniteScore(double v);
    double getBestTime();
    void setBestTime(double v);

    // --- stage-record file ("FindWord.plist" in the writable directory) ------------------
    bool isStagePlistExist();
    void writeStagePlistFirstTime();
    void writeStagePlist(int stage, const std::string& text);
    std::string getStagePlist(int stage);
    static int checkNumStars();

    // --- board ---------------------------------------------------------------------------
    void initGame(int level, const std::string& file);
    void initBoard(const std::string& file);
    int getRandomXpoint();
    void initMap();
    void setMapBoard();
    void checkYLine(int column, int row);
    void setStartY(int row) { startY = row; }
    void setEndY(int row) { endY = row; }
    int getStartY() const { return startY; }
    int getEndY() const { return endY; }
    moth::Vec2 getLocationPoint(moth::Vec2 cell);
    moth::Vec2 getArrayPoint(moth::Vec2 point);

    // Appends the resting same-code group around (column, row) to searchPoints.
    void checkFourDirection(int column, int row, int code);

    int board[kColumns][kRows];
    int map[kColumns][kRows];
    std::vector<moth::Vec2> searchPoints;
    int startY = 54;
    int endY = 50;

protected:
    GameSettings();
    ~GameSettings() = default;

private:
    int hp = 100, score = 0, totalScore = 0, turnCount = 0, bonusRatio = 1, level = 1, distance = 0,
        storyLevel = 1, maxNumY = 49, mode = 4;
    double time = 0, coin = 0;
    bool animation = false, scoreAnimation = false, gameOver = false, comboNow = false,
         wait = false, attacking = false;
    int mapCounter = 0, mapScratch = 0; // used while setMapBoard runs
};
