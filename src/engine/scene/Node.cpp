// The scene graph's node: ordering, tag index, transforms, lifecycle and the hooks into the
// director's action manager, scheduler and deferred deletion.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Scheduler.h"

namespace moth {

namespace {

// Builds a tree in which parents own their children, and walks it for lifecycle calls, transforms
// and drawing. owned_ controls lifetime, while children_ holds the same nodes as raw pointers in
// draw order, sorted only when needed; both must change together, along with the tag index. Each
// added child takes the next arrival number, which settles ties between equal z values. Removing a
// child ends its lifecycle, stops its actions and timers and passes it to the director for
// deletion; detaching gives it back to the caller.
std::uint64_t nextArrival = 0;

// Null when there is no engine, for work such as destruction that must also run without one.
Director* currentDirector() {
    return Engine::exists() ? &Engine::current().director() : nullptr;
}

// For calls that cannot do without a director; an engine must exist.
Director& requireDirector() {
    return Engine::current().director();
}

float radians(float deg) {
    return deg * std::numbers::pi_v<float> / 180.f;
}

bool drawsBefore(const Node* a, const Node* b) {
    if (a->zOrder() != b->zOrder()) return a->zOrder() < b->zOrder();
    return a->arrivalOrder() < b->arrivalOrder();
}

} // namespace

Node::Node() = default;

Node::~Node() {
    // The director's parts are told first, while the node's members and children still exist.
    if (Director* d = currentDirector()) {
        d->actionManager().nodeDestroyed(this);
        d->scheduler().nodeDestroyed(this);
        d->nodeDestroyed(this);
    }
    // Children go with the parent; they must not reach back into it while it is torn down.
    for (auto& c : owned_) c->parent_ = nullptr;
}

// --- tree ---------------------------------------------------------------------------------

void Node::addChildNode(std::unique_ptr<Node> child, int z, int tag) {
    if (!child) return;
    if (child.get() == this) { // a node cannot hold itself; do not let the pointer delete it
        (void)child.release();
        return;
    }
    Node* c = child.get();
    c->parent_ = this;
    c->z_ = z;
    // kNoTag keeps whatever tag the child already had.
    if (tag != kNoTag) c->tag_ = tag;
    c->arrival_ = ++nextArrival;
    // The newcomer has the highest arrival number, so only a lower z than the last child's puts it
    // out of order: after z values 0 and 5, another 5 keeps the list sorted and a 3 marks it
    // dirty. This must run before the child is appended, while back() is still the old last child.
    if (!childrenDirty_ && !children_.empty() && drawsBefore(c, children_.back()))
        childrenDirty_ = true;
    owned_.push_back(std::move(child));
    children_.push_back(c);
    indexTag(c);
    // Under a running parent the child enters at once, but only after it is fully linked and
    // indexed, since its onEnter may walk or change the tree.
    if (running_) {
        c->onEnter();
        c->onEnterTransitionDidFinish();
    }
}

// The reference is to the live list, so adding or removing a child while iterating it breaks the
// iteration. The lifecycle walks below copy it for that reason.
const std::vector<Node*>& Node::children() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Usually one child is out of place: an in-place insertion sort is linear then and never
    // allocates. Keys are unique (arrival), so it is stable.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        Node* c = children_[i];
        std::size_t j = i;
        for (; j > 0 && drawsBefore(c, children_[j - 1]); --j) children_[j] = children_[j - 1];
        children_[j] = c;
    }
    childrenDirty_ = false;
}

void Node::indexTag(Node* child) {
    if (child->tag_ != kNoTag) byTag_.add(child, child->tag_);
}

void Node::unindexTag(Node* child) {
    if (child->tag_ != kNoTag) byTag_.remove(child, child->tag_, owned_);
}

Node* Node::getChildByTag(int tag) const {
    return byTag_.find(tag);
}

// The old tag must leave the parent's index before tag_ changes, because unindexTag looks the
// entry up by the current tag.
void Node::setTag(int tag) {
    if (tag == tag_) return;
    if (parent_) parent_->unindexTag(this);
    tag_ = tag;
    if (parent_) parent_->indexTag(this);
}

