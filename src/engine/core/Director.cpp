// The director: fixed steps in one written-down order, scene changes at safe points, the fade
// transition, touch dispatch and drawing.
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Scene.h"

namespace moth {

// Turns elapsed time into steps and carries touches, actions, timers, scene changes and deletions
// through each of them, then draws the result. advance() cuts time into steps for step(); draw()
// is separate and reads whatever state the last step left. A scene change asked for during a step
// waits in pending_ or pendingFade_ until the step's actions and timers are done. During a fade
// the old scene stays in running_ while the entered new one is held by the transition, and
// finishTransition() moves it over. Removed scenes go to the graveyard, which a step empties at
// its end.
struct Director::Transition {
    std::unique_ptr<Scene> incoming;
    float duration = 0.f;
    float elapsed = 0.f;
    Color3B color;
};

Director::Director()
    : actions_(std::make_unique<ActionManager>()), scheduler_(std::make_unique<Scheduler>()) {}

Director::~Director() {
    shutdown();
}

void Director::shutdown() {
    touchOwner_ = nullptr;
    touchActive_ = false;
    touchQueue_.clear();
    pending_.reset();
    pendingFade_.reset();
    if (transition_) {
        // Moved out of the member first, so a call-back from onExit() already finds no transition.
        // The incoming scene needs its onExit() too, as it was entered when the fade began.
        std::unique_ptr<Transition> t = std::move(transition_);
        if (t->incoming && t->incoming->isRunning()) t->incoming->onExit();
    }
    if (running_) {
        std::unique_ptr<Scene> old = std::move(running_);
        if (old->isRunning()) old->onExit();
    }
    // Scenes and nodes put off earlier, or by the exits above, go now, while the action manager
    // and scheduler still exist.
    emptyGraveyard();
}

void Director::setDesignResolution(Size design) {
    if (design.width > 0 && design.height > 0) base_ = design;
    fitDesignToFrame();
}

void Director::setDesignHeightRange(float minHeight, float maxHeight) {
    const bool valid = std::isfinite(minHeight) && std::isfinite(maxHeight) && minHeight > 0 &&
                       maxHeight > minHeight;
    minHeight_ = valid ? minHeight : 0.f;
    maxHeight_ = valid ? maxHeight : 0.f;
    fitDesignToFrame();
}

void Director::setFrameSize(Size pixels) {
    frame_ = pixels;
    fitDesignToFrame();
}

void Director::fitDesignToFrame() {
    design_ = base_;
    if (maxHeight_ <= 0.f || !(frame_.width > 0) || !(frame_.height > 0)) return;
    // Not rounded: a frame of any shape inside the range is filled to its last pixel row.
    const float h = base_.width * (frame_.height / frame_.width);
    design_.height = std::clamp(h, minHeight_, maxHeight_);
}

Size Director::shownSize() const {
    // Every scene and layer takes the design size it was built for as its content size.
    const Scene* shown = running_ ? running_.get() : nullptr;
    if (shown && shown->contentSize().width > 0 && shown->contentSize().height > 0)
        return shown->contentSize();
    return design_;
}

Vec2 Director::frameToDesign(Vec2 px) const {
    return viewFit().toDesignClamped(px);
}

// --- scenes -------------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // replaceScene() comes back here only when there is neither a scene nor a fade, so the two
    // cannot call each other in a circle.
    if (running_ || transition_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!running_ && !transition_) {
        runWithScene(std::move(scene));
        return;
    }
    if (inStep_) {
        // The last request of a step wins.
        pending_ = std::move(scene);
        pendingFade_.reset();
        return;
    }
    switchTo(std::move(scene));
}

void Director::replaceSceneWithFade(std::unique_ptr<Scene> scene, float d, Color3B color) {
    if (!scene) return;
    if (d <= 0.f || (!running_ && !transition_)) {
        replaceScene(std::move(scene));
        return;
    }
    if (inStep_ || (arrivals_ && picturesArriving(*scene))) {
        pendingFade_ = std::move(scene);
        pendingFadeDuration_ = d;
        pendingFadeColor_ = color;
        pending_.reset();
        return;
    }
    startTransition(std::move(scene), d, color);
}

bool Director::picturesArriving(const Scene& scene) const {
    return anyPicture(scene, arrivals_);
}

