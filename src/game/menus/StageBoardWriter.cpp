// Filling the goal and star boards of a story stage.
#include "menus/StageBoardWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Node.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/ResultSheet.h"
#include "menus/StageGoals.h"
#include "shell/Format.h"
#include "shell/ScreenFit.h"
#include "shell/Texts.h"

namespace {

// Puts a stage's numbers on a board as bitmap labels. No state is kept here: each write reads
// StageGoals afresh, and earlier labels are found again through their tags on the board.
// writeGoals only adds labels, so a board that is reused needs removeGoals with the same tags
// first, while writeStarThresholds clears its own six. Labels written with kUntagged cannot be
// removed this way.
constexpr const char* kFont = "score.fnt";

// 95 seconds give "1:35". Minutes are not capped, so 6000 gives "100:00".
std::string formatMinutes(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// The board owns the label; the returned pointer is only for further use by the caller.
moth::BitmapLabel* addLabel(moth::Node* board, const std::string& text, float scale, moth::Vec2 at,
                            int tag) {
    auto label = moth::BitmapLabel::create(text, kFont);
    label->setScale(scale);
    // Dark ink on the boards' light paper, as on the results: white does not read there.
    label->setColor(ResultSheet::kInk);
    label->setPosition(at);
    return board->addChild(std::move(label), 0, tag);
}

// The top of the board's button row in the board's own space, or -inf without one.
float buttonsTop(const moth::Node* board) {
    // Without a menu this start value remains, which makes the room in writeGoals so large that
    // the rows keep their full 50 points. Item boxes are relative to their menu, hence the menu's
    // y is added to each.
    float top = -1e9f;
    for (moth::Node* child : board->children()) {
        auto* menu = dynamic_cast<moth::Menu*>(child);
        if (menu == nullptr) continue;
        for (moth::MenuItem* item : menu->items())
            top = std::max(top, menu->positionY() + item->boundingBox().maxY());
    }
    return top;
}

void removeTagged(moth::Node* board, int tag) {
    // Untagged children, such as a button menu, would match kNoTag and be deleted. The loop below
    // repeats because several children can carry the same tag.
    if (tag == moth::Node::kNoTag) return;
    while (moth::Node* child = board->getChildByTag(tag)) board->removeChild(child);
}

} // namespace

// 480 * 0.6 puts the row at 288.
int StageBoardWriter::goalBoardDepthRowY() {
    // On the board's own picture, drawn for the 480-point window (it stays that size).
    return static_cast<int>(ScreenFit::kBaseHeight * 0.6f);
}

void StageBoardWriter::writeGoals(moth::Node* board, int stage, const GoalTags& tags) {
    if (board == nullptr) return;
    const moth::Size win = moth::engine().director().winSize();
    const float w = win.width;
    const float y0 = static_cast<float>(goalBoardDepthRowY());
    const StageGoals goals = StageGoals::read(stage);
    constexpr float kScale = 0.4f;

    addLabel(board, Texts::get(Txt::Level), kScale, {0.4f * w, y0 + 50}, tags.levelCaption);
    addLabel(board, formatInt("%d", stage), kScale, {0.7f * w, y0 + 50}, tags.levelValue);
    addLabel(board, Texts::get(Txt::Depth), kScale, {70, y0}, tags.depthCaption);
    addLabel(board, Texts::get(Txt::Metres), kScale, {w - 40, y0}, tags.unit);
    addLabel(board, formatInt("%d", metresOf(goals.distance)), kScale, {0.6f * w, y0},
             tags.depthValue);

    struct Row {
        const char* caption;
        int value, captionTag, valueTag;
    };
    const Row rows[] = {{Texts::get(Txt::Score), goals.score, tags.scoreCaption, tags.scoreValue},
                        {Texts::get(Txt::Time), goals.time, tags.timeCaption, tags.timeValue},
                        {Texts::get(Txt::Coin), goals.coin, tags.coinCaption, tags.coinValue}};
    // Must count by the same test that skips rows below, or the gap would not fit the rows
    // written.
    const int shown = static_cast<int>(
        std::count_if(std::begin(rows), std::end(rows), [](const Row& r) { return r.value != 0; }));
    // Also keeps the division by shown away from zero.
    if (shown == 0) return;
    // Rows stack downwards 50 points apart; when that would reach the buttons (three goals),
    // they close up to share the room between the depth row and the buttons.
    const float labelHeight = kScale * moth::BitmapLabel::create("0", kFont)->contentSize().height;
    // The lowest centre a row may have: half a label's height plus 4 points above the buttons.
    const float lowest = buttonsTop(board) + 4 + labelHeight / 2;
    // If lowest were 150, three rows would share 288 - 150 = 138 points at 46 each; two rows would
    // have 69 each and stay at 50.
    const float gap = std::min(50.f, (y0 - lowest) / static_cast<float>(shown));
    float y = y0;
    for (const Row& row : rows) {
        if (row.value == 0) continue;
        // Stepping down only for rows that are written leaves no hole where a goal is 0, and keeps
        // the first one clear of the depth row.
        y -= gap;
        addLabel(board, row.caption, kScale, {70, y}, row.captionTag);
        addLabel(board, formatInt("%d", row.value), kScale, {0.6f * w, y}, row.valueTag);
    }
}

// A tag added to GoalTags must be listed here as well, or its label stays and the next stage's
// text is drawn over it.
void StageBoardWriter::removeGoals(moth::Node* board, const GoalTags& tags) {
    if (board == nullptr) return;
    for (int tag : {tags.depthCaption, tags.scoreCaption, tags.timeCaption, tags.coinCaption,
                    tags.depthValue, tags.scoreValue, tags.timeValue, tags.coinValue, tags.unit,
                    tags.levelCaption, tags.levelValue})
        removeTagged(board, tag);
}

void StageBoardWriter::writeStarThresholds(moth::Node* board, int stage, int firstTag) {
    if (board == nullptr) return;
    // Clears the previous stage's values, so calling this again does not stack labels.
    for (int i = 0; i < 6; ++i) removeTagged(board, firstTag + i);
    const moth::Size win = moth::engine().director().winSize();
    const float w = win.width, h = ScreenFit::kBaseHeight; // the board's own height
    const StageGoals goals = StageGoals::read(stage);
    const int t = goals.clearTime, s = goals.clearScore;
    constexpr float kScale = 0.275f;
    // The cast drops the fraction: a width of 320 gives 217, not 217.6.
    const float scoreX = static_cast<float>(static_cast<int>(0.68f * w));
    const float rowY[3] = {0.615f * h, 0.51f * h, 0.405f * h}; // three, two, one star

    // The rows derive from one base time and one base score. A clearTime of 60 writes 1:00, 1:30
    // and 1:31; a clearScore of 5000 writes 9000, 7000 and 5000.
    addLabel(board, formatMinutes(t), kScale, {0.34f * w, rowY[0]}, firstTag);
    addLabel(board, formatMinutes(t + 30), kScale, {0.34f * w, rowY[1]}, firstTag + 1);
    addLabel(board, formatMinutes(t + 31), kScale, {0.34f * w, rowY[2]}, firstTag + 2);
    addLabel(board, formatInt("%d", s + 4000), kScale, {scoreX, rowY[0]}, firstTag + 3);
    addLabel(board, formatInt("%d", s + 2000), kScale, {scoreX, rowY[1]}, firstTag + 4);
    addLabel(board, formatInt("%d", s), kScale, {scoreX, rowY[2]}, firstTag + 5);
}
