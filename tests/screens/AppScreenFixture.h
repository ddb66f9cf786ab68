#pragma once
// Screen tests of the application core: the engine's headless harness on the
// packaged assets of the build, g_MainApp built, a plain base screen running
// with one menu button on it, and helpers to step time, touch and search the
// node tree. g_MainApp, g_PlayerInfo and the services are put back as found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CMainApp.h"
#include "engine/Log.h"
#include "engine/Director.h"
#include "engine/FileAccess.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MessageBox.h"
#include "engine/MusicPlayer.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "model/PlayerInfo.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace screentest {

class AppScreenTest : public ::testing::Test {
 protected:
  // Set to false before SetUp runs to test the launch itself.
  bool m_bBuildApp = true;

  void SetUp() override {
    ASSERT_EQ(g_MainApp.IsBuild(), 0) << "a test left g_MainApp built";
    m_SavedPlayer = std::make_unique<PlayerInfo>(g_PlayerInfo);
    m_pFiles = std::make_shared<eng::DiskFileAccess>(
        std::vector<std::filesystem::path>{LW_TEST_ASSET_DIR});
    m_pMusic = std::make_shared<eng::SilentMusicPlayer>();
    m_pSettings = std::make_shared<eng::MemorySettings>();
    m_pBox = std::make_shared<eng::RecordingMessageBox>();
    eng::Services::setFiles(m_pFiles);
    eng::Services::setMusic(m_pMusic);
    eng::Services::setSettings(m_pSettings);
    eng::Services::setMessageBox(m_pBox);
    if (!m_bBuildApp) return;
    ASSERT_EQ(g_MainApp.Build(), 1);
    ASSERT_NE(eng::FrameCache::instance().findFrame("denglu_zhaomi.png"), nullptr)
        << "the sprite sheets come from target lw_assets";
    RunBaseScreen();
  }

  void TearDown() override {
    g_MainApp.m_SceneMng.m_bAskBeforeQuit = false;
    eng::SetVerboseLog(false);
    eng::Director::resetInstance();
    g_MainApp.Release();
    eng::Director::resetInstance();
    SceneMng& mng = g_MainApp.m_SceneMng;
    EXPECT_EQ(mng.m_pMainScene, nullptr);
    EXPECT_EQ(mng.m_pLandingScene, nullptr);
    EXPECT_EQ(mng.m_pTipWnd, nullptr);
    EXPECT_EQ(mng.m_pLoadingLayer, nullptr);
    mng.Clear();
    g_PlayerInfo = *m_SavedPlayer;
  }

  // A scene with a plain layer holding one standard menu button at (60, 60).
  void RunBaseScreen() {
    eng::Scene* scene = eng::Scene::create();
    m_pBase = eng::Layer::create();
    scene->addChild(m_pBase);
    m_pBaseItem = eng::ImageMenuItem::createWithFrameNames("tanniu_1.png", "tanniu_3.png", "",
                                                            [this](eng::Ref*) { ++m_nBaseTaps; });
    m_pBaseItem->setAnchorPoint(eng::Vec2(0, 0));
    m_pBaseItem->setPosition(60, 60);
    eng::Menu* menu = eng::Menu::create({m_pBaseItem});
    menu->setPosition(0, 0);
    m_pBase->addChild(menu);
    if (Running())
      Director()->replaceScene(scene);
    else
      Director()->runWithScene(scene);
    Step();
  }

  static eng::Director* Director() { return eng::Director::instance(); }
  static eng::Scene* Running() { return Director()->getRunningScene(); }
  static SceneMng& Mng() { return g_MainApp.m_SceneMng; }

  void Step(int frames = 1) { m_Engine.step(frames); }
  void StepFor(float seconds) { m_Engine.stepSeconds(seconds); }

  void Touch(eng::TouchPhase phase, eng::Vec2 point) {
    Director()->queueTouch(phase, 1, point);
    Step();
  }
  void Tap(eng::Vec2 point) { m_Engine.tap(point, 1); }
  // Where a node's anchor lies on the screen.
  static eng::Vec2 WorldOf(const eng::Node* node) { return node->convertToWorldSpaceAR({0, 0}); }
  // A node's content rectangle on the screen.
  static eng::Rect WorldBox(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    const eng::Vec2 lo = node->toWorldSpace({0, 0}), hi = node->toWorldSpace({s.width, s.height});
    return {lo, eng::Size(hi.x - lo.x, hi.y - lo.y)};
  }

  template <class T>
  static void Collect(eng::Node* node, std::vector<T*>& out) {
    if (!node) return;
    if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
    for (eng::Node* child : node->getChildren()) Collect(child, out);
  }
  template <class T>
  static std::vector<T*> FindAll(eng::Node* root = nullptr) {
    std::vector<T*> out;
    Collect(root ? root : Running(), out);
    return out;
  }

  // First, so that it is set up before and torn down after everything else.
  eng::test::HeadlessEngine m_Engine;
  std::shared_ptr<eng::DiskFileAccess> m_pFiles;
  std::shared_ptr<eng::SilentMusicPlayer> m_pMusic;
  std::shared_ptr<eng::MemorySettings> m_pSettings;
  std::shared_ptr<eng::RecordingMessageBox> m_pBox;
  eng::Layer* m_pBase = nullptr;
  eng::ImageMenuItem* m_pBaseItem = nullptr;
  int m_nBaseTaps = 0;

 private:
  std::unique_ptr<PlayerInfo> m_SavedPlayer;
};

}  // namespace screentest
