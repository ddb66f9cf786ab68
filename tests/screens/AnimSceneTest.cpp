// The intro: its nodes, the stages on their clock, the typewriter, the skip
// button, the music and the back key.
#include "tests/screens/AppScreenFixture.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "screens/entry/AnimScene.h"
#include "screens/entry/LandingScene.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

class AnimSceneTest : public AppScreenTest {
 protected:
  // Steps two frames after the replacement, so that the intro is in place and registered with the
  // scene manager before its pointer is read. Callers must check for null, as the EXPECT does not
  // stop them.
  AnimScene* Run() {
    Director()->replaceScene(AnimScene::scene());
    Step(2);
    AnimScene* intro = Mng().m_pAnimScene;
    EXPECT_NE(intro, nullptr);
    return intro;
  }
  bool Shown(const eng::Node* node) const { return m_Engine.isShown(node); }
};

TEST_F(AnimSceneTest, BuildsItsNodesHiddenAndStartsTheFirstStage) {
  AnimScene* intro = Run();
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getColor(), eng::kWhite);
  EXPECT_EQ(intro->getOpacity(), 255);
  EXPECT_TRUE(eng::FrameCache::instance().isSheetLoaded("Anim.plist"));

  // The slots do not follow the file numbers: slot 2 holds kc_4 and slot 3 holds kc_3. The indices
  // in the checks below are slots.
  const std::array<const char*, 7> frames = {"kc_1.png", "kc_2.png", "kc_4.png", "kc_3.png",
                                             "kc_5.png", "kc_6.png", "kc_7.png"};
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(intro->m_pPic[i]->getFrameName(), frames[i]);
  // Stage 1 shows pictures 1 and 2; the rest wait.
  EXPECT_TRUE(Shown(intro->m_pPic[0]));
  EXPECT_TRUE(Shown(intro->m_pPic[1]));
  for (size_t i = 2; i < frames.size(); ++i) EXPECT_FALSE(Shown(intro->m_pPic[i])) << i;
  for (eng::Sprite* bk : intro->m_pBK) EXPECT_FALSE(Shown(bk));
  EXPECT_FALSE(Shown(intro->m_pTTF1));
  EXPECT_FALSE(Shown(intro->m_pLogo));

  // Despite its name, w3 is a height. The moving pictures start at or beyond an edge of the 640 ×
  // 960 screen: slot 2 at the top, slot 3 its own height below the bottom, slot 5 at the right,
  // slot 6 its own width to the left.
  const float w3 = intro->m_pPic[3]->getContentSize().height;
  EXPECT_EQ(intro->m_pPic[2]->getPosition(), eng::Vec2(158, 960));
  EXPECT_EQ(intro->m_pPic[3]->getPosition(), eng::Vec2(386, -w3));
  EXPECT_EQ(intro->m_pPic[5]->getPosition(), eng::Vec2(640, 428));
  EXPECT_EQ(intro->m_pPic[6]->getPosition(),
            eng::Vec2(-intro->m_pPic[6]->getContentSize().width, 261));
  EXPECT_FLOAT_EQ(intro->m_pPic[4]->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(intro->m_pLogo->getScale(), 0);
  EXPECT_EQ(WorldOf(intro->m_pLogo), eng::Vec2(320, 480));
  EXPECT_FLOAT_EQ(intro->m_pBK[3]->getScale(), 3.5f);
  EXPECT_EQ(intro->m_pBK[3]->getOpacity(), 0);
  for (int i = 0; i < 3; ++i) {
    // At double scale a backdrop of height h starts at y = 960 - 2h. One of height 600, for
    // example, would start at -240, with its lower part below the screen.
    EXPECT_FLOAT_EQ(intro->m_pBK[i]->getScale(), 2);
    // The doubled picture's top at the top of the screen.
    EXPECT_FLOAT_EQ(intro->m_pBK[i]->getPositionY() + 2 * intro->m_pBK[i]->getContentSize().height, 960);
  }
  EXPECT_EQ(intro->m_pTTF1->getPosition(), eng::Vec2(50, 598));
  EXPECT_EQ(intro->m_pTTF2->getPosition(), eng::Vec2(100, 400));
  EXPECT_FLOAT_EQ(intro->m_pTTF1->getFontSize(), 80);
  EXPECT_EQ(intro->m_pTTF1->getColor(), eng::kBlack);

  // The skip button: bottom-right corner at (640, 0), hidden and disabled.
  eng::ImageMenuItem* skip = intro->m_pSkipBtn;
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->getPosition(), eng::Vec2(640, 0));
  EXPECT_EQ(skip->getAnchorPoint(), eng::Vec2(1, 0));
  EXPECT_FALSE(skip->isVisible());
  EXPECT_FALSE(skip->isEnabled());
  EXPECT_EQ(UiBuild::CaptionOf(skip)->getString(), Mng().GetText("btn_jump"));

  EXPECT_EQ(m_pMusic->currentFile(), "loading.mp3");
  EXPECT_TRUE(m_pMusic->isLooping());

  // Picture 1 drops to y 250 in 0.3 s.
  StepFor(0.3f);
  EXPECT_FLOAT_EQ(intro->m_pPic[0]->getPositionY(), 250);
}

