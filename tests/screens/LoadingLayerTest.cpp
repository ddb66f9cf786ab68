// The loading layer: at most one, hidden by one call, gone with its scene
// without blocking the next one, and it swallows every touch meanwhile.
#include "screens/game/MainScene.h"
#include "tests/screens/AppScreenFixture.h"
#include "widgets/HandMenu.h"
#include "widgets/LoadingLayer.h"
#include "widgets/TipWnd.h"

#include <cmath>


namespace screentest {
namespace {

using LoadingTest = AppScreenTest;

TEST_F(LoadingTest, TwoShowsAndOneHideLeaveNone) {
  Mng().onShowLoading();
  // The second show must leave the first layer in place and add none, since a single hide has to
  // be enough.
  Mng().onShowLoading();
  EXPECT_EQ(FindAll<LoadingLayer>().size(), 1u);
  Mng().onHideLoading();
  EXPECT_TRUE(FindAll<LoadingLayer>().empty());
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  Mng().onHideLoading();  // none shown: nothing happens
  Step();
  EXPECT_TRUE(FindAll<LoadingLayer>().empty());
}

TEST_F(LoadingTest, ALayerThatLeftWithItsSceneDoesNotBlockTheNext) {
  Mng().onShowLoading();
  LoadingLayer* first = Mng().m_pLoadingLayer;
  ASSERT_NE(first, nullptr);
  // A handler switches screens without hiding the layer: it leaves with the
  // replaced scene.
  Director()->replaceScene(MainScene::scene());
  Step();
  ASSERT_NE(Mng().m_pMainScene, nullptr);
  // Nobody called hide, yet the pointer must be null by now: a stale one would make the next show
  // believe that a layer is already up.
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);

  Mng().onShowLoading();
  std::vector<LoadingLayer*> shown = FindAll<LoadingLayer>();
  ASSERT_EQ(shown.size(), 1u);
  // The new layer has to hang on the running scene, or it would neither be seen nor take touches.
  EXPECT_EQ(shown[0]->getParent(), Running());
  EXPECT_EQ(Mng().m_pLoadingLayer, shown[0]);
  Mng().onHideLoading();
  EXPECT_TRUE(FindAll<LoadingLayer>().empty());
  Step();
}

TEST_F(LoadingTest, HideAfterTheSceneWasReplacedTouchesNothing) {
  Mng().onShowLoading();
  Director()->replaceScene(MainScene::scene());
  Step();
  // Counted before the hide, which must not take a child from the new scene in place of the layer
  // that is gone.
  const size_t children = Running()->getChildrenCount();
  Mng().onHideLoading();
  EXPECT_EQ(Running()->getChildrenCount(), children);
  Step();
}

TEST_F(LoadingTest, ItSwallowsEveryTouchWhileShown) {
  const eng::Vec2 button = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  Tap(button);
  ASSERT_EQ(m_nBaseTaps, 1) << "the base button must be reachable";
  Mng().onShowLoading();
  Tap(button);
  Tap({320, 480});
  EXPECT_EQ(m_nBaseTaps, 1);
  Mng().onHideLoading();
  Step();
  Tap(button);
  EXPECT_EQ(m_nBaseTaps, 2);
}

TEST_F(LoadingTest, ShownOverATipWindowItTakesTheTipsTouches) {
  Mng().onShowTipWnd("wait", TipWnd::TIP_NOTICE);
  StepFor(0.4f);
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  // The button's place is noted before the layer goes up, so both taps hit the same point and the
  // layer alone makes the difference.
  const eng::Vec2 ok = WorldOf(tip->m_pMenu->getChildren().at(0));
  Mng().onShowLoading();
  Tap(ok);
  EXPECT_EQ(Mng().m_pTipWnd, tip);
  Mng().onHideLoading();
  Step();
  Tap(ok);
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  Step();
}

TEST_F(LoadingTest, TheSpinnerTurnsOnceASecondInTheMiddle) {
  Mng().onShowLoading();
  LoadingLayer* layer = Mng().m_pLoadingLayer;
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->m_pSpinner, nullptr);
  EXPECT_EQ(layer->m_pSpinner->getFrameName(), "LoadingBK.png");
  EXPECT_EQ(WorldOf(layer->m_pSpinner), eng::Vec2(320, 480));
  StepFor(0.5f);
  // The angle may keep growing, so whole turns are removed. Half a second at one turn a second is
  // 180 degrees; a further second gives 540, which is 180 again. The tolerance of 7 degrees is
  // about a fiftieth of a second.
  const float half = std::fmod(layer->m_pSpinner->getRotation(), 360.0f);
  EXPECT_NEAR(half, 180, 7);
  StepFor(1.0f);
  EXPECT_NEAR(std::fmod(layer->m_pSpinner->getRotation(), 360.0f), 180, 7);
  Mng().onHideLoading();
  Step();
}

}  // namespace
}  // namespace screentest