// The arrival number stays, so among equal z values the node is still placed by when it was added.
void Node::setZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// Unlinks the child and moves ownership out before erasing the slot, so the node survives. Ending
// its lifecycle and stopping its actions and timers is left to the caller.
std::unique_ptr<Node> Node::takeChild(Node* child) {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [child](const std::unique_ptr<Node>& p) { return p.get() == child; });
    if (it == owned_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    owned_.erase(it);
    children_.erase(std::find(children_.begin(), children_.end(), child));
    unindexTag(child);
    child->parent_ = nullptr;
    return out;
}

void Node::stopEverythingInSubtree() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& c : owned_) c->stopEverythingInSubtree();
}

// The node is unlinked first, so its onExit already sees no parent, and the local pointer keeps it
// alive meanwhile. With a director it outlives this call, which matters when a node removes
// itself; without one it is destroyed on return.
void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    std::unique_ptr<Node> up = takeChild(child);
    if (up->running_) up->onExit();
    up->stopEverythingInSubtree();
    if (Director* d = currentDirector()) d->deferDelete(std::move(up));
}

void Node::removeChildByTag(int tag) {
    removeChild(getChildByTag(tag));
}

void Node::removeAllChildren() {
    while (!owned_.empty()) removeChild(owned_.back().get());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Actions and timers are not stopped here, unlike in removeChild, so the node can be added
// elsewhere with them. The caller owns the result, and dropping it destroys the node.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    std::unique_ptr<Node> up = takeChild(child);
    if (up->running_) up->onExit();
    return up;
}

// --- geometry -----------------------------------------------------------------------------

void Node::computeTransform() const {
    Vec2 a = anchorPointInPoints();
    Vec2 origin = position_;
    // origin is where the anchor lands in the parent. When the anchor is ignored, position means
    // the bottom-left corner: position (0,0) with an anchor at (160,240) gives origin (160,240),
    // and the unscaled node starts at (0,0).
    if (ignoreAnchor_) origin += a;
    // Clockwise degrees; the x axis turns by rotationY and the y axis by rotationX, so equal
    // angles are a plain rotation and unequal ones a rotational skew.
    float cx = 1.f, sx = 0.f, cy = 1.f, sy = 0.f;
    if (rotationX_ != 0.f || rotationY_ != 0.f) {
        cx = std::cos(radians(-rotationX_));
        sx = std::sin(radians(-rotationX_));
        cy = std::cos(radians(-rotationY_));
        sy = std::sin(radians(-rotationY_));
    }
    // The first pair is where the x axis goes, the second the y axis. With both rotations at 90
    // and scale 1 the x axis becomes (0,-1), a clockwise quarter turn with y pointing up.
    Affine m{cy * scaleX_, sy * scaleX_, -sx * scaleY_, cx * scaleY_, 0.f, 0.f};
    // Multiplied on the right, so the skew acts on a point before scale and rotation do.
    if (skewX_ != 0.f || skewY_ != 0.f) {
        Affine skew{1.f, std::tan(radians(skewY_)), std::tan(radians(skewX_)), 1.f, 0.f, 0.f};
        m = m * skew;
    }
    // Pivot about the anchor: p -> m (p - a) + origin.
    m.tx = origin.x - (m.a * a.x + m.c * a.y);
    // With an anchor at (50,50), scale 2 and origin (100,100), tx and ty are 0, and the anchor
    // maps to 2 * 50 = 100 on each axis, which is the origin.
    m.ty = origin.y - (m.b * a.x + m.d * a.y);
    transform_ = m;
    transformDirty_ = false;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first and the
    // root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

// In the parent's coordinates, and for this node's own content size only; children do not widen
// it.
Rect Node::boundingBox() const {
    return transformRect(nodeToParentTransform(),
                         Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- lifecycle ----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from here on enters through addChildNode.
    // The running_ test below keeps one that was taken out and put back from entering twice, and
    // the parent_ test skips those removed during the walk. Reading a removed child relies on its
    // deletion being deferred.
    running_ = true;
    if (Director* d = currentDirector()) enteredStep_ = d->stepIndex();
    // A child's onEnter may add siblings; walk a snapshot.
    std::vector<Node*> snapshot = children();
    for (Node* c : snapshot)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children();
    for (Node* c : snapshot)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Cleared first, so a child added while the others exit does not enter.
    running_ = false;
    std::vector<Node*> snapshot = children();
    for (Node* c : snapshot)
        if (c->parent_ == this && c->running_) c->onExit();
}

// --- actions ------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    return requireDirector().actionManager().addAction(std::move(action), this);
}

void Node::stopAllActions() {
    // A node without an action slot never reaches the director, so this also works with no engine.
    if (actionSlot_) requireDirector().actionManager().removeAllActions(this);
}

void Node::stopAction(Action* action) {
    if (actionSlot_) requireDirector().actionManager().removeAction(action, this);
}

void Node::stopActionByTag(int tag) {
    if (actionSlot_) requireDirector().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionSlot_ ? requireDirector().actionManager().actionByTag(tag, this) : nullptr;
}

std::size_t Node::numberOfRunningActions() const {
    return actionSlot_ ? requireDirector().actionManager().runningActions(this) : 0;
}

// --- timers -------------------------------------------------------------------------------

void Node::schedule(const std::string& key, TimerCallback fn, float interval, int repeat,
                    float delay) {
    requireDirector().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, TimerCallback fn, float delay) {
    // Once, `delay` from now: an interval timer with no repeats.
    requireDirector().scheduler().schedule(this, key, std::move(fn), delay, 0, -1.f);
}

void Node::unschedule(const std::string& key) {
    if (timerSlot_) requireDirector().scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (timerSlot_) requireDirector().scheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return timerSlot_ && requireDirector().scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    requireDirector().scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (timerSlot_) requireDirector().scheduler().unscheduleUpdate(this);
}

// Sets the flag on this node alone; children keep their own.
void Node::pause() {
    paused_ = true;
}

void Node::resume() {
    // Returning early keeps enteredStep_ unchanged for a node that was not paused. A real resume
    // records the current step, just as onEnter does.
    if (!paused_) return;
    paused_ = false;
    if (Director* d = currentDirector()) enteredStep_ = d->stepIndex();
}

void Node::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
}

