// The arcade pause/result layer (z 3 over the play scene): hidden while the player digs,
// shown by the HUD's pause button as the pause dialog, and at the end of a run as the result
// screen with the records of the mode.
#pragma once

#include "hud/PlayStopLayer.h"
#include "state/ArcadeModes.h"

class StopLayer : public PlayStopLayer {
public:
    // The arcade scene passes true (its Retry and Title buttons are drawn taller).
    explicit StopLayer(bool tall);
    std::string className() const override { return "StopLayer"; }

    void showGameOver() override;

    void retryTapped(moth::Node* sender);
    void titleTapped(moth::Node* sender);
    void twitterTapped(moth::Node* sender);
    void facebookTapped(moth::Node* sender);
    void lineTapped(moth::Node* sender);
    void reviewTapped(moth::Node* sender);

    // Endless hops in place: `jumps` hops of `height` points every `duration` seconds.
    static std::unique_ptr<moth::Action> getJumpForever(float duration, int height, int jumps);

    static constexpr int kFirstMenuTag = kBackMenuTag; // Back; on the result Retry and Title
    static constexpr int kSecondMenuTag = kRunMenuTag; // Retry and Title of the pause dialog
    static constexpr int kPausedTag = 300;             // the pause dialog's heading
    static constexpr int kPreviousBestTag = 301;       // "was ..." under a "New" badge
    static constexpr int kBadgeHop = 10;               // how high the badges jump
    static constexpr int kShareMenuTag = 303;          // the pause dialog's share row
    static constexpr int kReviewMenuTag = 302;         // and its review button
    static constexpr int kCoinBonus = 10;              // for a run that reached its goal

protected:
    PlayRegistry& registry() const override;

private:
    // The mode of the run on the play layer (-1 without one: no record is touched).
    int gameMode() const;
    // A hopping badge at `at`, lowered when needed to hop clear of the caption `under`, and
    // moved left when needed to end at `rightEdge` (0: anywhere).
    moth::BitmapLabel* addBadge(const std::string& text, moth::Vec2 at,
                                const moth::BitmapLabel* under = nullptr, float rightEdge = 0);
    // Beats the mode's record of `stat`, if it keeps one, with a "New" badge on the row.
    void checkRecord(int mode, RecordStat stat, double value, const moth::BitmapLabel* caption,
                     const moth::BitmapLabel* shown);

    bool resultShown_ = false;
};