bool Director::anyPicture(const Scene& scene,
                          const std::function<bool(const std::string&)>& still) {
    std::vector<TextureRef> pictures;
    std::vector<const Node*> open{&scene};
    while (!open.empty()) {
        const Node* n = open.back();
        open.pop_back();
        n->addTextures(pictures);
        for (const Node* c : n->children()) open.push_back(c);
    }
    for (const TextureRef& t : pictures)
        if (t.path && !t.path->empty() && still(*t.path)) return true;
    return false;
}

Scene* Director::runningScene() const {
    // During a fade, the scene on screen: the old one while it darkens, then the new one.
    if (transition_ && transition_->elapsed * 2.f >= transition_->duration)
        return transition_->incoming.get();
    return running_.get();
}

bool Director::isInTransition() const {
    return transition_ != nullptr;
}

void Director::switchTo(std::unique_ptr<Scene> scene) {
    // Ending a running fade first makes its incoming scene the running one, so that scene gets its
    // onExit() below like any other.
    if (transition_) finishTransition();
    if (running_) {
        running_->onExit();
        // Deletion waits because the request may come from a call-back of a node in this very
        // scene.
        deferDelete(std::move(running_));
    }
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::startTransition(std::unique_ptr<Scene> scene, float d, Color3B color) {
    if (transition_) finishTransition();
    transition_ = std::make_unique<Transition>();
    transition_->duration = d;
    transition_->color = color;
    transition_->incoming = std::move(scene);
    // The new scene is entered at the start of the fade, with the old one still running;
    // onEnterTransitionDidFinish() follows in finishTransition().
    transition_->incoming->onEnter();
}

void Director::finishTransition() {
    // Emptied before the call-backs, so isInTransition() is already false in them. onEnter() is
    // not repeated for the incoming scene.
    std::unique_ptr<Transition> t = std::move(transition_);
    if (running_) {
        running_->onExit();
        deferDelete(std::move(running_));
    }
    running_ = std::move(t->incoming);
    running_->onEnterTransitionDidFinish();
}

void Director::applySceneChange(float dt) {
    if (transition_ && !paused_) {
        // Covered at the middle: held just before it (the old scene under the colour, touches
        // ignored) while the new scene's pictures still go up, so that it shows whole and no
        // frame uploads them all at once.
        const float half = transition_->duration / 2.f;
        const bool atMiddle = transition_->elapsed < half && transition_->elapsed + dt >= half;
        if (atMiddle && comingUp_ && anyPicture(*transition_->incoming, comingUp_))
            transition_->elapsed = std::nextafter(half, 0.f);
        else
            transition_->elapsed += dt;
        // The same slack as actions: 60 float frames of 1/60 make one second.
        if (transition_->elapsed + 1e-5f >= transition_->duration) finishTransition();
    }
    if (pending_) switchTo(std::move(pending_));
    waitingForArrivals_ = false;
    if (pendingFade_) {
        // Not faded into before its pictures are here: the old scene plays on meanwhile.
        if (arrivals_ && picturesArriving(*pendingFade_))
            waitingForArrivals_ = true;
        else
            startTransition(std::move(pendingFade_), pendingFadeDuration_, pendingFadeColor_);
    }
}

// --- time ---------------------------------------------------------------------------------

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}
void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
}

void Director::step(float dt) {
    // A call-back that calls step() again is turned away here, since the queues and lists are in
    // use.
    if (!animating_ || inStep_) return;
    // Written as a negated test so that NaN fails it as well; the step still runs, with no time
    // passing.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f; // time never runs backwards
    inStep_ = true;
    // Raised before touches are dispatched: an action started by a touch in step 7 is born 7 and
    // waits for step 8.
    ++stepIndex_;
    actions_->setStepIndex(stepIndex_);
    scheduler_->setStepIndex(stepIndex_);
    ++frames_;
    totalTime_ += dt;

    // 1. input
    dispatchTouches();
    // 2. actions, 3. timers (frozen while the director is paused)
    if (!paused_) {
        // Stands still while paused, unlike frames_ and totalTime_ above.
        runningTime_ += dt;
        actions_->update(dt, stepIndex_);
        scheduler_->update(dt, stepIndex_);
    }
    // 4. scene change and transition progress
    applySceneChange(dt);
    // 5. deferred deletions: last, so everything above may still touch what it removed
    emptyGraveyard();
    inStep_ = false;
}

