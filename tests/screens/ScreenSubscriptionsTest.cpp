// Each screen hears the events of what it shows from the moment it is made,
// and none once it has left, even while something still holds it.
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "events/EventHub.h"
#include "events/Events.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegAcountScene.h"
#include "screens/game/DropPickupScene.h"
#include "screens/game/MainScene.h"
#include "screens/game/MoveScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipScene.h"
#include "screens/inventory/EquipSynScene.h"
#include "screens/social/ChatScene.h"
#include "screens/social/LiBaoScene.h"
#include "screens/social/RankingListScene.h"
#include "screens/social/ShopScene.h"
#include "tests/screens/AppScreenFixture.h"

namespace {

using screentest::AppScreenTest;

struct SSubscriberCase {
  std::string name;
  std::function<eng::Scene*()> scene;
  std::function<eng::Node*()> find;
  std::function<int()> receivers;
  int whenMade;
  int whileShown;  // with its parts built on entrance
};

class ScreenSubscriptionsTest : public AppScreenTest {
 protected:
  template <class T, class E>
  static SSubscriberCase Case(const char* name, int whenMade = 1, int whileShown = 1) {
    return {name, [] { return T::scene(); },
            []() -> eng::Node* {
              const auto all = FindAll<T>();
              return all.size() == 1 ? all.front() : nullptr;
            },
            [] { return events::Hub().count<E>(); }, whenMade, whileShown};
  }

  static std::vector<SSubscriberCase> Cases() {
    return {
        Case<MainScene, events::HpChanged>("main, hit points"),
        Case<ShopScene, events::GoldChanged>("shop, gold"),
        Case<BagScene, events::BagChanged>("bag, then its list", 1, 2),
        Case<EquipScene, events::EquipChanged>("equipment"),
        Case<MoveScene, events::MapChanged>("travel, the area"),
        Case<TouchMonsterScene, events::AttackExchanged>("combat, the exchange"),
        Case<DropPickupScene, events::DropItemPicked>("spoils, a pick"),
        Case<EquipSynScene, events::EquipSynDone>("synthesis"),
        Case<ChatScene, events::ChatLineAdded>("chat, a line"),
        Case<RankingListScene, events::RanksChanged>("rankings"),
        Case<LiBaoScene, events::GiftOpened>("gift code"),
        Case<LandingScene, events::ConnectionLost>("landing, a lost link"),
        Case<RegAcountScene, events::AccountRegistered>("registration"),
    };
  }
};

TEST_F(ScreenSubscriptionsTest, ScreensListenWhileShownAndStopWhenTheyLeave) {
  for (const SSubscriberCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.receivers(), 0);
    eng::Scene* scene = c.scene();
    ASSERT_NE(scene, nullptr);
    // Made, not yet running: an answer in the same batch still reaches it.
    EXPECT_EQ(c.receivers(), c.whenMade);
    Director()->replaceScene(scene);
    Step(2);
    eng::RefPtr<eng::Node> held(c.find());
    ASSERT_NE(held.get(), nullptr);
    EXPECT_EQ(c.receivers(), c.whileShown);
    // Gone from the screen but still held: it hears nothing.
    RunBaseScreen();
    Step(2);
    EXPECT_EQ(c.receivers(), 0);
  }
}

}  // namespace
