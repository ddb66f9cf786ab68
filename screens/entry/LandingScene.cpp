#include "screens/entry/LandingScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* LandingScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pLandingScene); }

LandingScene::~LandingScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pLandingScene, this); }

void LandingScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pLandingScene, this);
  Clear();
}
