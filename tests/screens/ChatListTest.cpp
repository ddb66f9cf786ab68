// The chat line list: lines stacked upward from the bottom edge, newest
// lowest; hidden once no room is left below the top; the channel filter;
// the colour by kind; new lines and the whole log moving.
#include "tests/screens/AppScreenFixture.h"

#include "screens/game/MainScene.h"
#include "widgets/ChatList.h"

namespace screentest {
namespace {

class ChatListTest : public AppScreenTest {
 protected:
  void SetUp() override {
    AppScreenTest::SetUp();
    g_PlayerInfo.Build();
  }
  // A list on the running scene between `bottom` and `top`, drawn unfiltered.
  ChatList* MakeList(int bottom, int top) {
    ChatList* list = ChatList::create();
    Running()->addChild(list);
    list->SetPos(15, bottom, top);
    list->ShowChat(0);
    return list;
  }
  static eng::Label* LabelOf(ChatList* list, int i) { return list->m_Chat[static_cast<size_t>(i)].m_pLabel; }
  static float Top(ChatList* list, int i) { return LabelOf(list, i)->getPositionY(); }
  static int Height(ChatList* list, int i) { return list->m_Chat[static_cast<size_t>(i)].m_nHeight; }
};

TEST_F(ChatListTest, LinesStackUpwardNewestAtTheBottom) {
  g_PlayerInfo.AddChat(1, 1, "first");
  g_PlayerInfo.AddChat(2, 0, std::string(60, 'w').c_str());  // wraps onto a second line
  g_PlayerInfo.AddChat(1, 1, "third");
  ChatList* list = MakeList(135, 900);
  ASSERT_NE(LabelOf(list, 2), nullptr);
  EXPECT_EQ(LabelOf(list, 0)->getString(), "first");
  EXPECT_EQ(LabelOf(list, 0)->getParent(), list);
  EXPECT_EQ(LabelOf(list, 0)->getFontName(), "Helvetica");
  EXPECT_FLOAT_EQ(LabelOf(list, 0)->getFontSize(), 32);
  EXPECT_EQ(LabelOf(list, 0)->getBoxSize(), eng::Size(610, 120));
  EXPECT_EQ(LabelOf(list, 0)->getAnchorPoint(), eng::Vec2(0, 1));
  EXPECT_EQ(Height(list, 1), 2 * Height(list, 0)) << "heights are the text's, not the box's";
  EXPECT_GT(Height(list, 0), 0);

  // Each label hangs from its top-left corner; the newest sits on the bottom.
  EXPECT_EQ(LabelOf(list, 2)->getPosition(), eng::Vec2(15, 135.0f + Height(list, 2)));
  EXPECT_FLOAT_EQ(Top(list, 1), Top(list, 2) + Height(list, 1));
  EXPECT_FLOAT_EQ(Top(list, 0), Top(list, 1) + Height(list, 0));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_Engine.isShown(LabelOf(list, i)));
  EXPECT_EQ(LabelOf(list, 3), nullptr);
}

TEST_F(ChatListTest, LinesWithNoRoomLeftAreHidden) {
  // Thirty two-line entries, 80 points each, from bottom 100: the bottom of
  // line k from the newest is 100 + 80k, so the tenth from the newest
  // (bottom 820) still shows, reaching up to 900, and the eleventh, whose
  // bottom would be at the top (900), is the first hidden.
  for (int i = 0; i < 30; ++i) g_PlayerInfo.AddChat(1, 1, std::string(60, static_cast<char>('a' + i % 26)).c_str());
  ChatList* list = MakeList(100, 900);
  ASSERT_EQ(Height(list, 29), 80);
  for (int k = 0; k < 30; ++k) {
    eng::Label* label = LabelOf(list, 29 - k);
    EXPECT_EQ(m_Engine.isShown(label), k < 10) << "line " << k << " from the newest";
    if (k < 10) {
      EXPECT_FLOAT_EQ(label->getPositionY(), 100.0f + 80 * (k + 1));
    }
  }
}

TEST_F(ChatListTest, FilterShowsOneChannelWithoutGaps) {
  for (int i = 0; i < 6; ++i) g_PlayerInfo.AddChat(i % 2 ? 2 : 1, 0, ("line " + std::to_string(i)).c_str());
  ChatList* list = MakeList(135, 900);
  const float h = static_cast<float>(Height(list, 0));
  list->ShowChat(2);
  EXPECT_FLOAT_EQ(Top(list, 5), 135 + h);
  EXPECT_FLOAT_EQ(Top(list, 3), 135 + 2 * h);
  EXPECT_FLOAT_EQ(Top(list, 1), 135 + 3 * h);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m_Engine.isShown(LabelOf(list, i)), i % 2 == 1) << i;
  list->ShowChat(1);
  EXPECT_FLOAT_EQ(Top(list, 4), 135 + h);
  list->ShowChat(0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(m_Engine.isShown(LabelOf(list, i))) << i;
    EXPECT_FLOAT_EQ(Top(list, i), 135 + (6 - i) * h);
  }
}

TEST_F(ChatListTest, ColourByKind) {
  const struct {
    int kind;
    eng::Color3B colour;
  } cases[] = {{2, {175, 30, 30}}, {3, {30, 175, 50}}, {4, {255, 0, 0}},   {5, {255, 0, 0}},   {6, {255, 255, 0}},
               {7, {255, 255, 0}}, {8, {255, 255, 0}}, {0, {255, 255, 255}}, {1, {255, 255, 255}}, {10, {255, 255, 255}}};
  for (const auto& c : cases) g_PlayerInfo.AddChat(2, c.kind, "x");
  ChatList* list = MakeList(135, 900);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(LabelOf(list, static_cast<int>(i))->getColor(), cases[i].colour) << cases[i].kind;
}

