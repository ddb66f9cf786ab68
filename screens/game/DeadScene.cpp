#include "screens/game/DeadScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* DeadScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pDeadScene); }

DeadScene::~DeadScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pDeadScene, this); }

void DeadScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pDeadScene, this);
  Clear();
}
