// The hub's rules: typed delivery in subscription order, the receiver count,
// and subscriptions that end with their owner, even mid-dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "events/EventHub.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace {

struct Ping {
  int value;
};
// Carries no data: the type alone decides who receives it.
struct Pong {};

TEST(EventHubTest, DeliversByTypeInOrderAndCountsReceivers) {
  events::EventHub hub;
  std::vector<std::string> heard;
  // Declared after the hub and the list, so it is destroyed first and its handlers never outlive
  // what they refer to.
  events::Subscriptions subs(hub);
  subs.on<Ping>([&](const Ping& p) { heard.push_back("a" + std::to_string(p.value)); });
  subs.on<Pong>([&](const Pong&) { heard.push_back("pong"); });
  subs.on<Ping>([&](const Ping& p) { heard.push_back("b" + std::to_string(p.value)); });

  // The result is the number of receivers called: the two for Ping, not the one for Pong that was
  // subscribed between them.
  EXPECT_EQ(hub.publish(Ping{7}), 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a7", "b7"}));
  EXPECT_EQ(hub.publish(Pong{}), 1);
  EXPECT_EQ(hub.count<Ping>(), 2);
}

TEST(EventHubTest, NothingSubscribedCountsZero) {
  events::EventHub hub;
  EXPECT_EQ(hub.publish(Ping{1}), 0);
  {
    events::Subscriptions subs(hub);
    subs.on<Ping>([](const Ping&) {});
    EXPECT_EQ(hub.publish(Ping{1}), 1);
  }
  // The owner is gone: so is its subscription.
  EXPECT_EQ(hub.publish(Ping{1}), 0);
  EXPECT_EQ(hub.count<Ping>(), 0);
}

TEST(EventHubTest, ClearDropsOnlyItsOwnSubscriptions) {
  events::EventHub hub;
  int first = 0, second = 0;
  events::Subscriptions a(hub), b(hub);
  a.on<Ping>([&](const Ping&) { ++first; });
  b.on<Ping>([&](const Ping&) { ++second; });
  a.clear();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(hub.publish(Ping{0}), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Cleared twice, or a stale token: nothing else goes.
  a.clear();
  hub.unsubscribe(0);
  hub.unsubscribe(12345);
  EXPECT_EQ(hub.publish(Ping{0}), 1);
}

TEST(EventHubTest, ReceiverDroppedDuringDispatchIsNotCalled) {
  events::EventHub hub;
  // Created before the handler that captures it, but subscribed after it, so that its turn in the
  // dispatch comes second.
  auto later = std::make_unique<events::Subscriptions>(hub);
  int laterCalls = 0;
  events::Subscriptions first(hub);
  first.on<Ping>([&](const Ping&) { later.reset(); });
  later->on<Ping>([&](const Ping&) { ++laterCalls; });

  // The dropped receiver is left out of the result as well as not being called.
  EXPECT_EQ(hub.publish(Ping{0}), 1);
  EXPECT_EQ(laterCalls, 0);
  EXPECT_EQ(hub.count<Ping>(), 1);
}

TEST(EventHubTest, ReceiverMayDropItself) {
  events::EventHub hub;
  auto self = std::make_unique<events::Subscriptions>(hub);
  int calls = 0;
  self->on<Ping>([&](const Ping&) {
    ++calls;
    // This ends the subscription whose handler is running, so it is the last thing the handler
    // does.
    self.reset();
  });
  EXPECT_EQ(hub.publish(Ping{0}), 1);
  EXPECT_EQ(hub.publish(Ping{0}), 0);
  EXPECT_EQ(calls, 1);
}

TEST(EventHubTest, SubscribingDuringDispatchHearsTheNextEvent) {
  events::EventHub hub;
  events::Subscriptions subs(hub);
  std::vector<int> late;
  // Subscriptions made during a dispatch wait for the next one. The first publish calls 1 receiver
  // and adds 16. The second calls 1 + 16 = 17 and adds 16 more, which hear nothing yet, so late
  // holds 16 values, all of them 2.
  subs.on<Ping>([&](const Ping&) {
    // Enough to make the list grow under the walk.
    for (int i = 0; i < 16; ++i) subs.on<Ping>([&late](const Ping& p) { late.push_back(p.value); });
  });
  EXPECT_EQ(hub.publish(Ping{1}), 1);
  EXPECT_TRUE(late.empty());
  EXPECT_EQ(hub.publish(Ping{2}), 17);
  EXPECT_EQ(late.size(), 16u);
  EXPECT_EQ(late.front(), 2);
}

TEST(EventHubTest, NestedPublishKeepsTheOuterWalk) {
  events::EventHub hub;
  events::Subscriptions subs(hub);
  auto dropped = std::make_unique<events::Subscriptions>(hub);
  std::vector<std::string> heard;
  // The subscription for Pong is dropped before Pong is published from inside the handler, so that
  // inner publish reaches 1 receiver. The outer walk then goes on to "ping2".
  subs.on<Ping>([&](const Ping&) {
    heard.push_back("ping1");
    dropped.reset();
    EXPECT_EQ(hub.publish(Pong{}), 1);
  });
  dropped->on<Pong>([&](const Pong&) { heard.push_back("dropped pong"); });
  subs.on<Pong>([&](const Pong&) { heard.push_back("pong"); });
  subs.on<Ping>([&](const Ping&) { heard.push_back("ping2"); });

  // The inner publish has its own count: 2 is for the Ping receivers alone.
  EXPECT_EQ(hub.publish(Ping{0}), 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"ping1", "pong", "ping2"}));
}

