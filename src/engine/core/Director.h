// Runs the world: one scene at a time, fixed steps, transitions, pause, input, drawing.
//
// One step, in this order (and nowhere else):
//   1. input events queued since the last step are dispatched
//   2. actions advance
//   3. timers fire (per-step updates included)
//   4. a requested scene change or transition progress takes effect
//   5. nodes removed during the step are destroyed
// An action or timer started during a step first runs in the next step.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/InputAction.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Touch.h"
#include "engine/core/ViewFit.h"

namespace moth {

class Node;
class Scene;
class Renderer;
class ActionManager;
class Scheduler;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Director {
public:
    Director();
    ~Director();

    // --- view ---------------------------------------------------------------------------
    // Design size in points (320 x 480); shown on the frame at its own shape (ViewFit).
    void setDesignResolution(Size design);
    // Lets the design height follow the frame's shape: the design width stays, the height is
    // width x (frame height / frame width) held to [minHeight, maxHeight]; outside that range
    // the view keeps bars. A range of zero width (the default) keeps the design height fixed.
    void setDesignHeightRange(float minHeight, float maxHeight);
    // The design size new screens are laid out for (it follows the frame).
    Size winSize() const { return design_; }
    // The design size of the scene on screen: screens keep the size they were built for,
    // so a frame that changes shape under one shows it with bars until the next screen.
    Size shownSize() const;
    // Device frame in pixels.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frame_; }
    // Where the design area of the scene on screen sits on the frame.
    ViewFit viewFit() const { return ViewFit(frame_, shownSize()); }
    // A point on the device frame (pixels, origin top-left, as windows report them) in design
    // points (origin bottom-left); points in the bars go to the nearest edge.
    Vec2 frameToDesign(Vec2 framePixel) const;
    // Frame interval in seconds (1/60 by default).
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }

    // --- scenes -------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);
    // Switches at the next safe point of the step (or at once when called outside a step).
    void replaceScene(std::unique_ptr<Scene> scene);
    // The old scene fades to `color` over d/2, the new one fades in over d/2. The new scene
    // enters at the start; both run during it; touches are ignored (a new scene that takes
    // touches while fading in gets them once it shows); at the end the old one exits and the
    // new one gets
    // onEnterTransitionDidFinish. A fade waits to start (the old scene running, touches
    // ignored) while a picture the new scene shows is still arriving (setArrivals).
    void replaceSceneWithFade(std::unique_ptr<Scene> scene, float d, Color3B color = {0, 0, 0});
    Scene* runningScene() const;
    bool isInTransition() const;
    // Asked for each picture of a scene about to fade in: whether it is still on its way (a
    // browser page streaming its sheets in). Unset, nothing is ever waited for.
    void setArrivals(std::function<bool(const std::string& path)> stillArriving) {
        arrivals_ = std::move(stillArriving);
    }
    // Whether a scene change waits for its pictures now.
    bool isWaitingForArrivals() const { return waitingForArrivals_; }
    // Asked for each picture of the scene fading in, once the old one is covered: whether it
    // is still going up to the screen (the renderer's own uploads, spread over frames). The
    // fade holds there, fully covered, until none is; unset, it never holds.
    void setComingUp(std::function<bool(const std::string& path)> stillComingUp) {
        comingUp_ = std::move(stillComingUp);
    }

    // --- time ---------------------------------------------------------------------------
    // Director pause: every action and timer stands still; input and drawing go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // The frame loop (background): when stopped, step() and draw do nothing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    void step(float dt);
    // Steps the world in whole fixed frames of animationInterval() until `seconds` have
    // passed (the remainder is carried to the next call).
    void advance(double seconds);
    // Seconds of world time stepped while the loop was animating (pauses included).
    double totalTime() const { return totalTime_; }
    // Seconds of world time that actions and timers ran: neither pauses nor a stopped loop
    // count, and it never goes back.
    double runningTime() const { return runningTime_; }
    std::uint64_t frameCount() const { return frames_; }
    // Called before each fixed step of advance() with its dt (the headless clock hooks here).
    void setStepObserver(std::function<void(double)> fn) { stepObserver_ = std::move(fn); }

    // --- input --------------------------------------------------------------------------
    // Queues a touch in design points; dispatched at the start of the next step.
    void queueTouch(TouchPhase phase, Vec2 point, int id = 0);

