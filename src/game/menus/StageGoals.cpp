// Reading a story stage's goals from the story level list.
#include "menus/StageGoals.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/resources/Plist.h"
#include "shell/Util.h"
#include "state/LevelList.h"

namespace {

// Says what was wrong with the list once, not at every tap.
void report(const std::string& what) {
    warnOnce(std::string("story level list ") + StageGoals::kListFile + ": " + what);
}

int readKey(const moth::plist::Value& list, const char* format, int stage) {
    char key[32];
    std::snprintf(key, sizeof key, format, stage);
    const moth::plist::Value* v = list.find(key);
    if (v == nullptr) {
        report(std::string("no key ") + key + ", read as 0");
        return 0;
    }
    // Goals are counts and seconds; a value outside any sane range is bad content.
    const std::int64_t value = v->asInt(0);
    if (value < 0 || value > StageGoals::kMaxValue) {
        report(std::string(key) + " is out of range, read as 0");
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

StageGoals StageGoals::fromList(const moth::plist::Value& list, int stage) {
    StageGoals g;
    g.distance = readKey(list, "distance%02d", stage);
    g.score = readKey(list, "score%02d", stage);
    g.time = readKey(list, "time%02d", stage);
    g.coin = readKey(list, "coin%02d", stage);
    g.clearTime = readKey(list, "clearTime%02d", stage);
    g.clearScore = readKey(list, "clearScore%02d", stage);
    return g;
}

StageGoals StageGoals::read(int stage) {
    // The shared parsed list: a story scene starting mid-session parses nothing.
    LevelList::Failure failure;
    std::shared_ptr<const moth::plist::Value> list = LevelList::load(kListFile, &failure);
    if (list) return fromList(*list, stage);
    switch (failure.fault) {
    case LevelList::Fault::None:
    case LevelList::Fault::NotFound:
        report("not found; every goal reads as 0");
        break;
    case LevelList::Fault::CannotRead:
        report("cannot read " + failure.path + "; every goal reads as 0");
        break;
    case LevelList::Fault::NotPlist:
        report(failure.path + ": " + failure.error + "; every goal reads as 0");
        break;
    case LevelList::Fault::NotDict:
        report("not a dictionary; every goal reads as 0");
        break;
    }
    return {};
}