// A node that listens while it is on the screen, as the screens do.
class Listener : public eng::Node {
 public:
  static Listener* create(events::EventHub& hub, std::vector<std::string>& heard, std::string name) {
    auto* node = eng::createAutoreleased<Listener>();
    node->m_pHeard = &heard;
    node->m_strName = std::move(name);
    node->m_pSubs = std::make_unique<events::Subscriptions>(hub);
    // The handler holds a plain pointer and does not retain the node. That works because the node
    // owns the subscription, which ends with it. Listening begins here, at creation, not when the
    // node enters a scene.
    node->m_pSubs->on<Ping>([node](const Ping&) {
      node->m_pHeard->push_back(node->m_strName);
      // May remove this node, so nothing after it touches the node.
      if (node->m_fnOnPing) node->m_fnOnPing();
    });
    return node;
  }
  // Ends the listening at removal, before the node is freed. Since only create() subscribes, a
  // node added again later would stay silent.
  void onExit() override {
    eng::Node::onExit();
    m_pSubs->clear();
  }
  std::function<void()> m_fnOnPing;

 private:
  // Borrowed: the list must outlive the node.
  std::vector<std::string>* m_pHeard = nullptr;
  std::string m_strName;
  std::unique_ptr<events::Subscriptions> m_pSubs;
};

class EventHubNodeTest : public ::testing::Test {
 protected:
  eng::test::HeadlessEngine m_Engine;
  events::EventHub m_Hub;
  std::vector<std::string> m_Heard;
};

TEST_F(EventHubNodeTest, NodeRemovedByAnEarlierReceiverIsNotCalled) {
  eng::Scene* scene = m_Engine.runScene();
  Listener* a = Listener::create(m_Hub, m_Heard, "a");
  Listener* b = Listener::create(m_Hub, m_Heard, "b");
  scene->addChild(a);
  scene->addChild(b);
  // "a" was created first and so hears first. Removing "b" runs its onExit(), which clears its
  // subscription before its turn comes.
  a->m_fnOnPing = [scene, b] { scene->removeChild(b); };

  EXPECT_EQ(m_Hub.publish(Ping{0}), 1);
  EXPECT_EQ(m_Heard, std::vector<std::string>{"a"});
  // The callback holds a plain pointer to "b", which the next step frees, so it must not run
  // again.
  a->m_fnOnPing = nullptr;
  // b is freed with the frame's pool; the hub holds nothing of it.
  m_Engine.step();
  EXPECT_EQ(m_Hub.publish(Ping{0}), 1);
  EXPECT_EQ(m_Heard, (std::vector<std::string>{"a", "a"}));
}

TEST_F(EventHubNodeTest, NodeThatRemovesItselfStopsListening) {
  eng::Scene* scene = m_Engine.runScene();
  Listener* a = Listener::create(m_Hub, m_Heard, "a");
  scene->addChild(a);
  a->m_fnOnPing = [a] { a->removeFromParentAndCleanup(true); };
  // The node removes itself inside its own handler, yet stays alive until the step below drains
  // the pool.
  EXPECT_EQ(m_Hub.publish(Ping{0}), 1);
  m_Engine.step();
  EXPECT_EQ(m_Hub.publish(Ping{0}), 0);
  EXPECT_EQ(m_Heard, std::vector<std::string>{"a"});
}

TEST_F(EventHubNodeTest, ScreenReplacedDuringDispatchHandsOverAtTheSwap) {
  eng::Scene* oldScene = m_Engine.runScene();
  oldScene->addChild(Listener::create(m_Hub, m_Heard, "old"));
  eng::Scene* newScene = eng::Scene::create();
  Listener* next = Listener::create(m_Hub, m_Heard, "new");
  newScene->addChild(next);
  bool replaced = false;
  auto* first = static_cast<Listener*>(oldScene->getChildren().front());
  first->m_fnOnPing = [&] {
    // Asks for the swap only once, however often the old screen hears a Ping.
    if (replaced) return;
    replaced = true;
    m_Engine.director()->replaceScene(newScene);
  };

  // Both listen until the swap: the new screen's subscription is made with it.
  EXPECT_EQ(m_Hub.publish(Ping{0}), 2);
  // replaceScene() waits for a later frame; the swap takes the old screen off, and its onExit()
  // ends its subscription.
  m_Engine.step(2);
  ASSERT_EQ(m_Engine.runningScene(), newScene);
  m_Heard.clear();
  EXPECT_EQ(m_Hub.publish(Ping{0}), 1);
  EXPECT_EQ(m_Heard, std::vector<std::string>{"new"});
}

TEST_F(EventHubNodeTest, NodeDroppedBeforeItEverRanLeavesNothing) {
  {
    // The pool still holds a reference after this block, so the node goes only with the step
    // below. It never entered a scene, so it is the destruction of its Subscriptions that ends the
    // listening, not onExit().
    eng::RefPtr<Listener> held(Listener::create(m_Hub, m_Heard, "never shown"));
    EXPECT_EQ(m_Hub.count<Ping>(), 1);
  }
  m_Engine.step();
  EXPECT_EQ(m_Hub.publish(Ping{0}), 0);
  EXPECT_TRUE(m_Heard.empty());
}

}  // namespace