    // Offers an action to the running scene's nodes, front to back (visible and running ones):
    // the first whose onAction returns true has answered it. False when none did, or while a
    // transition runs.
    bool dispatchAction(InputAction action);
    // Whether the player's last input came from keys or a pad (true) or a touch (false): for
    // texts that name what to press. The host says so.
    void setKeysInUse(bool keys) { keysInUse_ = keys; }
    bool keysInUse() const { return keysInUse_; }
    // The buttons that answer actions no node answered, in order (set by the game).
    void setActionButtons(std::vector<ActionButton> buttons) {
        actionButtons_ = std::move(buttons);
    }
    const std::vector<ActionButton>& actionButtons() const { return actionButtons_; }

    // The node a touch beginning at this design point would go to (null: none, or while a
    // transition runs), asked without touching anything.
    Node* touchReceiverAt(Vec2 point);
    // The nodes a touch is offered to, front to back (empty while a transition runs): for
    // asking touchReceiverAt of many points at once.
    std::vector<Node*> touchTargetsFrontToBack();
    static Node* touchReceiverAt(const std::vector<Node*>& frontToBack, Vec2 point);

    // --- drawing ------------------------------------------------------------------------
    void draw(Renderer& renderer);
    // Drawn over the scene (and any transition) every frame, in design points: marks that
    // belong to the host, not to the scene's art.
    void setOverlay(std::function<void(RenderQueue&)> overlay) { overlay_ = std::move(overlay); }

    ActionManager& actionManager() { return *actions_; }
    Scheduler& scheduler() { return *scheduler_; }

    // Nodes removed from the tree wait here until the end of the step.
    void deferDelete(std::unique_ptr<Node> node);

    // Index of the current step (of the last one between steps); things started now run
    // from the step after it.
    std::uint64_t stepIndex() const { return stepIndex_; }
    bool isInStep() const { return inStep_; }
    // A node is being destroyed: it must not stay the owner of a touch.
    void nodeDestroyed(Node* node);
    // Ends every scene (onExit) and destroys them; the engine calls it before its caches go.
    void shutdown();
    // What the last draw() submitted.
    const RenderQueue& renderQueue() const { return queue_; }

private:
    // ... implementation detail members are free to change
    struct Transition;
    void dispatchTouches();
    void dispatchTouch(TouchPhase phase, Vec2 point, int id);
    void applySceneChange(float dt);
    void startTransition(std::unique_ptr<Scene> scene, float d, Color3B color);
    bool picturesArriving(const Scene& scene) const;
    // Whether any picture `scene` shows makes `still` true.
    static bool anyPicture(const Scene& scene,
                           const std::function<bool(const std::string&)>& still);
    void finishTransition();
    void switchTo(std::unique_ptr<Scene> scene);
    void collectTouchTargets(Node* node);
    void emptyGraveyard();
    // Tells the renderer what the scenes on screen may show, when they change and now and then.
    void tellSceneTextures(Renderer& renderer);

    void fitDesignToFrame();

    Size base_{320, 480};
    float minHeight_ = 0.f, maxHeight_ = 0.f;
    Size design_{320, 480};
    Size frame_{320, 480};
    double interval_ = 1.0 / 60.0;
    double carry_ = 0.0;
    double totalTime_ = 0.0;
    double runningTime_ = 0.0;
    std::uint64_t frames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool inStep_ = false;
    std::uint64_t stepIndex_ = 0;

    const Scene* toldRunning_ = nullptr;
    const Scene* toldIncoming_ = nullptr;
    std::uint64_t toldAt_ = 0;
    std::uint64_t draws_ = 0;
    std::vector<TextureRef> sceneTextures_;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    std::unique_ptr<Transition> transition_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<std::unique_ptr<Node>> dying_;
    std::function<void(double)> stepObserver_;
    std::function<void(RenderQueue&)> overlay_;

    struct QueuedTouch {
        TouchPhase phase;
        Vec2 point;
        int id;
    };
    std::deque<QueuedTouch> touchQueue_;
    std::vector<ActionButton> actionButtons_;
    bool keysInUse_ = false;

    // The touch in progress: who claimed it and where it is.
    Node* touchOwner_ = nullptr;
    bool touchActive_ = false;
    Touch touch_;
    std::vector<Node*> touchTargets_; // reused each touch-down
    bool collectingTargets_ = false;
    RenderQueue queue_;
    std::unique_ptr<Scene> pendingFade_;
    std::function<bool(const std::string&)> arrivals_;
    std::function<bool(const std::string&)> comingUp_;
    bool waitingForArrivals_ = false;
    float pendingFadeDuration_ = 0.f;
    Color3B pendingFadeColor_;
};

} // namespace moth
