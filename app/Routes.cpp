#include "app/Routes.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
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
#include "services/AppServices.h"
#include "services/ScreenScene.h"

namespace {

AppServices& Mng() { return Services(); }

// ShowScreen through the 2.2-second rotating zoom of the encounter screens.
template <class T>
void ShowScreenRotoZoom(T* registered) {
  if (registered) return;
  eng::Scene* scene = T::scene();
  if (!scene) return;
  if (auto* t = eng::SpinZoomTransition::create(2.2f, scene))
    eng::Director::instance()->replaceScene(t);
  else
    eng::Director::instance()->replaceScene(scene);
}

void ShowMain() { ShowScreen<MainScene>(Mng().m_pMainScene); }
void ShowDead() { ShowScreen<DeadScene>(Mng().m_pDeadScene); }

}  // namespace

Routes::Routes() {
  using namespace events;
  Subscriptions& s = m_Subscriptions;
  s.on<LoggedOn>([] { ShowScreen<EnterGameScene>(Mng().m_pEnterGameScene); });
  s.on<RoleNeeded>([] { ShowScreen<RegRoleScene>(Mng().m_pRegRoleScene); });
  s.on<RoleCreated>([] { ShowScreen<StoryScene>(Mng().m_pStoryScene); });
  s.on<EnteredWorld>([](const EnteredWorld& e) { e.dead ? ShowDead() : ShowMain(); });
  s.on<RoleDied>(ShowDead);
  s.on<EncounterMet>([](const EncounterMet& e) {
    if (e.kind == 1)
      ShowScreen<TouchItemScene>(Mng().m_pTouchItemScene);
    else if (e.kind == 2)
      ShowScreenRotoZoom<TouchTrapScene>(Mng().m_pTouchTrapScene);
    else
      ShowScreenRotoZoom<TouchMonsterScene>(Mng().m_pTouchMonsterScene);
  });
  s.on<ItemPicked>(ShowMain);
  s.on<Revived>(ShowMain);
  s.on<LevelUp>([] { LevelUPLayer::AddToRunningScene(); });
  s.on<LandingNeeded>([] {
    Mng().m_bBackLanding = true;
    if (eng::Scene* scene = LandingScene::scene()) eng::Director::instance()->replaceScene(scene);
  });
}
