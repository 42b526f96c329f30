// The digging game's state: a facade over the dig-run model (the board of the current run and
// its properties) and every persistent record (store keys and the stage-record file).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "model/DigRun.h"
#include "state/GameCodes.h"

struct ArcadeRecord;

class GameSettings {
public:
    static constexpr int kColumns = DigRun::kColumns;
    static constexpr int kRows = DigRun::kRows;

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
    bool isAttacking() const { return run_.attacking; }
    void setAttacking(bool v) { run_.attacking = v; }

    // The model of the run these accessors read and write.
    DigRun& run() { return run_; }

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
    void setStartY(int row) { run_.startY = row; }
    void setEndY(int row) { run_.endY = row; }
    int getStartY() const { return run_.startY; }
    int getEndY() const { return run_.endY; }
    moth::Vec2 getLocationPoint(moth::Vec2 cell);
    moth::Vec2 getArrayPoint(moth::Vec2 point);

    // Appends the resting same-code group around (column, row) to searchPoints.
    void checkFourDirection(int column, int row, int code);

private:
    DigRun run_;

public:
    // The model's board, under the names the game has always used.
    int (&board)[kColumns][kRows] = run_.board;
    int (&map)[kColumns][kRows] = run_.map;
    std::vector<moth::Vec2>& searchPoints = run_.searchPoints;
    int& startY = run_.startY;
    int& endY = run_.endY;

protected:
    GameSettings();
    ~GameSettings() = default;
};
