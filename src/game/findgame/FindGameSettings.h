// The word-find game's state: the letter board, the current answer, the order of the puzzles,
// the hint path, the grid geometry and counters, and the word-find records in the store.
//
// Puzzle files (read from the asset search path) are XML plist dictionaries:
//   key "wordthree%04d" for puzzle i = 0, 1, ..., N - 1 (N = the number of entries, of which the
//   first 100 are used) -> <string> of character codes, each three decimal digits ("005012" is
//   the codes 5, 12). A trailing remainder of one or two characters is ignored. An answer needs
//   2 .. (grid cells) codes; entries that are missing, not strings, too short, too long or not
//   digits are skipped for the game (named once on stderr).
//   "CategoryMath.plist" has the same keys: the math question (1 .. 36 codes) of the answer with
//   the same index in "MathAnswer.plist"; a math puzzle without a usable question is skipped.
//   Files by mode: 0 and 1 "LevelListFour.plist", 2 "LevelListSix.plist", 3 "LevelListFive.plist",
//   4 by category: 0 "MathAnswer.plist", 1 "CategorySocial.plist", 2 "CategoryJapanese1.plist"
//   (CategoryNumber 5) or "CategoryJapanese2.plist", 3 "CategoryScien.plist",
//   4 "CategoryNone.plist".
// Store keys: "fFirstKey" (bool), "fBestTimeKey", "fBestAllKey", "fBestTwentyKey",
//   "fBestScoreKey", "fBestMathKey", "fBestSocialKey", "fBestGymKey", "fBestScienKey",
//   "fBestNoneKey", "fPuzzleLevelKey", "fNumLifeKey" (int), "fHelpKey" (bool); shared with the
//   digging game: "SoundKey" (bool), "TotalCoinKey" (double).
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "findgame/FindGameModes.h"
#include "model/FindRun.h"

class FindGameSettings {
    // First: the references below name its members.
    FindRun run_;

public:
    static constexpr int kMaxGrid = FindRun::kMaxGrid;
    // What an empty board cell, an unused code or an unused puzzle slot holds.
    static constexpr int kEmpty = -1;
    static constexpr int kMaxCells = kMaxGrid * kMaxGrid;
    static constexpr int kMaxCodes = FindRun::kMaxCodes;
    static constexpr int kMaxQuestions = FindRun::kMaxQuestions;
    static constexpr int kMinAnswerCodes = 2;
    static constexpr double kMaxCoin = 999;
    // Filler alphabets of ordinary and of math boards.
    static constexpr int kFillerCount = 42;
    static constexpr int kMathFillerFirst = 81;
    static constexpr int kMathFillerCount = 10;
    static constexpr int kLatinFillerFirst = 97; // A-Z, the English edition's letters
    static constexpr int kLatinFillerCount = 26;
    // Question kinds, as the play layer passes them; an English word is a word laid among
    // Latin letters.
    static constexpr int kWordQuestion = FindGameModes::kWordQuestion;
    static constexpr int kKanjiQuestion = FindGameModes::kKanjiQuestion;
    static constexpr int kMathQuestion = FindGameModes::kMathQuestion;
    static constexpr int kEnglishWordQuestion = FindGameModes::kEnglishWordQuestion;

    static FindGameSettings* sharedSettings();
    static void end();

    FindGameSettings(const FindGameSettings&) = delete;
    FindGameSettings& operator=(const FindGameSettings&) = delete;

    // --- run properties ------------------------------------------------------------------
    // The grid is at most 6 x 6 (the board array); the setters keep it within 1 .. 6.
    virtual int getMaxGridNumX() const;
    virtual void setMaxGridNumX(int v);
    virtual int getMaxGridNumY() const;
    virtual void setMaxGridNumY(int v);
    virtual float getMaxSizeX() const;
    virtual void setMaxSizeX(float v);
    virtual float getMaxSizeY() const;
    virtual void setMaxSizeY(float v);
    virtual float getScaleDown() const;
    virtual void setScaleDown(float v);
    virtual int getHintCount() const;
    virtual void setHintCount(int v);
    virtual int getMyLevel() const;
    virtual void setMyLevel(int v);
    virtual bool getGameOver() const;
    virtual void setGameOver(bool v);
    virtual int getCombo() const;
    virtual void setCombo(int v);
    virtual bool getWait() const;
    virtual void setWait(bool v);
    virtual int getTimer() const;
    virtual void setTimer(int v);
    virtual int getMissCount() const;
    virtual void setMissCount(int v);
    virtual int getMode() const;
    virtual void setMode(int v);
    virtual int getMaxQuestions() const;
    virtual void setMaxQuestions(int v);
    virtual int getNumAnswers() const;
    virtual void setNumAnswers(int v);
    virtual int getCategoryMode() const;
    virtual void setCategoryMode(int v);
    virtual int getCategoryNumber() const;
    virtual void setCategoryNumber(int v);
    virtual int getLife() const;
    virtual void setLife(int v);

