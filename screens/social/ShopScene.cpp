#include "screens/social/ShopScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* ShopScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pShopScene); }

ShopScene::~ShopScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pShopScene, this); }

void ShopScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pShopScene, this);
  Clear();
}
