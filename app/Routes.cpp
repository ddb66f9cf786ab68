/*
 * Turns published events into screen changes. The constructor subscribes a handler for each event
 * it routes and keeps the subscriptions in a member. Several handlers show a screen through the
 * registry, while a level-up adds a layer to the running scene and the landing route replaces the
 * scene itself.
 */
#include "app/Routes.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "events/Events.h"
#include "screens/entry/EnterGameScene.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/entry/StoryScene.h"
#include "screens/game/DeadScene.h"
#include "screens/game/LevelUPLayer.h"
#include "screens/game/MainScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchTrapScene.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"

namespace {

AppServices& Mng() { return Services(); }

void ShowMain() { Screens().Show<MainScene>(); }
void ShowDead() { Screens().Show<DeadScene>(); }

}  // namespace

Routes::Routes() {
  using namespace events;
  Subscriptions& s = m_Subscriptions;
  s.on<LoggedOn>([] { Screens().Show<EnterGameScene>(); });
  s.on<RoleNeeded>([] { Screens().Show<RegRoleScene>(); });
  s.on<RoleCreated>([] { Screens().Show<StoryScene>(); });
  s.on<EnteredWorld>([](const EnteredWorld& e) { e.dead ? ShowDead() : ShowMain(); });
  s.on<RoleDied>(ShowDead);
  // Any kind other than 1 or 2 opens the monster screen, so a new kind needs its own branch here.
  s.on<EncounterMet>([](const EncounterMet& e) {
    if (e.kind == 1)
      Screens().Show<TouchItemScene>();
    else if (e.kind == 2)
      Screens().Show<TouchTrapScene>(ScreenTransition::SpinZoom);
    else
      Screens().Show<TouchMonsterScene>(ScreenTransition::SpinZoom);
  });
  s.on<ItemPicked>(ShowMain);
  s.on<Revived>(ShowMain);
  s.on<LevelUp>([] { LevelUPLayer::AddToRunningScene(); });
  s.on<MainNeeded>(ShowMain);
  s.on<GoldPageNeeded>(ShopScene::ShowGoldPage);
  s.on<FreshLandingNeeded>(LandingScene::ShowAfresh);
  s.on<LandingNeeded>([] {
    // Set before the landing scene is built, so code run while building it can already read the
    // flag.
    Mng().m_bBackLanding = true;
    if (eng::Scene* scene = LandingScene::scene()) eng::Director::instance()->replaceScene(scene);
  });
}
