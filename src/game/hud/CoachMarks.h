// Short marks over the real buttons that teach a first run: how to dig, that steel is walked
// round, that a colour's group clears together. Each goes when the player does what it says
// and is then never shown again (one store key keeps which ones are done).
#pragma once

#include <string>

#include "engine/scene/Node.h"

class PlayHUD;

class CoachMarks : public moth::Node {
public:
    enum Mark { kDigMark = 1, kSteelMark = 2, kChainMark = 4 };
    static constexpr const char* kStoreKey = "CoachMarksDone"; // the done marks, as bits
    static constexpr int kAllMarks = kDigMark | kSteelMark | kChainMark;
    static constexpr int kMarkTag = 1100;           // the shown mark: kMarkTag + its bit
    static constexpr float kChainMarkSeconds = 4.f; // a chain's mark stays this long at most

    explicit CoachMarks(PlayHUD* hud);
    std::string className() const override { return "CoachMarks"; }

    // What the player did: each ends its mark for good once it was shown, even while another
    // mark (a chain's) stands in its place.
    void dug();
    void walked();
    void chained();

    // Puts up that mark now in place of the one shown (the layout check uses it).
    void show(int mark);
    // The mark on screen now, or 0.
    int shown() const { return shown_; }
    static bool done(int mark);
    // The text of a mark, naming keys once a keyboard was used.
    static std::string text(int mark);

private:
    void look(); // what the board shows now: the miner on steel, the start banner gone
    void finish(int mark);

    PlayHUD* hud_;
    int waiting_ = 0; // the mark the chain's mark stands in for, 0 none
    int shown_ = 0;
};
