// The pause/result layer over a play scene, shared by StopLayer (arcade) and StoryStopLayer
// (story): a dark veil, hidden while the player digs; shown as the pause dialog or the result.
// What both do alike lives here: resuming, leaving the run, labels and the grow-in action.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"
#include "engine/scene/ColorLayer.h"

namespace moth {
class BitmapLabel;
class MenuItem;
class Node;
class Scene;
} // namespace moth

class PlayControls;
class PlayHUD;
class PlayRegistry;

class PlayStopLayer : public moth::ColorLayer {
public:
    ~PlayStopLayer() override;
    std::string className() const override { return "PlayStopLayer"; }

    // Turns the layer into the result screen of the finished run.
    virtual void showGameOver() = 0;

    // Back on the pause dialog: the run goes on with the buttons shown again.
    void backTapped(moth::Node* sender);

    // A scale-to of that duration and final scale (the result's values grow in with it).
    static std::unique_ptr<moth::ActionInterval> getScaleUp(float duration, float scale);
    // "--:--" for 0 (a run lost), otherwise minutes and seconds, both truncated.
    static std::string timeText(double seconds);

    static constexpr int kBackMenuTag = 100; // pause: Back; on the result its first row of buttons
    static constexpr int kRunMenuTag = 200;  // pause: the ways out of the run

protected:
    PlayStopLayer();

    // The pause dialog: Back on the left, the ways out of the run stacked on the right.
    void addPauseDialog(std::unique_ptr<moth::MenuItem> back,
                        std::vector<std::unique_ptr<moth::MenuItem>> ways);

    // --- what the twins do differently ---------------------------------------------------
    // The scene this layer belongs to: its play layer and HUD.
    virtual PlayRegistry& registry() const = 0;

    PlayControls* controls() const;
    PlayHUD* hud() const;

    // Undoes the HUD's pause: the frame loop and every sound effect run again.
    static void resumeLoop();
    // Tears the run down and drops the settings; the next access builds a fresh object.
    void finishRun();
    // Leaves the run for a menu scene: music stopped, the run finished, a fresh settings
    // object marked game over (the menus read it), then the fade.
    void leaveRun(const std::function<std::unique_ptr<moth::Scene>()>& makeScene, float fade);
    // Restarts play: the run finished, then `makeScene` (built on fresh settings) fades in.
    void restartRun(const std::function<std::unique_ptr<moth::Scene>()>& makeScene);

    // A bitmap-font label added to `parent`.
    static moth::BitmapLabel* addLabel(moth::Node* parent, const std::string& text,
                                       const std::string& font, float scale, moth::Vec2 at,
                                       int z = 0, int tag = -1);
    static bool soundOn();
    // Advertising sent when the result is shown.
    static void sendResultAds();
};
