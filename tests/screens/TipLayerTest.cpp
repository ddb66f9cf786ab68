// The toast: slides in at the right edge, stays, floats up while fading and
// removes itself 1.6 s after it started; several may show at once; held
// out of sight while a panel is open.
#include "tests/screens/AppScreenFixture.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/game/HelpFlagLayer.h"
#include "screens/game/LevelUPLayer.h"
#include "widgets/TipLayer.h"

namespace screentest {
namespace {

// Shows toasts through the scene manager and checks what the scene tree holds as simulated time
// passes. ShowToast makes a toast and returns it, then StepFor moves the engine's clock and the
// tests read the back sprite's place and opacity at chosen moments. Times are counted from the
// toast's start, so the StepFor calls in a test add up and their order matters. Shows looks a
// toast up among the live ones, which lets a test ask about one that may have removed itself.
class TipLayerTest : public AppScreenTest {
 protected:
  // Counts the toasts before and after, so a call that reused or dropped one fails here. The last
  // toast found is taken as the new one, which relies on FindAll listing them in the order they
  // were added.
  TipLayer* ShowToast(const char* text) {
    const size_t before = FindAll<TipLayer>().size();
    Mng().onShowTipLayer(text);
    std::vector<TipLayer*> all = FindAll<TipLayer>();
    EXPECT_EQ(all.size(), before + 1);
    return all.empty() ? nullptr : all.back();
  }
  // Compares addresses without reading through the pointer, so it can be asked about a toast that
  // is already deleted.
  static bool Shows(TipLayer* toast) {
    for (TipLayer* t : FindAll<TipLayer>())
      if (t == toast) return true;
    return false;
  }
};

TEST_F(TipLayerTest, BuiltAtTheRightEdgeWithItsText) {
  TipLayer* toast = ShowToast("found it");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->getParent(), Running());
  EXPECT_EQ(toast->getAnchorPoint(), eng::Vec2(0, 0));
  EXPECT_EQ(toast->getPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(toast->getOpacity(), 0);
  EXPECT_FALSE(toast->isTouchEnabled());
  eng::Sprite* back = toast->m_pBackSprite;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getFrameName(), "BagTipBK.png");
  EXPECT_EQ(back->getAnchorPoint(), eng::Vec2(0, 0));
  // With a lower-left anchor at x 640, the picture starts wholly past the right edge of the
  // 640-wide screen.
  EXPECT_EQ(back->getPosition(), eng::Vec2(640, 480));
  ASSERT_EQ(FindAll<eng::Label>(back).size(), 1u);
  eng::Label* label = FindAll<eng::Label>(back)[0];
  EXPECT_EQ(label->getString(), "found it");
  EXPECT_EQ(label->getFontName(), "Helvetica");
  EXPECT_FLOAT_EQ(label->getFontSize(), 32);
  const eng::Size size = back->getContentSize();
  EXPECT_EQ(label->getPosition(), eng::Vec2(size.width / 2, size.height / 2));
}

TEST_F(TipLayerTest, ItsMotionOverTime) {
  TipLayer* toast = ShowToast("moving");
  ASSERT_NE(toast, nullptr);
  eng::Sprite* back = toast->m_pBackSprite;
  eng::Label* label = FindAll<eng::Label>(back).at(0);
  // The resting place puts the right edge at 640: a picture 300 wide would rest at x 340. A
  // picture of no width would leave no range for the sliding checks, hence the assertion below.
  const float left = 640 - back->getContentSize().width;
  ASSERT_LT(left, 640);

  StepFor(0.05f);  // sliding in
  EXPECT_GT(back->getPositionX(), left);
  EXPECT_LT(back->getPositionX(), 640);
  StepFor(0.1f);   // 0.15 s: in place, right edge on the screen's edge
  EXPECT_EQ(back->getPosition(), eng::Vec2(left, 480));
  StepFor(0.9f);   // 1.05 s: still waiting
  EXPECT_EQ(back->getPosition(), eng::Vec2(left, 480));
  EXPECT_EQ(back->getOpacity(), 255);
  StepFor(0.1f);   // 1.15 s: rising and fading
  EXPECT_GT(back->getPositionY(), 480);
  EXPECT_LT(back->getPositionY(), 680);
  EXPECT_LT(back->getOpacity(), 255);
  StepFor(0.15f);  // 1.3 s: risen, still fading
  // The rise of 200 points, from 480 to 680, is complete here while the opacity is still above 0,
  // so the fade outlasts the rise.
  EXPECT_EQ(back->getPosition(), eng::Vec2(left, 680));
  EXPECT_GT(back->getOpacity(), 0);
  EXPECT_LT(back->getOpacity(), 200);
  EXPECT_EQ(label->getOpacity(), 255);  // the fade is the picture's alone
  StepFor(0.2f);   // 1.5 s
  EXPECT_TRUE(Shows(toast));
  StepFor(0.15f);  // 1.65 s
  // After this the toast, its sprite and its label must not be read through the pointers taken
  // above.
  EXPECT_FALSE(Shows(toast));
}

TEST_F(TipLayerTest, TwoToastsShowTogetherAndEachLeavesOnItsOwnTime) {
  TipLayer* first = ShowToast("one");
  StepFor(0.5f);
  TipLayer* second = ShowToast("two");
  ASSERT_NE(first, second);
  StepFor(0.6f);  // 1.1 s after the first
  EXPECT_TRUE(Shows(first));
  EXPECT_TRUE(Shows(second));
  EXPECT_EQ(FindAll<TipLayer>().size(), 2u);
  StepFor(0.45f);  // 1.55 s
  EXPECT_TRUE(Shows(first));
  StepFor(0.1f);   // 1.65 s
  EXPECT_FALSE(Shows(first));
  // The second toast started 0.5 s later, so it is 1.15 s old when the first has gone at 1.65 s.
  EXPECT_TRUE(Shows(second));
  StepFor(0.35f);  // 1.5 s after the second
  EXPECT_TRUE(Shows(second));
  StepFor(0.15f);  // 1.65 s after the second
  EXPECT_TRUE(FindAll<TipLayer>().empty());
}

TEST_F(TipLayerTest, AToastTakesNoTouches) {
  const eng::Vec2 button = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  ShowToast("over the button");
  Tap(button);
  EXPECT_EQ(m_nBaseTaps, 1);
}

TEST_F(TipLayerTest, AToastThatLeftWithItsSceneIsGone) {
  ShowToast("leaving");
  StepFor(0.5f);
  RunBaseScreen();
  EXPECT_TRUE(FindAll<TipLayer>().empty());
  // Runs well past the toast's full course, so an action left over from the old scene would show
  // itself here.
  StepFor(2);
  EXPECT_TRUE(FindAll<TipLayer>().empty());
}

TEST_F(TipLayerTest, AToastWaitsWhileAPanelIsOpenThenRunsItsCourse) {
  LevelUPLayer* panel = LevelUPLayer::AddToRunningScene();
  ASSERT_NE(panel, nullptr);
  Step();
  TipLayer* toast = ShowToast("used");
  ASSERT_NE(toast, nullptr);
  eng::Sprite* back = toast->m_pBackSprite;
  // Longer than the whole 1.6 s course: a toast whose clock ran behind the panel would be gone by
  // now.
  StepFor(2.0f);
  EXPECT_TRUE(Shows(toast)) << "not lost";
  EXPECT_FALSE(m_Engine.isShown(back)) << "never over the level-up panel";
  EXPECT_EQ(back->getPosition(), eng::Vec2(640, 480)) << "and still";

  panel->removeFromParentAndCleanup(true);
  StepFor(0.2f);
  const float left = 640 - back->getContentSize().width;
  EXPECT_TRUE(m_Engine.isShown(back));
  EXPECT_EQ(back->getPosition(), eng::Vec2(left, 480));
  // 0.2 s and 1.5 s make 1.7 s since the panel went, enough for a full course begun only then.
  StepFor(1.5f);
  EXPECT_FALSE(Shows(toast));
}

TEST_F(TipLayerTest, TheTutorialVeilHoldsAToastOnlyWhileItsLevelUpShows) {
  Mng().CreateHelpFlagLayer();
  HelpFlagLayer* tour = Mng().m_pHelpFlagLayer;
  ASSERT_NE(tour, nullptr);
  Running()->addChild(tour);
  Step();
  TipLayer* toast = ShowToast("used");
  ASSERT_NE(toast, nullptr);
  StepFor(0.2f);
  EXPECT_TRUE(m_Engine.isShown(toast->m_pBackSprite)) << "the veil alone is no panel";
  tour->ShowLevelUP();
  Step();
  EXPECT_FALSE(m_Engine.isShown(toast->m_pBackSprite)) << "its level-up notice is";
  tour->HideLevelUP();
  Step();
  EXPECT_TRUE(m_Engine.isShown(toast->m_pBackSprite));
}

TEST_F(TipLayerTest, APanelOpeningOverAToastHoldsItWhereItStood) {
  TipLayer* toast = ShowToast("equipped");
  ASSERT_NE(toast, nullptr);
  eng::Sprite* back = toast->m_pBackSprite;
  StepFor(1.15f);  // rising
  // A copy taken before the panel opens, with no step in between, so the later comparison can be
  // exact.
  const eng::Vec2 at = back->getPosition();
  ASSERT_GT(at.y, 480);
  LevelUPLayer* panel = LevelUPLayer::AddToRunningScene();
  ASSERT_NE(panel, nullptr);
  StepFor(1.0f);
  EXPECT_TRUE(Shows(toast));
  EXPECT_FALSE(m_Engine.isShown(back));
  EXPECT_EQ(back->getPosition(), at);
  panel->removeFromParentAndCleanup(true);
  StepFor(0.2f);
  EXPECT_TRUE(m_Engine.isShown(back));
  EXPECT_GT(back->getPositionY(), at.y) << "it goes on from there";
  // The toast's own clock now stands at 1.15 + 0.2 + 0.5 = 1.85 s, as the second under the panel
  // does not count.
  StepFor(0.5f);
  EXPECT_FALSE(Shows(toast));
}

}  // namespace
}  // namespace screentest
