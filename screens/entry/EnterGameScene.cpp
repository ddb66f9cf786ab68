#include "screens/entry/EnterGameScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* EnterGameScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pEnterGameScene); }

EnterGameScene::~EnterGameScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pEnterGameScene, this); }

void EnterGameScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pEnterGameScene, this);
  Clear();
}
