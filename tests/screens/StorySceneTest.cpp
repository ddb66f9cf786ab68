// The story screen: three pages, each shown whole a tick after it starts
// (sooner after a tap), continued only by a tap on a complete page, then
// the enter-game screen.
#include "tests/screens/EntryFlowFixture.h"

#include "engine/Sprite.h"
#include "screens/entry/EnterGameScene.h"
#include "screens/entry/StoryScene.h"

namespace screentest {
namespace {

class StorySceneTest : public EntryScreenTest {
 protected:
  StoryScene* Open() {
    Show(StoryScene::scene());
    StoryScene* story = Mng().m_pStoryScene;
    EXPECT_NE(story, nullptr);
    return story;
  }
  void TapScreen() { Tap({320, 480}); }
  static std::string Page(const StoryScene* s) { return s->GetPageLabel()->getString(); }
};

TEST_F(StorySceneTest, LayoutKeepsThePageTopFixedAndCentresTheContinueLine) {
  StoryScene* story = Open();
  ASSERT_NE(story, nullptr);
  eng::Sprite* bk = m_Engine.findSprite("juqing.png");
  ASSERT_NE(bk, nullptr);
  EXPECT_FLOAT_EQ(bk->getScale(), 2);
  EXPECT_EQ(bk->getPosition(), eng::Vec2(0, 0));

  eng::Label* page = story->GetPageLabel();
  EXPECT_EQ(page->getFontSize(), 40);
  EXPECT_EQ(page->getBoxSize(), eng::Size(600, 600));
  EXPECT_EQ(page->getAnchorPoint(), eng::Vec2(0, 0));
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(page->getPositionX(), 16);
  EXPECT_FLOAT_EQ(page->getPositionY() + page->getContentSize().height, 960 - 154);

  eng::Label* more = story->GetContinueLabel();
  EXPECT_EQ(more->getString(), T("story_continue"));
  EXPECT_FLOAT_EQ(more->getPositionY(), 160);
  EXPECT_NEAR(more->getPositionX() + more->getContentSize().width / 2, 320, 0.5f);
}

TEST_F(StorySceneTest, APageAppearsWholeATickAfterItStartsOrRightAfterATap) {
  StoryScene* story = Open();
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(Page(story), "");
  EXPECT_FALSE(story->GetContinueLabel()->isVisible());
  StepFor(0.05f);
  EXPECT_FALSE(story->IsPageComplete());
  StepFor(0.06f);
  EXPECT_TRUE(story->IsPageComplete());
  EXPECT_EQ(Page(story), T("story_text_one"));
  EXPECT_TRUE(story->GetContinueLabel()->isVisible());

  // Page two, hurried by a tap: shown one frame later, page number unchanged.
  TapScreen();
  ASSERT_EQ(story->GetPage(), 1);
  EXPECT_FALSE(story->IsPageComplete());
  EXPECT_FALSE(story->GetContinueLabel()->isVisible());
  m_Engine.touchDown({320, 480});
  m_Engine.touchUp({320, 480});
  EXPECT_TRUE(story->IsFast());
  Step();
  EXPECT_TRUE(story->IsPageComplete());
  EXPECT_EQ(story->GetPage(), 1) << "a tap on an unfinished page never skips it";
  EXPECT_EQ(Page(story), T("story_text_two"));
}

TEST_F(StorySceneTest, TheThirdTapAfterThreeCompletePagesOpensTheEnterGameScreenOnce) {
  StoryScene* story = Open();
  ASSERT_NE(story, nullptr);
  for (int page = 0; page < StoryScene::kPageCount; ++page) {
    StepFor(0.12f);
    ASSERT_TRUE(story->IsPageComplete()) << page;
    static const char* const keys[] = {"story_text_one", "story_text_two", "story_text_three"};
    EXPECT_EQ(Page(story), T(keys[page]));
    if (page < 2) {
      TapScreen();
      EXPECT_EQ(Mng().m_pEnterGameScene, nullptr);
    }
  }
  // Two taps land in the same frame: only the first may switch, or the
  // second would replace the new screen with an empty scene.
  for (int i = 0; i < 2; ++i) {
    Director()->queueTouch(eng::TouchPhase::Began, 1, {320, 480});
    Director()->queueTouch(eng::TouchPhase::Ended, 1, {320, 480});
  }
  Step(2);
  ASSERT_NE(Mng().m_pEnterGameScene, nullptr);
  EXPECT_EQ(Mng().m_pStoryScene, nullptr);
  EXPECT_EQ(FindAll<EnterGameScene>().size(), 1u);
}

TEST_F(StorySceneTest, OnlyOneStoryScreenAtATime) {
  Open();
  eng::Scene* again = StoryScene::scene();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->getChildren().empty());
}

TEST_F(StorySceneTest, ContentByLengthNeverSplitsACharacter) {
  StoryScene* story = Open();
  ASSERT_NE(story, nullptr);
  const std::string text = T("story_text_one");
  ASSERT_GT(text.size(), 6u);
  // The text starts with three-byte characters: 4 bytes show one of them.
  EXPECT_EQ(story->getContentByLength(4), text.substr(0, 3));
  EXPECT_EQ(story->getContentByLength(0), "");
  EXPECT_EQ(story->getContentByLength(-3), "");
  EXPECT_EQ(story->getContentByLength(1 << 20), text);
}

}  // namespace
}  // namespace screentest
