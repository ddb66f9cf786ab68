// The launch as the host drives it, and the trip to the background and back.
#include "tests/screens/AppScreenFixture.h"

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "screens/entry/AnimScene.h"

namespace screentest {
namespace {

class LaunchTest : public AppScreenTest {
 protected:
  LaunchTest() { m_bBuildApp = false; }
  size_t LogIndex(const std::string& line) const {
    const std::vector<std::string>& log = m_Engine.logLines();
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].find(line) != std::string::npos) return i;
    return log.size();
  }

  AppDelegate m_App;
};

TEST_F(LaunchTest, LaunchBuildsOnceAndRunsTheIntro) {
  eng::SetVerboseLog(true);  // the build's steps are traced
  ASSERT_TRUE(m_App.applicationDidFinishLaunching({1280, 2000}));
  EXPECT_EQ(g_MainApp.IsBuild(), 1);
  // Show-all: the whole design area at one scale, borders top and bottom.
  const eng::Viewport& view = Director()->getViewport();
  EXPECT_FLOAT_EQ(view.scale, 2);
  EXPECT_FLOAT_EQ(view.x, 0);
  EXPECT_FLOAT_EQ(view.y, 40);
  EXPECT_FLOAT_EQ(m_App.GetContentScale(), 1);
  EXPECT_TRUE(m_App.IsFrameLoopRunning());

  // Build ran in its order: tables, then the scene manager's sheets and texts.
  const size_t begin = LogIndex("Begin CMainAp::Build");
  const size_t java = LogIndex("End Java Load");
  const size_t end = LogIndex("End CMainAp::Build");
  ASSERT_LT(end, m_Engine.logLines().size());
  EXPECT_LT(begin, java);
  EXPECT_LT(java, end);
  EXPECT_NE(eng::FrameCache::instance().findFrame("tanniu_1.png"), nullptr);
  EXPECT_FALSE(Mng().m_ReadXml.m_mapText.empty());
  EXPECT_TRUE(Director()->getScheduler()->isScheduled(&Mng(), &SceneMng::Tick));

  // The intro is the first scene.
  EXPECT_NE(Mng().m_pAnimScene, nullptr);
  Step();
  ASSERT_NE(Running(), nullptr);
  ASSERT_EQ(Running()->getChildrenCount(), 1u);
  EXPECT_EQ(Running()->getChildren()[0], static_cast<eng::Node*>(Mng().m_pAnimScene));

  // The app object is built once only.
  const size_t texts = Mng().m_ReadXml.m_mapText.size();
  EXPECT_EQ(g_MainApp.Build(), 0);
  EXPECT_EQ(Mng().m_ReadXml.m_mapText.size(), texts);
  EXPECT_EQ(LogIndex("Begin CMainAp::Build"), begin);
}

TEST_F(LaunchTest, BackgroundPausesAndForegroundResumesWithTheMusicSetting) {
  ASSERT_TRUE(m_App.applicationDidFinishLaunching());
  Step();
  Mng().SetPlayerMusic(1);
  struct Case {
    const char* name;
    bool write;
    int music;
    bool resumes;
  } cases[] = {{"never written", false, 0, true}, {"off", true, 0, false}, {"on", true, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pSettings = std::make_shared<eng::MemorySettings>();
    if (c.write) m_pSettings->setInt("music", c.music);
    eng::Services::setSettings(m_pSettings);
    m_pMusic->resume();

    m_App.applicationDidEnterBackground();
    EXPECT_FALSE(m_App.IsFrameLoopRunning());
    EXPECT_TRUE(Director()->isPaused());
    EXPECT_TRUE(m_pMusic->isPaused());
    m_App.applicationWillEnterForeground();
    EXPECT_TRUE(m_App.IsFrameLoopRunning());
    EXPECT_FALSE(Director()->isPaused());
    EXPECT_EQ(m_pMusic->isPaused(), !c.resumes);
  }
}

}  // namespace
}  // namespace screentest