// --- drawing ------------------------------------------------------------------------------

namespace {

// o / 255 for every byte opacity, the very quotients a division gives, without its latency
// on every node of every frame.
struct OpacityTable {
    float value[256];
    constexpr OpacityTable() : value() {
        // Filled at compile time; entry 128 holds about 0.502.
        for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(i) / 255.f;
    }
};
constexpr OpacityTable kOpacity;

} // namespace

void Node::visit(RenderQueue& queue, const Affine& parentToWorld, float parentOpacity) {
    if (!visible_) return;
    const Affine world = parentToWorld * nodeToParentTransform();
    const float opacity = parentOpacity * kOpacity.value[opacity_];
    // With opacity_ 128 under a parent at 1, children get about 0.502 when opacity cascades and 1
    // when it does not.
    const float childOpacity = cascadeOpacity_ ? opacity : parentOpacity;
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // The count is taken once and both loops share i, so the child list must not change during a
    // visit.
    const std::size_t n = children_.size();
    // Children with negative z are drawn behind the node and the rest in front. Stopping at the
    // first z of 0 or more depends on the sort above.
    for (; i < n && children_[i]->z_ < 0; ++i) visitChild(i, queue, world, childOpacity);
    draw(queue, world, opacity);
    for (; i < n; ++i) visitChild(i, queue, world, childOpacity);
}

void Node::visitChild(std::size_t i, RenderQueue& queue, const Affine& world, float opacity) {
    // The next sibling's hot lines are fetched while this one is drawn: nodes are scattered
    // on the heap.
    if (i + 1 < children_.size()) {
        const char* next = reinterpret_cast<const char*>(children_[i + 1]);
        __builtin_prefetch(next);
        // A prefetch is only a hint and does not fault, so it does not matter if the node ends
        // before this address.
        __builtin_prefetch(next + 64);
    }
    children_[i]->visit(queue, world, opacity);
}

} // namespace moth