    // --- persistent records (store; every setter flushes) ---------------------------------
    bool getHelp() const;
    void setHelp(bool v);
    static bool getSound();
    static void setSound(bool v);
    int getBestTime() const;
    void setBestTime(int v);
    int getBestTimeForAll() const;
    void setBestTimeForAll(int v);
    int getBestTwentyTime() const;
    void setBestTwentyTime(int v);
    int getBestAnswers() const;
    void setBestAnswers(int v);
    int getBestMath() const;
    void setBestMath(int v);
    int getBestSocial() const;
    void setBestSocial(int v);
    int getBestGym() const;
    void setBestGym(int v);
    int getBestScien() const;
    void setBestScien(int v);
    int getBestNone() const;
    void setBestNone(int v);
    double getCoin() const;
    void setCoin(double v);
    int getPuzzleLevel() const;
    void setPuzzleLevel(int v);
    int getMyLife() const;
    void setMyLife(int v);
    // The reward of a finished game: adds `coins` up to the cap of 999, but never lowers a total
    // that is already above the cap (the digging game's total has no cap). Returns the new total.
    double addRewardCoins(int coins);
    // A mode's or category's record, by its row.
    int getRecord(const FindGameChoice& row) const;
    void setRecord(const FindGameChoice& row, int v);
    // The row the game in this state plays (FindGameModes::rowFor), or null.
    const FindGameChoice* choice() const;

    // The model of the run these accessors read and write.
    FindRun& run() { return run_; }
    const FindRun& run() const { return run_; }
    // Settles the finished run's result once: decides the record against the row the game
    // played, writes it and pays the coins. A second call returns the first result unpaid.
    FindResult settleResult(bool answerCount);
    static constexpr int kTimedCoins = 10; // what a timed game that asked anything pays

    // --- game set-up -----------------------------------------------------------------------
    void initGame();
    void initBoard();
    void clearQuestionNumber();
    void clearQuestionVector();
    void clearHintVector();
    // Sets the grid by Mode and draws the order of the usable puzzles of `fileName`. `level` and
    // `questionKind` do not affect it.
    void initQuestionBoard(int level, int questionKind, const std::string& fileName);
    // False when the puzzle file held no usable entry: the play layer ends the game at once.
    bool hasQuestions() const { return questionNumberCount > 0; }
    // A new order for the next round of the same puzzles, whose first is not the one just asked.
    void shuffleQuestionRound();
    // The puzzle file of the current Mode (and category in mode 4).
    std::string getPuzzleFileName() const;
    // Loads the answer of question n (from 1). A game with fewer puzzles than questions asks
    // them again from the first; with no puzzles at all the answer is empty (length 0).
    void loadQuesString(int n);
    // Loads question n and lays it on the board (the caller has cleared it); `questionKind`
    // selects the filler. Always finishes: a word that fits is laid on a path of adjacent cells.
    void setupBoard(int n, int questionKind);
    // The next cell of a word path from (x, y) that is not among path[0 .. count - 1], drawn
    // among up, right, left, down; (-1, -1) when there is none.
    moth::Vec2 setRandomEightDirection(int x, int y, const moth::Vec2* path, int count);
    moth::Vec2 getRandomPoint();
    // Writes the math question of question n into `out` (kEmpty where unused); returns its length.
    int setNumberVectorForTest(int n, std::array<int, kMaxCodes>& out);
    // Random walks tried before a word is laid along a shuffled snake through the grid instead.
    // A word that fills most of a large grid may never come out of a walk; a short word needs a
    // few tries at most. Tests set 0 to lay every word by the snake.
    void setWalkStartLimit(int starts) { walkStartLimit = std::max(0, starts); }
    // Whether the cells, in order, spell the answer.
    bool checkGame(const std::vector<moth::Vec2>& points) const;

    // --- coordinates: the board's lower-left corner is at screen point (1, 0) -------------
    bool isArrayPoint(moth::Vec2 point) const;
    moth::Vec2 getArrayPoint(moth::Vec2 point) const;
    moth::Vec2 getLocationPoint(moth::Vec2 cell) const;

    // --- the run model's grid and question, as the play layer and the HUD read them --------
    int (&letterBoard)[kMaxGrid][kMaxGrid] = run_.letterBoard; // [x][y], kEmpty = empty
    int (&questionVector)[kMaxCodes] = run_.questionVector;    // kEmpty = unused
    int& questionLength = run_.questionLength;
    // Puzzle indices in the order asked, kEmpty = unused.
    int (&questionNumber)[kMaxQuestions] = run_.questionNumber;
    int& questionNumberCount = run_.questionNumberCount;
    moth::Vec2 (&hintVector)[kMaxCells] = run_.hintVector; // the laid path, (-1, -1) = unused
    int& hintVectorLength = run_.hintVectorLength;
    moth::Vec2 (&gridPoints)[kMaxCells] = run_.gridPoints; // x * MaxGridNumY + y holds (x, y)
    int& questionTotal = run_.questionTotal;               // usable puzzles of the current file

protected:
    FindGameSettings();
    virtual ~FindGameSettings() = default;

private:
    using Codes = std::vector<int>;

    void rebuildGridPoints();
    int gridCells() const { return maxGridNumX * maxGridNumY; }
    bool isMathCategory() const;
    std::vector<int> readUsablePuzzles(const std::string& fileName);
    int puzzleIndexFor(int n) const;
    bool layWordByWalk(moth::Vec2* path);
    void layWordBySnake(moth::Vec2* path);

    int maxGridNumX = 6, maxGridNumY = 6;
    float maxSizeX = 53.333f, maxSizeY = 53.333f, scaleDown = 0.53333f;
    int myLevel = 1;
    int combo = 0;
    bool wait = false;
    int mode = 0, maxQuestions = 10;
    FindResult settled_;
    int categoryMode = 1, categoryNumber = 0, life = 5;
    int walkStartLimit = 10000;

    // The usable entries read at set-up, by puzzle index: kept so that a question can still be
    // asked when its file turns unreadable during the game.
    std::vector<Codes> answers_;
    std::vector<Codes> mathQuestions_;
};
