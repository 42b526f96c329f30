// Nodes: drawing order, tag lookup, transforms, lifecycle and safe removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace moth::testing {
namespace {

class NodeTest : public CoreTest {};

std::vector<int> tagsOf(const Node& n) {
    std::vector<int> out;
    for (const Node* c : n.children()) out.push_back(c->tag());
    return out;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node root;
    root.addChild(std::make_unique<Node>(), 0, 1);
    root.addChild(std::make_unique<Node>(), -1, 2);
    Node* three = root.addChild(std::make_unique<Node>(), 0, 3);
    root.addChild(std::make_unique<Node>(), 5, 4);
    root.addChild(std::make_unique<Node>(), 0, 5);
    EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 1, 3, 5, 4}));
    three->setZOrder(-2);
    EXPECT_EQ(tagsOf(root), (std::vector<int>{3, 2, 1, 5, 4}));
    three->setZOrder(0); // back among equals by its arrival, not at the end
    EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 1, 3, 5, 4}));
}

TEST_F(NodeTest, TagLookupReturnsTheEarliestAddedChildStillCarryingTheTag) {
    Scene* scene = runScene();
    Node* a = scene->addChild(std::make_unique<Node>(), 3, 4201); // drawn above b, added first
    Node* b = scene->addChild(std::make_unique<Node>(), 0, 4201);
    EXPECT_EQ(scene->getChildByTag(4201), a);
    // A falling block takes its destination's tag while the dug block is still there.
    Node* c = scene->addChild(std::make_unique<Node>(), 0, 4301);
    c->setTag(4201);
    EXPECT_EQ(scene->getChildByTag(4201), a);
    a->removeFromParent();
    EXPECT_EQ(scene->getChildByTag(4201), b);
    b->setTag(9);
    EXPECT_EQ(scene->getChildByTag(4201), c);
    EXPECT_EQ(scene->getChildByTag(4301), nullptr);
    // An older child re-tagged wins over a newer one: order of arrival, not of tagging.
    Node* d = scene->addChild(std::make_unique<Node>(), 0, 77);
    b->setTag(77);
    EXPECT_EQ(scene->getChildByTag(77), b);
    EXPECT_EQ(scene->getChildByTag<Node>(77), b);
    scene->removeChildByTag(77);
    EXPECT_EQ(scene->getChildByTag(77), d);
    EXPECT_EQ(scene->getChildByTag(Node::kNoTag), nullptr);
}

TEST_F(NodeTest, WorldConversionFollowsPositionAnchorScaleAndRotation) {
    Scene* scene = runScene();
    auto layer = std::make_unique<Layer>();
    layer->setPosition(10, 20); // layers: the position is the bottom-left corner
    Layer* l = scene->addChild(std::move(layer));
    auto s = std::make_unique<Sprite>();
    s->setContentSize({40, 20});
    s->setPosition(100, 100);
    Sprite* sp = l->addChild(std::move(s));
    EXPECT_EQ(sp->convertToWorldSpace({0, 0}), Vec2(90, 110));
    sp->setScale(2.f);
    EXPECT_EQ(sp->convertToWorldSpace({40, 20}), Vec2(150, 140));
    sp->setScale(1.f);
    sp->setRotation(90.f); // clockwise: the node's +x points down the screen
    Vec2 p = sp->convertToWorldSpace({40, 10});
    EXPECT_NEAR(p.x, 110.f, 1e-4f);
    EXPECT_NEAR(p.y, 100.f, 1e-4f);
    Vec2 back = sp->convertToNodeSpace(p);
    EXPECT_NEAR(back.x, 40.f, 1e-4f);
    EXPECT_NEAR(back.y, 10.f, 1e-4f);
    Rect bb = sp->boundingBox();
    EXPECT_NEAR(bb.size.width, 20.f, 1e-4f);
    EXPECT_NEAR(bb.size.height, 40.f, 1e-4f);
    sp->setRotation(0.f);
    sp->setSkewX(45.f); // x shifts by y
    Vec2 q = sp->convertToWorldSpace({20, 20});
    EXPECT_NEAR(q.x, 120.f, 1e-4f);
}