TEST_F(ChatListTest, NewLinesAddTheirLabelsAndAMovedLogRefillsEveryLine) {
  ChatList* list = MakeList(135, 900);
  EXPECT_EQ(list->getChildrenCount(), 0u);
  list->AddChat(g_PlayerInfo.AddChat(1, 1, "one"));
  Step();
  EXPECT_EQ(list->getChildrenCount(), 1u);
  // Two lines since the list was last told: both get their labels, so none
  // is left without an owner.
  g_PlayerInfo.AddChat(1, 1, "two");
  list->AddChat(g_PlayerInfo.AddChat(1, 1, "three"));
  Step();
  EXPECT_EQ(list->getChildrenCount(), 3u);
  EXPECT_EQ(LabelOf(list, 1)->getParent(), list);

  for (int i = 3; i < 30; ++i) list->AddChat(g_PlayerInfo.AddChat(1, i == 29 ? 2 : 1, ("n" + std::to_string(i)).c_str()));
  Step();
  ASSERT_EQ(list->getChildrenCount(), 30u);
  eng::Label* lastLabel = LabelOf(list, 29);
  ASSERT_EQ(g_PlayerInfo.AddChat(2, 0, "newest"), -1);
  list->AddChat(-1);
  Step();
  EXPECT_EQ(list->getChildrenCount(), 30u) << "no label is added when the log moved";
  EXPECT_EQ(LabelOf(list, 29), lastLabel) << "labels stay; their texts move";
  EXPECT_EQ(lastLabel->getString(), "newest");
  EXPECT_EQ(LabelOf(list, 0)->getString(), "two");
  EXPECT_EQ(LabelOf(list, 28)->getColor(), (eng::Color3B{175, 30, 30})) << "n29 moved up with its colour";
  EXPECT_EQ(lastLabel->getColor(), eng::kWhite) << "the kind-0 line does not keep the red of the line before";
  EXPECT_FLOAT_EQ(lastLabel->getPositionY(), 135.0f + Height(list, 29));
  Step(2);  // the frame's autorelease pool drains: every label is still owned
  EXPECT_EQ(LabelOf(list, 0)->getString(), "two");
}

TEST_F(ChatListTest, MainScreenRedrawsOnEveryNewLineWhileVisible) {
  Mng().onEnterGame();
  g_PlayerInfo.m_bServerGGShown = 1;
  Director()->replaceScene(MainScene::scene());
  Step();
  MainScene* main = Mng().m_pMainScene;
  ASSERT_NE(main, nullptr);
  ChatList* list = main->m_pChatList;
  g_PlayerInfo.AddChat(1, 1, "seen");
  Step();
  ASSERT_NE(LabelOf(list, 0), nullptr);
  EXPECT_TRUE(m_Engine.isShown(LabelOf(list, 0)));

  main->setVisible(false);
  g_PlayerInfo.AddChat(1, 1, "missed");
  Step(2);
  EXPECT_EQ(LabelOf(list, 1), nullptr) << "a hidden main screen is not told";
  main->setVisible(true);
  g_PlayerInfo.AddChat(1, 1, "back");
  Step();
  EXPECT_TRUE(m_Engine.isShown(LabelOf(list, 1)));
  EXPECT_TRUE(m_Engine.isShown(LabelOf(list, 2)));
  EXPECT_FLOAT_EQ(Top(list, 2), 350.0f + Height(list, 2));

  for (int i = 3; i < 30; ++i) g_PlayerInfo.AddChat(1, 1, ("n" + std::to_string(i)).c_str());
  g_PlayerInfo.AddChat(1, 1, "evicting");
  Step();
  EXPECT_EQ(LabelOf(list, 29)->getString(), "evicting");
  EXPECT_EQ(LabelOf(list, 0)->getString(), "missed");
  EXPECT_TRUE(m_Engine.isShown(LabelOf(list, 29)));
  EXPECT_FALSE(m_Engine.isShown(LabelOf(list, 0))) << "only the newest lines fit below 610";
}

// A burst of lines within one frame costs one layout at that frame: nothing
// is drawn line by line, and the frame shows the newest lines in place.
TEST_F(ChatListTest, ABurstOfLinesIsLaidOutOnceAtTheFrame) {
  ChatList* list = MakeList(135, 900);
  list->AddChat(g_PlayerInfo.AddChat(1, 1, "before"));
  Step();
  eng::Label* first = LabelOf(list, 0);
  ASSERT_NE(first, nullptr);
  const eng::Vec2 placed = first->getPosition();
  for (int i = 0; i < 2000; ++i) list->AddChat(g_PlayerInfo.AddChat(2, 0, ("flood " + std::to_string(i)).c_str()));
  list->ShowChat(2);
  EXPECT_TRUE(list->IsLayoutPending());
  EXPECT_EQ(first->getString(), "before") << "no label is refilled before the frame";
  EXPECT_EQ(first->getPosition(), placed);
  Step();
  EXPECT_FALSE(list->IsLayoutPending());
  EXPECT_EQ(LabelOf(list, 29)->getString(), "flood 1999");
  EXPECT_EQ(LabelOf(list, 0)->getString(), "flood 1970");
  EXPECT_FLOAT_EQ(Top(list, 29), 135.0f + Height(list, 29)) << "the newest sits on the bottom";
  EXPECT_FLOAT_EQ(Top(list, 28), Top(list, 29) + Height(list, 28));
  g_PlayerInfo.AddChat(1, 1, "other channel");
  list->AddChat(-1);
  Step();
  EXPECT_FALSE(m_Engine.isShown(LabelOf(list, 29))) << "the filter set while lines waited holds";
}

}  // namespace
}  // namespace screentest
