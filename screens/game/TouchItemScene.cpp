#include "screens/game/TouchItemScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* TouchItemScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pTouchItemScene); }

TouchItemScene::~TouchItemScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchItemScene, this); }

void TouchItemScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchItemScene, this);
  // A tutorial layer goes with the screen it was added to.
  g_MainApp.m_SceneMng.m_pHelpFlagLayer = nullptr;
  Clear();
}
