#include "screens/game/TouchMonsterScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* TouchMonsterScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pTouchMonsterScene); }

TouchMonsterScene::~TouchMonsterScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchMonsterScene, this); }

void TouchMonsterScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchMonsterScene, this);
  // A tutorial layer goes with the screen it was added to.
  g_MainApp.m_SceneMng.m_pHelpFlagLayer = nullptr;
  Clear();
}