TEST_F(AnimSceneTest, WithMusicOffNoMusicStarts) {
  // Set before the intro runs, because the music starts with the scene.
  m_pSettings->setInt("music", 0);
  Run();
  EXPECT_FALSE(m_pMusic->isPlaying());
}

TEST_F(AnimSceneTest, StagesFollowEachOtherAndEndOnTheLandingScreen) {
  AnimScene* intro = Run();
  ASSERT_NE(intro, nullptr);
  // Backdrop 1 shows after 4 s; stage 2 starts when it is in place (7 s).
  StepFor(3.9f);
  EXPECT_FALSE(Shown(intro->m_pBK[0]));
  StepFor(0.2f);
  EXPECT_TRUE(Shown(intro->m_pBK[0]));
  StepFor(2.8f);
  EXPECT_FALSE(Shown(intro->m_pPic[2]));
  StepFor(0.2f);
  EXPECT_TRUE(Shown(intro->m_pPic[2]));
  EXPECT_TRUE(Shown(intro->m_pPic[3]));
  // The backdrop has moved from its start at 960 - 2h to y 0, which is the moment stage 2 waits
  // for.
  EXPECT_EQ(intro->m_pBK[0]->getPosition(), eng::Vec2(0, 0));
  // Stage 3 at 14 s, the texts at 21 s.
  StepFor(6.8f);
  EXPECT_FALSE(Shown(intro->m_pPic[5]));
  StepFor(0.2f);
  EXPECT_TRUE(Shown(intro->m_pPic[4]));
  EXPECT_TRUE(Shown(intro->m_pPic[5]));
  EXPECT_TRUE(Shown(intro->m_pPic[6]));
  StepFor(6.8f);
  EXPECT_FALSE(Shown(intro->m_pTTF1));
  StepFor(0.2f);
  EXPECT_TRUE(Shown(intro->m_pTTF1));
  EXPECT_TRUE(Shown(intro->m_pTTF2));
  // gameLogic is the typewriter's tick. It stays scheduled while the two texts are written and is
  // unscheduled after the last character, so this flag marks the start and the end of the typing.
  EXPECT_TRUE(intro->isScheduled(&AnimScene::gameLogic));

  // Ten characters at 0.3 s: stage 4 at 24 s, stage 5 at 28 s, landing at 30 s.
  StepFor(3.1f);
  EXPECT_FALSE(intro->isScheduled(&AnimScene::gameLogic));
  EXPECT_EQ(intro->m_pTTF1->getString(), Mng().GetText("anim_ttf_8"));
  EXPECT_EQ(intro->m_pTTF2->getString(), Mng().GetText("anim_ttf_9"));
  EXPECT_TRUE(Shown(intro->m_pBK[3]));
  StepFor(3.7f);
  EXPECT_FALSE(Shown(intro->m_pLogo));
  StepFor(0.2f);
  EXPECT_TRUE(Shown(intro->m_pLogo));
  StepFor(1.7f);
  EXPECT_EQ(Mng().m_pLandingScene, nullptr);
  StepFor(0.4f);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(Mng().m_pAnimScene, nullptr);
  // Leaving unloads the intro's sheet; the music plays on.
  EXPECT_FALSE(eng::FrameCache::instance().isSheetLoaded("Anim.plist"));
  EXPECT_EQ(eng::FrameCache::instance().findFrame("kc_1.png"), nullptr);
  EXPECT_TRUE(m_pMusic->isPlaying());
}

