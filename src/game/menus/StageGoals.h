// The goals and star thresholds of one story stage, as the story level list gives them.
// Shared by the stage select boards and the story result boards.
#pragma once

#include <string>

namespace moth::plist {
class Value;
}

struct StageGoals {
    static constexpr const char* kListFile = "StoryLevelList.plist";

    // Larger (or negative) values in the list are bad content and read as 0.
    static constexpr int kMaxValue = 10'000'000;

    int distance = 0;   // "distance%02d": depth of the stage
    int score = 0;      // "score%02d": score goal, 0 none
    int time = 0;       // "time%02d": time limit in seconds, 0 none
    int coin = 0;       // "coin%02d": coin goal, 0 none
    int clearTime = 0;  // "clearTime%02d": time for three stars
    int clearScore = 0; // "clearScore%02d": score base of the star thresholds

    // Reads the stage from the story level list. A missing or malformed list, or a missing
    // key, reads as 0 and is reported once on stderr.
    static StageGoals read(int stage);
    static StageGoals fromList(const moth::plist::Value& list, int stage);
};
