// The shared level lists: one parsed tree serves every reader, and a list changed on disk is
// read again rather than served stale.
#include <string>

#include "SpineTest.h"
#include "menus/StageGoals.h"
#include "state/LevelList.h"

namespace {

// Only stage 3 has entries in this list, so readers must ask for stage 3. The distance is spliced
// in as text, while the drop time stays fixed at 0.4.
std::string storyList(const std::string& distance) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>distance03</key><integer>" +
           distance + "</integer><key>dropTime03</key><real>0.4</real></dict></plist>\n";
}

} // namespace

using LevelListTest = SpineTest;

TEST_F(LevelListTest, EveryReaderSharesTheTreeParsedAtStartUp) {
    GameSettings* gs = GameSettings::sharedSettings(); // builds its first board from the list
    std::shared_ptr<const moth::plist::Value> first = LevelList::load("LevelList.plist");
    ASSERT_NE(first, nullptr);
    gs->initGame(2, "LevelList.plist");
    // Comparing the pointers proves it is the same tree, not merely an equal one. Holding first
    // keeps that tree alive, so a second parse could not land at its address.
    EXPECT_EQ(LevelList::load("LevelList.plist"), first) << "parsed again for a new board";

    writeAsset(StageGoals::kListFile, storyList("40"));
    EXPECT_EQ(StageGoals::read(3).distance, 40);
    std::shared_ptr<const moth::plist::Value> story = LevelList::load(StageGoals::kListFile);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(StageGoals::read(3).distance, 40);
    EXPECT_EQ(LevelList::load(StageGoals::kListFile), story) << "parsed again for the goals";
}

TEST_F(LevelListTest, AListChangedOnDiskIsReadAgain) {
    writeAsset(StageGoals::kListFile, storyList("40"));
    EXPECT_EQ(StageGoals::read(3).distance, 40);
    writeAsset(StageGoals::kListFile, storyList("1200"));
    EXPECT_EQ(StageGoals::read(3).distance, 1200);
    // This parses as XML but has an array at its root where a dictionary is needed. The load must
    // then give null and the distance 0, not the 1200 read before.
    writeAsset(StageGoals::kListFile, "<plist><array/></plist>");
    EXPECT_EQ(LevelList::load(StageGoals::kListFile), nullptr);
    EXPECT_EQ(StageGoals::read(3).distance, 0);
}
