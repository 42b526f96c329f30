// The scene graph's node: transform, drawing order, tags, lifecycle, actions and timers.
//
// A parent owns its children. Game code keeps plain pointers as observers. Removing a node
// (even from inside its own action or timer call-back) stops its actions and timers at once;
// the node itself is destroyed at the end of the current step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/InputAction.h"
#include "engine/core/Touch.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/TagIndex.h"

namespace moth {

class Action;
class Renderer;
struct ActionElement;
struct TimerElement;
class RenderQueue;
struct Touch;

using TimerCallback = std::function<void(float dt)>;

class Node {
    // What a draw reads of every node, first and together: two cache lines a node, where
    // spread through the node they took four or five.
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable Affine transform_; // parent <- node, valid unless transformDirty_
    int z_ = 0;
    mutable bool transformDirty_ = true;
    mutable bool childrenDirty_ = false;
    bool visible_ = true;
    bool cascadeOpacity_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotationX_ = 0.f, rotationY_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool ignoreAnchor_ = false;

public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Most derived class name without namespace, for dumps ("Sprite", "GameLayer").
    virtual std::string className() const { return "Node"; }

    // --- tree ---------------------------------------------------------------------------
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0, int tag = kNoTag) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    // Detaches the child now (it leaves the tree, stops its actions and timers, gets onExit)
    // and destroys it at the end of the step.
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    void removeFromParent();
    // Takes a child out of the tree and hands its ownership back (no deferred delete); its
    // actions and timers wait until it is added again. Inside a call-back, remove rather than
    // detach-and-drop: only removal keeps the node alive until the step is over.
    std::unique_ptr<Node> detachChild(Node* child);

