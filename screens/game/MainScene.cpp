#include "screens/game/MainScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* MainScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pMainScene); }

MainScene::~MainScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pMainScene, this); }

void MainScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pMainScene, this);
  // A tutorial layer goes with the screen it was added to.
  g_MainApp.m_SceneMng.m_pHelpFlagLayer = nullptr;
  Clear();
}
