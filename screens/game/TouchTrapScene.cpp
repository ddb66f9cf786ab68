#include "screens/game/TouchTrapScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* TouchTrapScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pTouchTrapScene); }

TouchTrapScene::~TouchTrapScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchTrapScene, this); }

void TouchTrapScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pTouchTrapScene, this);
  Clear();
}