TEST_F(AnimSceneTest, TypewriterWalksWholeCharacters) {
  AnimScene* intro = Run();
  ASSERT_NE(intro, nullptr);
  // bytesPerTick holds running totals, not the bytes added by each tick. For "a", a three-byte
  // character and "b" they are 1, 4 and 5. In the last row a lead byte announces three bytes but
  // only two exist, so the first tick stops at 2.
  struct Case {
    std::string text;
    std::vector<int> bytesPerTick;
  } cases[] = {
      {"\xe5\xb2\x9b\xe4\xb8\x8a\xe7\x99\xbe\xe4\xba\xba", {3, 6, 9, 12}},  // 4 Chinese characters
      {"abc", {1, 2, 3}},
      {"a\xe4\xb8\x8a" "b", {1, 4, 5}},
      {"\xe4" "a", {2}},  // a cut character never reads past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the text and its length are set, not m_nBytePos. The first tick of each row must
    // therefore give the right position whatever the row before left there.
    intro->m_strText = c.text;
    intro->m_nTextLen = static_cast<int>(c.text.size());
    for (size_t n = 0; n < c.bytesPerTick.size(); ++n) {
      const std::string shown = intro->getContentByLength(static_cast<int>(n + 1));
      EXPECT_EQ(shown, c.text.substr(0, static_cast<size_t>(c.bytesPerTick[n])));
      EXPECT_EQ(intro->m_nBytePos, c.bytesPerTick[n]);
    }
    // The length is in bytes but the argument counts characters. For the Chinese text this asks
    // for 12 characters where there are 4, and must still return just the whole text.
    EXPECT_EQ(intro->getContentByLength(intro->m_nTextLen), c.text);
  }

  // On its clock: the first text into label 1, then the second into label 2,
  // then stage 4.
  intro->stopAllActions();
  for (eng::Node* n : intro->getChildren()) n->stopAllActions();
  intro->StartLogic();
  StepFor(0.3f);
  const std::string first = Mng().GetText("anim_ttf_8");
  EXPECT_EQ(intro->m_pTTF1->getString(), first.substr(0, 3));
  // Four more ticks make 1.5 s, enough for the five characters of the first text. The same tick
  // switches to the second text, but label 2 stays empty until the next one.
  StepFor(1.2f);
  EXPECT_EQ(intro->m_pTTF1->getString(), first);
  EXPECT_TRUE(intro->m_bSecondText);
  EXPECT_EQ(intro->m_pTTF2->getString(), "");
  StepFor(0.3f);
  EXPECT_EQ(intro->m_pTTF2->getString(), std::string(Mng().GetText("anim_ttf_9")).substr(0, 3));
  StepFor(1.2f);
  EXPECT_FALSE(intro->isScheduled(&AnimScene::gameLogic));
  EXPECT_GT(intro->m_pTTF1->getNumberOfRunningActions(), 0u);  // stage 4 moves it away
}

TEST_F(AnimSceneTest, TapsToggleTheSkipButtonWhichOpensTheLandingScreen) {
  AnimScene* intro = Run();
  ASSERT_NE(intro, nullptr);
  eng::ImageMenuItem* skip = intro->m_pSkipBtn;
  // The button's position is its bottom-right corner, right in the corner of the screen, so the
  // taps aim at its centre instead.
  const eng::Vec2 onSkip = eng::test::HeadlessEngine::worldCentre(skip);
  // While hidden the button takes nothing: the tap is the intro's.
  Tap(onSkip);
  EXPECT_TRUE(skip->isVisible());
  EXPECT_TRUE(skip->isEnabled());
  EXPECT_EQ(Mng().m_pLandingScene, nullptr);
  Tap({300, 500});
  EXPECT_FALSE(skip->isVisible());
  EXPECT_FALSE(skip->isEnabled());
  // Shows the button again after the tap before hid it; otherwise the next tap would only bring it
  // back.
  Tap({300, 500});
  Tap(onSkip);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  // The landing screen is registered at once, but the intro is only gone after another frame.
  Step();
  EXPECT_EQ(Mng().m_pAnimScene, nullptr);
  EXPECT_FALSE(Director()->isEnded());
}

// Without m_bAskBeforeQuit the key ends the program at once, with no question and no landing
// screen.
TEST_F(AnimSceneTest, BackKeyEndsTheProgram) {
  Run();
  m_Engine.backKey();
  EXPECT_TRUE(Director()->isEnded());
  EXPECT_EQ(Mng().m_pLandingScene, nullptr);
}

// The question is opened three times, and each is answered differently: by the back key, by cancel
// and by OK. Only OK ends the program. The window must be gone after each of the first two
// answers, since the back key closes an open question instead of asking anew.
TEST_F(AnimSceneTest, OnADesktopTheBackKeyAsksFirst) {
  Mng().m_bAskBeforeQuit = true;
  Run();
  m_Engine.backKey();
  EXPECT_FALSE(Director()->isEnded());
  ASSERT_NE(Mng().m_pTipWnd, nullptr);
  EXPECT_EQ(Mng().m_pTipWnd->getType(), TipWnd::TIP_QUIT);
  EXPECT_EQ(Mng().m_pTipWnd->m_pTextLabel->getString(), std::string(Mng().GetText("tip_quit")));
  m_Engine.backKey();
  EXPECT_EQ(Mng().m_pTipWnd, nullptr) << "a second press takes the question back";
  m_Engine.backKey();
  ASSERT_NE(Mng().m_pTipWnd, nullptr);
  // The handlers are called directly, with no sender, in place of taps on the window's buttons.
  Mng().m_pTipWnd->onCancal(nullptr);
  EXPECT_FALSE(Director()->isEnded());
  EXPECT_NE(Mng().m_pAnimScene, nullptr) << "cancel stays on the intro";
  m_Engine.backKey();
  ASSERT_NE(Mng().m_pTipWnd, nullptr);
  Mng().m_pTipWnd->onOK(nullptr);
  EXPECT_TRUE(Director()->isEnded());
}

}  // namespace
}  // namespace screentest