void Director::advance(double seconds) {
    // Zero, negative and NaN times add nothing.
    if (!(seconds > 0.0)) return;
    // Without a positive interval the whole time becomes one step.
    if (!(interval_ > 0.0)) {
        if (stepObserver_) stepObserver_(seconds);
        step(static_cast<float>(seconds));
        return;
    }
    // What is left over waits for the next call: with steps of 1/60, advancing by 0.04 runs two
    // and carries about 0.0067.
    carry_ += seconds;
    // The slack keeps advance(1.0) at exactly 60 steps of 1/60 despite rounding.
    while (carry_ + 1e-9 >= interval_) {
        // A step taken thanks to the slack would leave a tiny negative carry; it is raised to 0.
        // The time is used up even when step() returns because animation is stopped, so no burst
        // of steps follows a restart.
        carry_ = std::max(0.0, carry_ - interval_);
        if (stepObserver_) stepObserver_(interval_);
        step(static_cast<float>(interval_));
    }
}

void Director::deferDelete(std::unique_ptr<Node> node) {
    if (node) graveyard_.push_back(std::move(node));
}

void Director::emptyGraveyard() {
    // Destructors may defer more deletions; keep going until none is left.
    while (!graveyard_.empty()) {
        // Destructors add to the now empty graveyard_ and not to the container being cleared.
        std::swap(graveyard_, dying_);
        dying_.clear();
    }
}

// --- input --------------------------------------------------------------------------------

void Director::queueTouch(TouchPhase phase, Vec2 point, int id) {
    touchQueue_.push_back({phase, point, id});
}

void Director::nodeDestroyed(Node* node) {
    // Without this a later move or end would be delivered to a node that is gone.
    if (touchOwner_ == node) touchOwner_ = nullptr;
    // Entries become null instead of being erased, so the index of the loop in dispatchTouch()
    // still fits.
    if (collectingTargets_)
        std::replace(touchTargets_.begin(), touchTargets_.end(), node, static_cast<Node*>(nullptr));
}

namespace {

bool deliverBegan(Node* n, const Touch& t) {
    // A call-back set on the node takes the place of its method; the result says whether the node
    // claims the touch.
    return n->touchBegan ? n->touchBegan(t) : n->onTouchBegan(t);
}

void deliverMoved(Node* n, const Touch& t) {
    if (n->touchMoved)
        n->touchMoved(t);
    else
        n->onTouchMoved(t);
}

void deliverEnded(Node* n, const Touch& t) {
    if (n->touchEnded)
        n->touchEnded(t);
    else
        n->onTouchEnded(t);
}

void deliverCancelled(Node* n, const Touch& t) {
    if (n->touchCancelled)
        n->touchCancelled(t);
    else if (n->touchEnded)
        n->touchEnded(t);
    else
        n->onTouchCancelled(t);
}

} // namespace

void Director::dispatchTouches() {
    while (!touchQueue_.empty()) {
        QueuedTouch q = touchQueue_.front();
        touchQueue_.pop_front();
        // A new scene that asks for them takes touches from the first frame it shows; before
        // that (the old one fading out, or waiting for the new one's pictures) and for other
        // scenes until the fade ends, they are ignored.
        const bool newShows = transition_ && transition_->elapsed * 2.f >= transition_->duration &&
                              transition_->incoming->touchesWhileFadingIn();
        // A touch the old scene took stays the old scene's: it is called off, not handed on.
        bool oldTouch = false;
        if (newShows && touchActive_ && touchOwner_) {
            const Node* root = touchOwner_;
            while (root->parent()) root = root->parent();
            oldTouch = root != transition_->incoming.get();
        }
        const bool ignored = (transition_ && !newShows) || waitingForArrivals_;
        // A touch already claimed is called off.
        if ((ignored || oldTouch) && touchActive_) {
            Node* owner = touchOwner_;
            touchOwner_ = nullptr;
            touchActive_ = false;
            if (owner && owner->isRunning()) deliverCancelled(owner, touch_);
        }
        if (ignored) continue;
        dispatchTouch(q.phase, q.point, q.id);
    }
}