TEST_F(NodeTest, LifecycleReachesEveryChildInOrder) {
    struct Logged : Node {
        std::vector<std::string>* log;
        std::string name;
        Logged(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        void onEnter() override {
            log->push_back(name + " enter");
            Node::onEnter();
        }
        void onEnterTransitionDidFinish() override {
            log->push_back(name + " finish");
            Node::onEnterTransitionDidFinish();
        }
        void onExit() override {
            log->push_back(name + " exit");
            Node::onExit();
        }
    };
    auto scene = std::make_unique<Scene>();
    auto* parent = scene->addChild(std::make_unique<Logged>(&log, "p"));
    parent->addChild(std::make_unique<Logged>(&log, "c"));
    EXPECT_TRUE(log.empty());
    director().runWithScene(std::move(scene));
    EXPECT_EQ(log, (std::vector<std::string>{"p enter", "c enter", "p finish", "c finish"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->addChild(std::make_unique<Logged>(&log, "late"));
    EXPECT_EQ(log, (std::vector<std::string>{"late enter", "late finish"}));
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p exit", "c exit", "late exit"}));
}

TEST_F(NodeTest, RemovalInsideOwnCallbacksIsDeferredAndStopsItsWork) {
    struct Probe : Node {
        int* destroyed;
        explicit Probe(int* d) : destroyed(d) {}
        ~Probe() override { ++*destroyed; }
    };
    Scene* scene = runScene();
    int destroyed = 0, laterStep = 0, childTimer = 0;
    Probe* p = scene->addChild(std::make_unique<Probe>(&destroyed));
    Probe* kid = p->addChild(std::make_unique<Probe>(&destroyed));
    kid->schedule(
        "k", [&](float) { ++childTimer; }, 0.f);
    p->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&](Node* n) {
                                      n->removeFromParent();
                                      n->setPosition(
                                          5, 5); // still a valid node for the rest of the step
                                  }),
                                  RemoveSelf::create(), CallFunc::create([&] { ++laterStep; })));
    steps(2);
    EXPECT_GT(childTimer, 0);
    int before = childTimer;
    steps(2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(laterStep, 0);
    EXPECT_EQ(childTimer, before); // actions run before timers: removed, it never fired again
    EXPECT_EQ(scene->childCount(), 0u);

    // Removed from outside a step: gone at the end of the next one.
    Probe* q = scene->addChild(std::make_unique<Probe>(&destroyed));
    q->removeFromParent();
    EXPECT_EQ(destroyed, 2);
    steps(1);
    EXPECT_EQ(destroyed, 3);
}

TEST_F(NodeTest, VisibilityInTreeAndDetachKeepsWork) {
    Scene* scene = runScene();
    Node* a = scene->addChild(std::make_unique<Node>());
    Node* b = a->addChild(std::make_unique<Node>());
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    EXPECT_FALSE(b->isVisibleInTree());
    // A detached node keeps its actions and continues them once back in the tree.
    b->runAction(MoveBy::create(0.5f, {30, 0}));
    steps(15);
    std::unique_ptr<Node> held = a->detachChild(b);
    EXPECT_FALSE(held->isRunning());
    steps(15);
    EXPECT_FLOAT_EQ(b->positionX(), 15.f);
    scene->addChild(std::move(held));
    steps(15);
    EXPECT_EQ(b->positionX(), 30.f);
}

} // namespace
} // namespace moth::testing

