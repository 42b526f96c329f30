// Word board model: first-run defaults, the property values of a fresh game, the records in
// the store and the capped coin reward.
#include "FindModelFixture.h"

#include <functional>

namespace {

using Settings = FindGameSettings;

// The records that start at zero. The puzzle level is not among them because its first value is 1,
// and the test checks it on its own.
const char* const kZeroDefaults[] = {"fBestTimeKey",   "fBestScoreKey",  "fBestAllKey",
                                     "fBestTwentyKey", "fBestMathKey",   "fBestGymKey",
                                     "fBestNoneKey",   "fBestSocialKey", "fBestScienKey"};

} // namespace

TEST_F(FindModelTest, FirstConstructionWritesDefaultsOnceAndFlushes) {
    settings();
    // Opening a second store on the same path reads what has reached the disk. Values that were
    // set but not yet flushed would be missing here.
    moth::Store onDisk(app->engine().store().path());
    EXPECT_TRUE(onDisk.getBool("fFirstKey"));
    EXPECT_EQ(onDisk.getInt("fPuzzleLevelKey"), 1);
    for (const char* key : kZeroDefaults) {
        // Looking for the key first tells a zero that was written from a key that was not written
        // at all.
        EXPECT_TRUE(onDisk.has(key)) << key;
        EXPECT_EQ(onDisk.getInt(key), 0) << key;
    }

    // A record made in the first game survives the next constructions.
    settings()->setBestTime(61);
    settings()->setPuzzleLevel(7);
    // Each end() makes the next settings() call build the model again. If the defaults were
    // written on every construction, the time would fall back to 0 and the level to 1. The flag
    // under fFirstKey is already set by then.
    for (int i = 0; i < 2; ++i) {
        FindGameSettings::end();
        EXPECT_EQ(settings()->getBestTime(), 61);
        EXPECT_EQ(settings()->getPuzzleLevel(), 7);
    }
}

TEST_F(FindModelTest, FreshGameHoldsTheStartValues) {
    Settings* s = settings();
    // These values are changed so that the later checks mean something: after end() they must read
    // 0, 1 and false again, which an object carried over from the last game would not give.
    s->setMode(3);
    s->setMyLevel(4);
    s->setGameOver(true);
    FindGameSettings::end();
    s = settings();

    EXPECT_EQ(s->getMaxGridNumX(), 6);
    EXPECT_EQ(s->getMaxGridNumY(), 6);
    // Six columns of 53.333 points add up to a width of 320.
    EXPECT_FLOAT_EQ(s->getMaxSizeX(), 53.333f);
    EXPECT_FLOAT_EQ(s->getMaxSizeY(), 53.333f);
    EXPECT_FLOAT_EQ(s->getScaleDown(), 0.53333f);
    EXPECT_EQ(s->getHintCount(), 0);
    EXPECT_EQ(s->getMyLevel(), 1);
    EXPECT_FALSE(s->getGameOver());
    EXPECT_EQ(s->getCombo(), 0);
    EXPECT_FALSE(s->getWait());
    EXPECT_EQ(s->getTimer(), 0);
    EXPECT_EQ(s->getMissCount(), 0);
    EXPECT_EQ(s->getMode(), 0);
    EXPECT_EQ(s->getMaxQuestions(), 10);
    EXPECT_EQ(s->getNumAnswers(), 0);
    EXPECT_EQ(s->getCategoryMode(), 1);
    EXPECT_EQ(s->getCategoryNumber(), 0);
    EXPECT_EQ(s->getLife(), 5);
    EXPECT_EQ(s->questionTotal, 0);
    EXPECT_FALSE(s->hasQuestions());
    for (int x = 0; x < Settings::kMaxGrid; ++x)
        for (int y = 0; y < Settings::kMaxGrid; ++y)
            EXPECT_EQ(s->letterBoard[x][y], Settings::kEmpty);
}

