#include "screens/game/MoveScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* MoveScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pMoveScene); }

MoveScene::~MoveScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pMoveScene, this); }

void MoveScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pMoveScene, this);
  Clear();
}