namespace moth::testing {
namespace {

// Call-backs that tear the tree apart in every order must never touch freed memory (this
// test earns its keep under the address sanitizer) nor run removed nodes' work again.
TEST_F(NodeTest, CallbacksTearingTheTreeDownAreSafe) {
    Scene* scene = runScene();
    std::vector<Node*> nodes;
    for (int i = 0; i < 20; ++i) nodes.push_back(scene->addChild(std::make_unique<Node>(), 0, i));
    int ranAfterRemoval = 0;
    std::vector<bool> removed(nodes.size(), false);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node* n = nodes[i];
        n->addChild(std::make_unique<Node>())
            ->runAction(RepeatForever::create(MoveBy::create(0.05f, {1, 0})));
        // Each node removes its neighbour from a timer and itself from an action.
        n->schedule(
            "kill",
            [&, i](float) {
                if (removed[i]) ++ranAfterRemoval;
                std::size_t j = (i + 1) % nodes.size();
                if (!removed[j]) {
                    removed[j] = true;
                    nodes[j]->removeFromParent();
                }
            },
            0.01f * static_cast<float>(i % 3 + 1));
        n->runAction(Repeat::create(
            Sequence::create(DelayTime::create(0.02f * static_cast<float>(i % 4 + 1)),
                             CallFunc::create([&, i] {
                                 if (removed[i]) ++ranAfterRemoval;
                                 removed[i] = true;
                                 nodes[i]->removeFromParent();
                                 nodes[i]->stopAllActions();
                             }),
                             CallFunc::create([&] { ++ranAfterRemoval; })),
            3));
    }
    steps(30, 0.013f);
    EXPECT_EQ(ranAfterRemoval, 0);
    EXPECT_EQ(scene->childCount(), 0u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(scene->getChildByTag(i), nullptr);
}

} // namespace
} // namespace moth::testing

namespace moth::testing {
namespace {

// The O(1) tag index and the lazy drawing order against a plain scan, over a long seeded run
// of adds, removals, re-tags and re-orders. `tags` is the pool the run draws from: a few
// shared tags, or a board's worth of cells (the index grows, and removals shift long probe
// runs back, wrapping round its end).
void checkTagsAndOrderAgainstAScan(const std::function<void()>& step, Scene* scene,
                                   const std::vector<int>& tags, int ops, int addWeight,
                                   int laterAddWeight) {
    std::mt19937 rng(7);
    std::vector<Node*> byArrival; // the scan's view: children in order of arrival
    auto pick = [&]() { return byArrival[rng() % byArrival.size()]; };
    auto anyTag = [&]() { return tags[rng() % tags.size()]; };
    for (int op = 0; op < ops; ++op) {
        const int weight = op < ops / 2 ? addWeight : laterAddWeight;
        int what = static_cast<int>(rng() % (6 + weight));
        if (what >= 6 || byArrival.empty()) {
            int tag = anyTag();
            byArrival.push_back(
                scene->addChild(std::make_unique<Node>(), static_cast<int>(rng() % 3) - 1, tag));
        } else if (what < 2) {
            Node* n = pick();
            std::erase(byArrival, n);
            n->removeFromParent();
        } else if (what < 4) {
            pick()->setTag(anyTag());
        } else {
            pick()->setZOrder(static_cast<int>(rng() % 3) - 1);
        }
        for (int tag : tags) {
            Node* expected = nullptr;
            for (Node* n : byArrival)
                if (n->tag() == tag) {
                    expected = n;
                    break;
                }
            ASSERT_EQ(scene->getChildByTag(tag), expected) << "op " << op << " tag " << tag;
        }
        std::vector<Node*> order = byArrival;
        std::stable_sort(order.begin(), order.end(),
                         [](Node* a, Node* b) { return a->zOrder() < b->zOrder(); });
        ASSERT_EQ(scene->children(), order) << "op " << op;
        if (op % 50 == 0) step(); // let removed nodes go
    }
}

TEST_F(NodeTest, TagIndexAndOrderAgreeWithAScanOfTheChildren) {
    std::vector<int> few;
    for (int tag = 0; tag < 12; ++tag) few.push_back(tag);
    checkTagsAndOrderAgainstAScan([this] { steps(1); }, runScene(), few, 3000, 4, 4);
}

TEST_F(NodeTest, TagIndexOfABoardAgreesWithAScanAsItGrowsAndShrinks) {
    std::vector<int> cells{-7, 0, 1 << 30};
    for (int row = 0; row < 55; row += 3)
        for (int column = 0; column < 8; ++column) cells.push_back(row * 100 + column);
    // Adds outweigh removals in the first half, removals the adds in the second.
    checkTagsAndOrderAgainstAScan([this] { steps(1); }, runScene(), cells, 1200, 10, 1);
}

} // namespace
} // namespace moth::testing