namespace {

// Every visible node in draw order (negative z before the parent, as drawn).
void collectShown(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    const std::vector<Node*>& kids = node->children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collectShown(kids[i], out);
    out.push_back(node);
    for (; i < kids.size(); ++i) collectShown(kids[i], out);
}

} // namespace

bool Director::dispatchAction(InputAction action) {
    Scene* scene = runningScene();
    if (!scene || transition_) return false;
    std::vector<Node*> shown;
    collectShown(scene, shown);
    for (std::size_t i = shown.size(); i-- > 0;) {
        Node* n = shown[i];
        if (!n->isRunning()) continue;
        if (n->actionAnswered ? n->actionAnswered(action) : n->onAction(action)) return true;
    }
    return false;
}

std::vector<Node*> Director::touchTargetsFrontToBack() {
    std::vector<Node*> out;
    Scene* scene = runningScene();
    if (!scene || transition_) return out;
    std::vector<Node*> shown;
    collectShown(scene, shown);
    for (std::size_t i = shown.size(); i-- > 0;) {
        Node* n = shown[i];
        if (n->isRunning() && n->isTouchEnabled() && n->isVisibleInTree()) out.push_back(n);
    }
    return out;
}

Node* Director::touchReceiverAt(const std::vector<Node*>& frontToBack, Vec2 point) {
    // A handler given as a function cannot be asked beforehand; it is passed over.
    for (Node* n : frontToBack)
        if (!n->touchBegan && n->claimsTouchAt(point)) return n;
    return nullptr;
}

Node* Director::touchReceiverAt(Vec2 point) {
    return touchReceiverAt(touchTargetsFrontToBack(), point);
}

void Director::collectTouchTargets(Node* node) {
    if (!node->isVisible()) return;
    const std::vector<Node*>& kids = node->children();
    std::size_t i = 0;
    // Gives the drawing order: children at -1, 0 and 2 yield -1, the node itself, 0, 2. The split
    // relies on the children being sorted by zOrder. A hidden node leaves out its whole subtree.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collectTouchTargets(kids[i]);
    if (node->isTouchEnabled()) touchTargets_.push_back(node);
    for (; i < kids.size(); ++i) collectTouchTargets(kids[i]);
}

void Director::dispatchTouch(TouchPhase phase, Vec2 point, int id) {
    if (phase == TouchPhase::Began) {
        if (touchActive_) {
            if (id != touch_.id) return; // single touch: a second finger is ignored
            // A new press with the same id means the old end was lost: call the old one off.
            Node* owner = touchOwner_;
            touchOwner_ = nullptr;
            touchActive_ = false;
            if (owner && owner->isRunning()) deliverCancelled(owner, touch_);
        }
        Scene* scene = runningScene();
        if (!scene) return;
        touch_ = Touch{id, point, point, point};
        touchActive_ = true;
        touchTargets_.clear();
        // The targets are listed before any handler runs, so handlers may change the tree without
        // upsetting the walk.
        collectTouchTargets(scene);
        collectingTargets_ = true;
        // Front to back: the reverse of the drawing order.
        for (std::size_t i = touchTargets_.size(); i-- > 0;) {
            Node* n = touchTargets_[i];
            // Checked again for each node, since a handler in front may have hidden, disabled or
            // removed it.
            if (!n || !n->isRunning() || !n->isTouchEnabled() || !n->isVisibleInTree()) continue;
            if (deliverBegan(n, touch_)) {
                touchOwner_ = n;
                break;
            }
        }
        collectingTargets_ = false;
        touchTargets_.clear();
        // When no node claims the press, its moves and its end are dropped by the check below.
        if (!touchOwner_) touchActive_ = false;
        return;
    }

    if (!touchActive_ || id != touch_.id) return;
    touch_.previousLocation = touch_.location;
    touch_.location = point;

    if (phase == TouchPhase::Moved) {
        // The touch stays active without a running owner; its moves are ignored until it ends.
        if (!touchOwner_ || !touchOwner_->isRunning()) return;
        // The nearest touch-enabled ancestor that wants the drag takes it over.
        for (Node* a = touchOwner_->parent(); a; a = a->parent()) {
            if (!a->isTouchEnabled() || !a->isRunning()) continue;
            if (a->interceptsTouchMove(touch_)) {
                Node* old = touchOwner_;
                // Ownership changes before the old node is told: if its handler destroys the new
                // owner, nodeDestroyed() clears touchOwner_ and the check after the loop catches
                // it.
                touchOwner_ = a;
                deliverCancelled(old, touch_);
                break;
            }
        }
        if (touchOwner_ && touchOwner_->isRunning()) deliverMoved(touchOwner_, touch_);
        return;
    }

    Node* owner = touchOwner_;
    // Cleared before delivery, so nothing here looks at the owner again, even if the handler
    // destroys it.
    touchOwner_ = nullptr;
    touchActive_ = false;
    if (!owner || !owner->isRunning()) return;
    if (phase == TouchPhase::Ended)
        deliverEnded(owner, touch_);
    else
        deliverCancelled(owner, touch_);
}

