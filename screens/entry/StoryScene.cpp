#include "screens/entry/StoryScene.h"

#include "app/CMainApp.h"
#include "app/ScreenScene.h"

eng::Scene* StoryScene::scene() { return CreateScreenScene(g_MainApp.m_SceneMng.m_pStoryScene); }

StoryScene::~StoryScene() { UnregisterScreen(g_MainApp.m_SceneMng.m_pStoryScene, this); }

void StoryScene::onExit() {
  eng::Layer::onExit();
  UnregisterScreen(g_MainApp.m_SceneMng.m_pStoryScene, this);
  Clear();
}
