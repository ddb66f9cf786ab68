#include "screens/entry/AnimScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* AnimScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pAnimScene); }

AnimScene::~AnimScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pAnimScene, this); }

void AnimScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pAnimScene, this);
  Clear();
}