// --- drawing ------------------------------------------------------------------------------

void Director::tellSceneTextures(Renderer& renderer) {
    const Scene* incoming = transition_ ? transition_->incoming.get() : nullptr;
    // Nodes come and go within a scene (a result board, a burst of particles): a second's
    // draws apart is soon enough for those.
    constexpr std::uint64_t kEvery = 60;
    // The scene pointers are compared, not followed. With the same scenes, a list told at draw 100
    // is told again at draw 160.
    if (running_.get() == toldRunning_ && incoming == toldIncoming_ && draws_ < toldAt_ + kEvery)
        return;
    toldRunning_ = running_.get();
    toldIncoming_ = incoming;
    toldAt_ = draws_;
    sceneTextures_.clear();
    std::vector<const Node*> open;
    if (running_) open.push_back(running_.get());
    if (incoming) open.push_back(incoming);
    // Visibility is not tested, so hidden nodes are asked for their textures too. The order of the
    // walk does not matter, as the list is sorted below.
    while (!open.empty()) {
        const Node* n = open.back();
        open.pop_back();
        n->addTextures(sceneTextures_);
        for (const Node* c : n->children()) open.push_back(c);
    }
    std::sort(sceneTextures_.begin(), sceneTextures_.end(),
              [](const TextureRef& a, const TextureRef& b) {
                  // Paths are compared by address, not by text; sorting brings equal pointers
                  // together, which std::unique needs. std::less also orders pointers to unrelated
                  // objects.
                  return std::less<const std::string*>()(a.path, b.path);
              });
    sceneTextures_.erase(
        std::unique(sceneTextures_.begin(), sceneTextures_.end(),
                    [](const TextureRef& a, const TextureRef& b) { return a.path == b.path; }),
        sceneTextures_.end());
    renderer.sceneTextures(sceneTextures_);
}

void Director::draw(Renderer& renderer) {
    if (!animating_) return;
    ++draws_;
    tellSceneTextures(renderer);
    renderer.beginFrame({0, 0, 0, 255});
    queue_.begin(&renderer);
    const Affine root = Affine::identity();
    if (transition_) {
        float half = transition_->duration / 2.f;
        float e = transition_->elapsed;
        Scene* shown = nullptr;
        float alpha = 1.f;
        // The colour thickens over the old scene, then thins over the new one: with a duration of
        // 1, elapsed 0.25 gives alpha 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
        if (e < half) {
            shown = running_.get();
            alpha = half > 0.f ? e / half : 1.f;
        } else {
            shown = transition_->incoming.get();
            alpha = half > 0.f ? 1.f - (e - half) / half : 0.f;
        }
        alpha = std::clamp(alpha, 0.f, 1.f);
        if (shown) shown->visit(queue_, root, 1.f);
        Color3B c = transition_->color;
        // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; the clamp above keeps the
        // value within a byte.
        Color4B vc{c.r, c.g, c.b, static_cast<std::uint8_t>(alpha * 255.f + 0.5f)};
        float w = design_.width, h = design_.height;
        const Vertex quad[4] = {
            {0, 0, 0, 1, vc}, {w, 0, 1, 1, vc}, {0, h, 0, 0, vc}, {w, h, 1, 0, vc}};
        queue_.addQuad(TextureRef{}, BlendMode::Normal, quad);
    } else if (running_) {
        running_->visit(queue_, root, 1.f);
    }
    // Queued after the scene and the fade, so the fade colour does not cover it.
    if (overlay_) overlay_(queue_);
    queue_.flush();
    renderer.endFrame();
}

} // namespace moth