TEST_F(FindModelTest, RecordAccessorsUseTheirKeyAndFlush) {
    struct IntRecord {
        const char* key;
        std::function<void(Settings*, int)> set;
        std::function<int(Settings*)> get;
    };
    const IntRecord records[] = {
        {"fBestTimeKey", &Settings::setBestTime, &Settings::getBestTime},
        {"fBestAllKey", &Settings::setBestTimeForAll, &Settings::getBestTimeForAll},
        {"fBestTwentyKey", &Settings::setBestTwentyTime, &Settings::getBestTwentyTime},
        {"fBestScoreKey", &Settings::setBestAnswers, &Settings::getBestAnswers},
        {"fBestMathKey", &Settings::setBestMath, &Settings::getBestMath},
        {"fBestSocialKey", &Settings::setBestSocial, &Settings::getBestSocial},
        {"fBestGymKey", &Settings::setBestGym, &Settings::getBestGym},
        {"fBestScienKey", &Settings::setBestScien, &Settings::getBestScien},
        {"fBestNoneKey", &Settings::setBestNone, &Settings::getBestNone},
        {"fPuzzleLevelKey", &Settings::setPuzzleLevel, &Settings::getPuzzleLevel},
        {"fNumLifeKey", &Settings::setMyLife, &Settings::getMyLife},
    };
    Settings* s = settings();
    // The value goes up before each use, so the eleven records get 101 to 111. As they all differ,
    // a value left over from the record before can't pass for the new one, and the fresh store
    // shows that it went to disk under the right key.
    int value = 100;
    for (const IntRecord& r : records) {
        r.set(s, ++value);
        EXPECT_EQ(r.get(s), value) << r.key;
        EXPECT_EQ(moth::Store(app->engine().store().path()).getInt(r.key), value) << r.key;
    }

    s->setHelp(true);
    Settings::setSound(true);
    s->setCoin(321.5);
    moth::Store onDisk(app->engine().store().path());
    EXPECT_TRUE(onDisk.getBool("fHelpKey"));
    EXPECT_TRUE(onDisk.getBool("SoundKey"));
    EXPECT_DOUBLE_EQ(onDisk.getDouble("TotalCoinKey"), 321.5);
    EXPECT_TRUE(s->getHelp());
    EXPECT_TRUE(Settings::getSound());
    EXPECT_DOUBLE_EQ(s->getCoin(), 321.5);
}

TEST_F(FindModelTest, SoundReadsFalseWhenNeverSet) {
    EXPECT_FALSE(FindGameSettings::getSound());
}

TEST_F(FindModelTest, CoinRewardStopsAtTheCapAndNeverTakesCoins) {
    struct Case {
        double before;
        int coins;
        double after;
    };
    // The cap is 999: 995 + 10 stops there instead of reaching 1005, and 998.5 + 6 loses its
    // fraction. A purse that is already above the cap, such as 1500, is neither raised nor cut,
    // and a reward of -5 takes nothing away.
    const Case cases[] = {
        {0, 10, 10},    {500, 8, 508},    {995, 10, 999}, {998.5, 6, 999},
        {999, 10, 999}, {1500, 10, 1500}, {42, 0, 42},    {42, -5, 42},
    };
    Settings* s = settings();
    for (const Case& c : cases) {
        s->setCoin(c.before);
        EXPECT_DOUBLE_EQ(s->addRewardCoins(c.coins), c.after) << c.before << " + " << c.coins;
        EXPECT_DOUBLE_EQ(moth::Store(app->engine().store().path()).getDouble("TotalCoinKey"),
                         c.after)
            << c.before << " + " << c.coins;
    }
}

TEST_F(FindModelTest, ARunsResultIsSettledOnceRecordAndCoinsIncluded) {
    struct Case {
        int mode, categoryMode;
        bool answerCount;
        const char* key;
        int value, coins;
    };
    for (const Case& c : {Case{FindGameModes::kFourByFour, 1, false, "fBestTimeKey", 75, 10},
                          Case{FindGameModes::kCategoryMode, 3, true, "fBestScienKey", 6, 8}}) {
        SCOPED_TRACE(c.key);
        Settings* s = settings();
        s->setMode(c.mode);
        s->setCategoryMode(c.categoryMode);
        // A game that asked no question earns neither a record nor coins, so the count has to be
        // above zero for the settlement to pay.
        s->questionNumberCount = 1; // a game that asked something
        // The timer and the answer count get the same number, so the expected value is the same
        // whichever of them the mode records.
        s->run().timer = c.value;
        s->run().numAnswers = c.value;
        const double before = s->getCoin();
        const FindResult first = s->settleResult(c.answerCount);
        EXPECT_TRUE(first.newRecord);
        EXPECT_EQ(first.coins, c.coins);
        EXPECT_EQ(app->engine().store().getInt(c.key), c.value);
        EXPECT_DOUBLE_EQ(s->getCoin(), before + c.coins);
        // Shown again (a second board, a late call-back): nothing more is paid or written.
        s->run().timer = 1;
        // Both new figures would beat the record just made, one second against 75 and 99 answers
        // against 6. The stored values can stay put only because the run has been settled already.
        s->run().numAnswers = 99;
        const FindResult again = s->settleResult(c.answerCount);
        EXPECT_FALSE(again.newRecord);
        EXPECT_EQ(again.coins, 0);
        EXPECT_EQ(app->engine().store().getInt(c.key), c.value);
        EXPECT_DOUBLE_EQ(s->getCoin(), before + c.coins);
        // The next case needs a model whose run has not been settled, so this one is ended here.
        FindGameSettings::end();
    }
}