    Node* parent() const { return parent_; }
    // Children in drawing order: z ascending, then order of arrival.
    const std::vector<Node*>& children() const;
    std::size_t childCount() const { return children_.size(); }
    // The earliest-added child that carries the tag; O(1).
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }

    int tag() const { return tag_; }
    void setTag(int tag);
    int zOrder() const { return z_; }
    void setZOrder(int z);

    static constexpr int kNoTag = -1;

    // --- geometry -----------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) {
        position_ = {x, y};
        transformDirty_ = true;
    }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }

    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) {
        anchor_ = a;
        transformDirty_ = true;
    }
    // Layers and scenes ignore their anchor: their position is their bottom-left corner.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool v) {
        ignoreAnchor_ = v;
        transformDirty_ = true;
    }

    Size contentSize() const { return contentSize_; }
    // Overrides must call the base: it keeps the cached transform in step.
    virtual void setContentSize(Size s) {
        contentSize_ = s;
        transformDirty_ = true;
    }

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScaleX(float s) {
        scaleX_ = s;
        transformDirty_ = true;
    }
    void setScaleY(float s) {
        scaleY_ = s;
        transformDirty_ = true;
    }

    // Degrees, clockwise. rotationX/rotationY rotate the two axes separately (a rotational
    // skew); setRotation sets both.
    float rotation() const { return rotationX_; }
    float rotationX() const { return rotationX_; }
    float rotationY() const { return rotationY_; }
    void setRotation(float deg) {
        rotationX_ = rotationY_ = deg;
        transformDirty_ = true;
    }
    void setRotationX(float deg) {
        rotationX_ = deg;
        transformDirty_ = true;
    }
    void setRotationY(float deg) {
        rotationY_ = deg;
        transformDirty_ = true;
    }
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    void setSkewX(float deg) {
        skewX_ = deg;
        transformDirty_ = true;
    }
    void setSkewY(float deg) {
        skewY_ = deg;
        transformDirty_ = true;
    }

    // Parent space <- node space. Kept from the last call until a geometry setter runs.
    const Affine& nodeToParentTransform() const {
        if (transformDirty_) computeTransform();
        return transform_;
    }
    // World (design points) <- node space.
    Affine nodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The node's content rect in its parent's space.
    Rect boundingBox() const;

    // --- appearance ---------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }
    // Whether a node's opacity multiplies its children's (labels and menus do, as callers expect).
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool v) { cascadeOpacity_ = v; }

    // --- lifecycle ----------------------------------------------------------------------
    // Called when the node joins the running scene, when a transition into it has finished,
    // and when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // --- actions ------------------------------------------------------------------------
    // Starts an action on this node; it first runs in the next step. Returns an observer.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- timers -------------------------------------------------------------------------
    // Calls `fn` every `interval` seconds of world time (0: every step), first one interval
    // from now. Scheduling a key that is already scheduled changes its interval and keeps
    // one instance. `repeat` extra firings after the first (-1 for ever), after `delay`.
    void schedule(const std::string& key, TimerCallback fn, float interval = 0.f, int repeat = -1,
                  float delay = -1.f);
    void scheduleOnce(const std::string& key, TimerCallback fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Per-step update(dt) while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Freezes this node's actions and timers where they are (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- touches (single touch, swallowing) ---------------------------------------------
    // A node with touches enabled is asked in draw order, front to back. Returning true
    // from onTouchBegan claims the touch: moves and the end come to this node only.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual bool onTouchBegan(const Touch& t) { return claimsTouchAt(t.location); }
    // Whether a touch beginning at this world point would be claimed here, asked without
    // claiming it (the focus's test of what a finger would reach). It must make the same
    // decision as onTouchBegan: a node that overrides one overrides both.
    virtual bool claimsTouchAt(Vec2 world) {
        (void)world;
        return modal_ && isVisibleInTree();
    }
    // A dialog: while it is shown, every touch that its own buttons do not take stops here,
    // wherever it lands, so nothing behind or beside it can be pressed.
    void setModal(bool modal) {
        modal_ = modal;
        if (modal) setTouchEnabled(true);
    }
    bool isModal() const { return modal_; }
    virtual void onTouchMoved(const Touch& t) { (void)t; }
    virtual void onTouchEnded(const Touch& t) { (void)t; }
    virtual void onTouchCancelled(const Touch& t) { onTouchEnded(t); }
    // Asked of the touch-enabled ancestors of the node that claimed a touch, on every move:
    // returning true takes the touch over (the claimant gets onTouchCancelled). Page views
    // use it to turn a drag that began on a button into a swipe.
    virtual bool interceptsTouchMove(const Touch& t) {
        (void)t;
        return false;
    }
    // Touch handlers as functions, for nodes that are not subclassed (the game's listeners).
    std::function<bool(const Touch&)> touchBegan;
    std::function<void(const Touch&)> touchMoved;
    std::function<void(const Touch&)> touchEnded;
    // Unset: a cancelled touch goes to touchEnded.
    std::function<void(const Touch&)> touchCancelled;

    // A key's action (see Director::dispatchAction): true when this node answered it.
    virtual bool onAction(InputAction action) {
        (void)action;
        return false;
    }
    // The same as a function, for nodes that are not subclassed; asked instead when set.
    std::function<bool(InputAction)> actionAnswered;

    // Visible, and every ancestor visible.
    bool isVisibleInTree() const;

    // --- drawing ------------------------------------------------------------------------
    // Walks the subtree in draw order; nodes with pictures override draw().
    void visit(RenderQueue& queue, const Affine& parentToWorld, float parentOpacity);
    // The pictures this node itself may show (not its children's), hidden or not.
    virtual void addTextures(std::vector<TextureRef>& out) const { (void)out; }
    virtual void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
        (void)queue;
        (void)nodeToWorld;
        (void)opacity;
    }

    // Scene dumps: a node appends its own keys (`,"frame":"x"`, `,"text":"y"`) to the JSON.
    virtual void appendDumpFields(std::string& json) const { (void)json; }

    // Stable identity of arrival among siblings; used for ordering and tag lookup.
    std::uint64_t arrivalOrder() const { return arrival_; }

protected:
    void addChildNode(std::unique_ptr<Node> child, int z, int tag);

private:
    friend class Director;
    friend class ActionManager;
    friend class Scheduler;

    void sortChildrenIfNeeded() const;
    void computeTransform() const;
    void visitChild(std::size_t i, RenderQueue& queue, const Affine& world, float opacity);
    void indexTag(Node* child);
    void unindexTag(Node* child);
    std::unique_ptr<Node> takeChild(Node* child);
    void stopEverythingInSubtree();

    std::vector<std::unique_ptr<Node>> owned_;
    TagIndex byTag_;

    int tag_ = kNoTag;
    std::uint64_t arrival_ = 0;

    bool running_ = false;
    bool paused_ = false;
    bool modal_ = false;
    bool touchEnabled_ = false;

    // Bookkeeping of the managers that run this node's actions and timers.
    ActionElement* actionSlot_ = nullptr;
    TimerElement* timerSlot_ = nullptr;
    // Step index at which the node last started running; it runs from the next step.
    std::uint64_t enteredStep_ = 0;

public:
    // Anchor point in points (anchor * content size).
    Vec2 anchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Index of the step in which the node last started running (for the managers).
    std::uint64_t enteredStep() const { return enteredStep_; }
};

} // namespace moth
