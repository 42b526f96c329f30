// The word-find run model: its clock, hints and the result decision.
#include "model/FindRun.h"

void FindRun::start() {
    timer = 0;
    remainTime = kStartSeconds;
    missCount = 0;
    numAnswers = 0;
    hintCount = 0;
    trace.clear();
    over_ = false;
    resultSettled_ = false;
}

bool FindRun::tickDown() {
    --remainTime;
    return remainTime <= 0;
}

bool FindRun::hintTaken(bool answerCount) {
    if (!answerCount) {
        timer += kHintSeconds;
        return false;
    }
    remainTime -= kHintSeconds;
    return remainTime <= 0;
}

FindResult FindRun::timedResult(int seconds, int best, bool played, int coins) {
    FindResult r;
    r.value = seconds;
    r.best = best;
    // A lower time is better; no record yet reads 0.
    r.newRecord = played && (best == 0 || seconds < best);
    r.coins = played ? coins : 0;
    return r;
}

FindResult FindRun::countResult(int answers, int best, bool played, int coins) {
    FindResult r;
    r.value = answers;
    r.best = best;
    r.newRecord = (best != 0 && answers > best) || (best == 0 && answers >= 1);
    r.coins = played ? coins : 0;
    return r;
}
