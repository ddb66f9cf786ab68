#include "screens/entry/RegRoleScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* RegRoleScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pRegRoleScene); }

RegRoleScene::~RegRoleScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pRegRoleScene, this); }

void RegRoleScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pRegRoleScene, this);
  Clear();
}
