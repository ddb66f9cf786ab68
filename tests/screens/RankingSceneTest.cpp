// The rankings screen: the kill and survival lists fetched page by page and
// drawn once complete, the attack log asked for on its tab, the rows' places
// and texts as holders move between kinds, the player's own place, the page
// requests when the list is pushed past its end, and the way back.
#include "tests/screens/MainScreenFixture.h"

#include "screens/social/RankingListScene.h"
#include "widgets/LoadingLayer.h"

namespace screentest {
namespace {

// Drives the rankings screen from both ends: a test seeds g_PlayerInfo or delivers server
// messages, then reads the rows, footer and scroll size the scene built from that state. Open()
// comes first, because Row() and the tab presses work on the scene it returns. Showing a list
// whose end flag is 0 sends a request, and a delivered page leads either to the next request or to
// the end of the list, so tests take requests and deliver answers in turn. Setting an end flag
// before Open() keeps that list quiet, and the next request then belongs to the tab under test.
class RankingSceneTest : public GameScreenTest {
 protected:
  // replaceScene leaves the new scene pending until a frame runs, so the step comes before the
  // pointer is handed out and the test works on a running screen.
  RankingListScene* Open() {
    Director()->replaceScene(RankingListScene::scene());
    Step();
    return Mng().m_pRankingListScene;
  }
  // A page of list `type`: entries first .. first + n - 1, named "P<k>",
  // state and value from the callbacks.
  template <class State, class Value>
  static lwtest::Bytes Page(int type, int first, int n, bool complete, State state, Value value) {
    lwtest::Body b(MSG_STOC_Rank);
    b.I(type).I(n);
    // k counts through the whole list, not the page, so KillPage(20, 5, true) makes P20 to P24
    // with values 80 down to 76.
    for (int k = first; k < first + n; ++k) b.F("P" + std::to_string(k), 32).I(state(k)).I(value(k));
    b.U8(complete ? 1 : 0);
    return b.b;
  }
  static lwtest::Bytes KillPage(int first, int n, bool complete) {
    return Page(0, first, n, complete, [](int) { return -1; }, [](int k) { return 100 - k; });
  }
  // The assertion only leaves this helper, not the calling test, which goes on after a null node
  // has been reported.
  void Press(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    m_Engine.tapNode(node);
    Step();
  }
  static SRank* Row(RankingListScene* s, int i) { return s->m_pRankingList->m_Rank.At(static_cast<size_t>(i)); }
  // False both for a row never made and for one made but hidden; a test that must tell them apart
  // checks Row() for null as well.
  bool RowShown(RankingListScene* s, int i) {
    SRank* row = Row(s, i);
    return row && row->m_pNode && row->m_pNode->isVisible();
  }
  bool Loading() { return Mng().m_pLoadingLayer.get() != nullptr; }
  // Fills the attack log with sentences of `lines` lines each.
  static void FillLog(std::initializer_list<int> lines, int color = 0) {
    int i = 0;
    for (int n : lines) {
      std::string text = "fight " + std::to_string(i);
      // A sentence of n lines is the short text plus n - 1 fillers, cut at the buffer's size by
      // snprintf. The line count is approximate, so tests compare measured heights instead of
      // counting lines.
      for (int k = 1; k < n; ++k) text += std::string(" and more words to fill a whole line of the row") ;
      SAttackDeadList& e = g_PlayerInfo.m_Rank.m_DeadList[static_cast<size_t>(g_PlayerInfo.m_Rank.GetDeadListFree())];
      std::snprintf(e.m_szText, sizeof e.m_szText, "%s", text.c_str());
      e.m_nColor = color;
      ++i;
    }
  }
};

TEST_F(RankingSceneTest, KillListIsFetchedPageByPageThenDrawn) {
  Connect();
  g_PlayerInfo.m_Attr.m_nKillRank = 3;
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank);
  EXPECT_EQ(RequestInt(0), 0);
  EXPECT_EQ(RequestInt(1), 0);
  EXPECT_TRUE(Loading());
  Deliver(KillPage(0, 20, false));
  EXPECT_EQ(Row(s, 0), nullptr) << "nothing drawn before the list is complete";
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank);
  // The second number of the request is the count already held: 20 entries from the first page, so
  // this page must start at P20.
  EXPECT_EQ(RequestInt(1), 20) << "the next page continues after the entries held";
  Deliver(KillPage(20, 5, true));
  EXPECT_TRUE(NoRequest());
  EXPECT_FALSE(Loading());
  EXPECT_EQ(g_PlayerInfo.m_Rank.m_nKillCount, 25);

  for (int i = 0; i < 25; ++i) {
    SRank* row = Row(s, i);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->m_pNode->getPosition(), eng::Vec2(3, 664 - 64 * i)) << i;
    EXPECT_EQ(row->m_pPlace->getString(), std::to_string(i + 1));
    EXPECT_EQ(row->m_pName->getString(), "P" + std::to_string(i));
    EXPECT_EQ(row->m_pState->getString(), Text("text_state_zc"));
    EXPECT_EQ(row->m_pValue->getString(), std::to_string(100 - i));
    EXPECT_EQ(row->m_pStripe->getFrameName(), i % 2 ? "paihang_t2.png" : "paihang_t1.png");
  }
  // The last row checked by hand: 664 - 64 * 24 = -872.
  EXPECT_EQ(Row(s, 24)->m_pNode->getPositionY(), -872);
  ASSERT_NE(s->m_pRankingList->m_pTipTTF, nullptr);
  EXPECT_EQ(s->m_pRankingList->m_pTipTTF->getString(), Text("tip_rank_no_more"));
  // The tip sits below the last row, at 654 - 64 * 25 = -946, and the content height is 64 * 25 +
  // 80 = 1680.
  EXPECT_EQ(s->m_pRankingList->m_pTipTTF->getPositionY(), -946);
  EXPECT_EQ(s->m_pScrollView->getContentSize().height, 1680);
  EXPECT_EQ(s->m_pValueHead->getString(), Text("text_kill_nub"));
  EXPECT_EQ(s->m_pMyRank->getString(), Text("text_my_rank") + " 3");

  // Called directly, in place of a pull on the list past its end, so the result depends on the end
  // flag alone.
  s->onNext();
  EXPECT_TRUE(NoRequest()) << "a complete list asks for nothing";
}

TEST_F(RankingSceneTest, SurvivalListStopsAtTheFirstRoleUnderAnHour) {
  Connect();
  g_PlayerInfo.m_Rank.m_bKillEnd = 1;  // the kill list is complete (and empty)
  g_PlayerInfo.m_Attr.m_nLifeRank = 0;
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(NoRequest());
  Press(s->m_pTab[1]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank);
  EXPECT_EQ(RequestInt(0), 1);
  // Values are seconds and rows show whole hours: 7200 gives 2 and 3640 gives 1. 3599 ends the
  // list, so even the 8000 after it gets no row.
  const int values[] = {7200, 3640, 3599, 8000};
  Deliver(Page(1, 0, 4, true, [](int k) { return k == 1 ? 0 : -1; }, [&](int k) { return values[k]; }));
  EXPECT_TRUE(RowShown(s, 0));
  EXPECT_TRUE(RowShown(s, 1));
  EXPECT_FALSE(RowShown(s, 2));
  EXPECT_EQ(Row(s, 2), nullptr) << "the row under an hour and all after it are not made";
  EXPECT_EQ(Row(s, 0)->m_pValue->getString(), "2");
  EXPECT_EQ(Row(s, 1)->m_pValue->getString(), "1");
  EXPECT_EQ(Row(s, 1)->m_pState->getString(), Text("text_state_sw")) << "state 0 or more is dead";
  EXPECT_EQ(s->m_pRankingList->m_pTipTTF->getPositionY(), 654 - 128);
  EXPECT_EQ(s->m_pScrollView->getContentSize().height, 64 * 2 + 80);
  EXPECT_EQ(s->m_pValueHead->getString(), Text("text_life"));
  // The place was set to 0 above, which the footer words as not ranked.
  EXPECT_EQ(s->m_pMyRank->getString(), Text("text_my_rank") + " " + Text("text_rank_out"));
  EXPECT_FALSE(s->m_pTab[1]->isEnabled());
  EXPECT_TRUE(s->m_pTab[0]->isEnabled());
}

TEST_F(RankingSceneTest, OwnSurvivalPlaceFollowsTheListsHourRule) {
  // Place 1 of a role that has not yet lived an hour: the list leaves it out,
  // so the footer does too; from one hour on it shows.
  const struct {
    uint32_t lifeTime;
    std::string footer;
  } cases[] = {{3599, Text("text_rank_out")}, {3600, "1"}};
  Connect();
  g_PlayerInfo.m_Rank.m_bKillEnd = 1;
  // With both lists marked complete, changing tabs asks the server for nothing and only the footer
  // changes.
  g_PlayerInfo.m_Rank.m_bLifeEnd = 1;
  g_PlayerInfo.m_Attr.m_nKillRank = 1;
  g_PlayerInfo.m_Attr.m_nLifeRank = 1;
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  for (const auto& c : cases) {
    g_PlayerInfo.m_Attr.m_nLifeTime = c.lifeTime;
    // On the second pass the survival tab is already selected and disabled, so going by way of the
    // kill tab is what makes the footer be worked out again with the new life time.
    Press(s->m_pTab[0]);
    EXPECT_EQ(s->m_pMyRank->getString(), Text("text_my_rank") + " 1") << "the kill place has no such rule";
    Press(s->m_pTab[1]);
    EXPECT_EQ(s->m_pMyRank->getString(), Text("text_my_rank") + " " + c.footer) << c.lifeTime;
  }
}

TEST_F(RankingSceneTest, AttackLogIsAskedForOnItsTabAndStackedByHeight) {
  Connect();
  g_PlayerInfo.m_Rank.m_bKillEnd = 1;
  g_PlayerInfo.m_Attr.m_nKillRank = 5;
  // The log is filled before the screen opens, so the answer below needs to carry no fights. The
  // middle sentence is the long one, which shows whether the row under it moves down by the real
  // height.
  FillLog({1, 3, 1}, 2);
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  Press(s->m_pTab[2]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Attack_List);
  EXPECT_EQ(RequestInt(0), 1) << "the cursor starts at 1";
  EXPECT_TRUE(Loading());
  // The end message carries the next cursor. 9 is stored as m_nAttackListState and must come back
  // in the request of the second visit.
  Deliver(lwtest::Body(MSG_STOC_Attack_List_End).I(9).b);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(g_PlayerInfo.m_Rank.m_nAttackListState, 9);

  // Attack rows have no fixed pitch: each starts below the one before by that row's text height
  // plus 12, and the same steps add up to the content height.
  int y = 714, height = 0;
  for (int i = 0; i < 3; ++i) {
    SRank* row = Row(s, i);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_pAttack, nullptr);
    EXPECT_EQ(row->m_nAttackHeight, static_cast<int>(row->m_pAttack->getTextSize().height));
    EXPECT_EQ(row->m_pNode->getPositionY(), y) << i;
    EXPECT_FALSE(row->m_pStripe->isVisible());
    EXPECT_NE(row->m_pAttack->getColor(), eng::kWhite) << "coloured by the entry's colour code";
    y -= row->m_nAttackHeight + 12;
    height += row->m_nAttackHeight + 12;
  }
  EXPECT_GT(Row(s, 1)->m_nAttackHeight, Row(s, 0)->m_nAttackHeight) << "a longer sentence takes more lines";
  EXPECT_EQ(s->m_pScrollView->getContentSize().height, height);
  EXPECT_TRUE(s->m_pAttackLine->isVisible());
  EXPECT_FALSE(s->m_pHeadBar->isVisible());
  // Passes whether the tip was never made or is merely hidden.
  EXPECT_FALSE(s->m_pRankingList->m_pTipTTF && s->m_pRankingList->m_pTipTTF->isVisible());
  // The kill place is 5 here, so this shows that the attack tab does not carry over the place of
  // the tab left behind.
  EXPECT_EQ(s->m_pMyRank->getString(), Text("text_my_rank") + " " + Text("text_rank_out"));

  Press(s->m_pTab[0]);
  Press(s->m_pTab[2]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Attack_List) << "asked again on every visit to the tab";
  EXPECT_EQ(RequestInt(0), 9) << "with the cursor the server gave";
}

TEST_F(RankingSceneTest, RowsKeepTheirPlaceAndTakeTheNewSentences) {
  Connect();
  // Three kill entries give the first tab real rows, so the attack log opens on a mix of used
  // holders and new ones.
  SRankKillList* kills = g_PlayerInfo.m_Rank.m_KillList.data();
  for (int k = 0; k < 3; ++k) std::snprintf(kills[k].m_szName, 32, "K%d", k);
  g_PlayerInfo.m_Rank.m_nKillCount = 3;
  g_PlayerInfo.m_Rank.m_bKillEnd = 1;
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  Press(s->m_pTab[2]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Attack_List);
  // Fifty fights fill the log; two more shift every sentence up by two.
  std::vector<lwtest::Bytes> fights;
  for (int k = 0; k < 52; ++k)
    fights.push_back(lwtest::Body(MSG_STOC_Attack_List).I(0).I(120000 + k * 100).I(0).F("A" + std::to_string(k), 32)
                         .F("", 32).F("V", 32).I(0).I(1).b);
  fights.resize(50);
  fights.push_back(lwtest::Body(MSG_STOC_Attack_List_End).I(51).b);
  Deliver(fights);
  ASSERT_NE(Row(s, 0), nullptr);
  const std::string first = Row(s, 0)->m_pAttack->getString();
  EXPECT_NE(first.find("[A0]"), std::string::npos) << first;
  Press(s->m_pTab[0]);
  Press(s->m_pTab[2]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Attack_List);
  Deliver({lwtest::Body(MSG_STOC_Attack_List).I(0).I(140000).I(0).F("A50", 32).F("", 32).F("V", 32).I(0).I(1).b,
           lwtest::Body(MSG_STOC_Attack_List).I(0).I(140100).I(0).F("A51", 32).F("", 32).F("V", 32).I(0).I(1).b,
           lwtest::Body(MSG_STOC_Attack_List_End).I(53).b});
  // A50 and A51 push A0 and A1 out of the fifty entries, leaving A2 at the top and A51 in row 49.
  EXPECT_NE(Row(s, 0)->m_pAttack->getString().find("[A2]"), std::string::npos) << "the row took the shifted entry";
  EXPECT_NE(Row(s, 49)->m_pAttack->getString().find("[A51]"), std::string::npos) << "the newest at the bottom";

  // The survival list reuses holders first made by attack rows: each gets its place.
  Press(s->m_pTab[1]);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank);
  // The smallest value is 36000 - 9 = 35991, well over an hour, so all ten entries get a row.
  Deliver(Page(1, 0, 10, true, [](int) { return -1; }, [](int k) { return 36000 - k; }));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(RowShown(s, i));
    EXPECT_EQ(Row(s, i)->m_pPlace->getString(), std::to_string(i + 1)) << i;
    EXPECT_TRUE(Row(s, i)->m_pStripe->isVisible());
    EXPECT_FALSE(Row(s, i)->m_pAttack->isVisible());
  }
  // Holder 10 was made for the attack log's fifty rows and outlives it, so it has to be hidden or
  // its old sentence would show under the ten survivors.
  EXPECT_FALSE(RowShown(s, 10)) << "attack rows beyond the list are hidden";
}

TEST_F(RankingSceneTest, PagesStopWhenTheServerHasNoMore) {
  Connect();
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank);
  // A page that stores nothing but claims more would be asked for forever.
  Deliver(KillPage(0, 0, false));
  EXPECT_TRUE(NoRequest());
  EXPECT_FALSE(Loading()) << "the waiting layer goes";
  // The page said it was not the last, so the end flag was set on this side because nothing was
  // added.
  EXPECT_EQ(g_PlayerInfo.m_Rank.m_bKillEnd, 1);
  EXPECT_EQ(s->m_pRankingList->m_pTipTTF->getString(), Text("tip_rank_no_more"));
  s->onNext();
  EXPECT_TRUE(NoRequest());

  g_PlayerInfo.m_Rank.m_bLifeEnd = 0;
  g_PlayerInfo.m_Rank.m_nLifeCount = 0;
  // The kind is set directly because pressing the tab could send a request of its own, and the one
  // expected next must come from onNext().
  s->m_nKind = 1;
  s->onNext();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Rank) << "an incomplete list asks when pulled past its end";
  EXPECT_EQ(RequestInt(0), 1);
  s->m_nKind = 2;
  s->onNext();
  EXPECT_TRUE(NoRequest()) << "the attack log has no pages";
}

TEST_F(RankingSceneTest, AFullListEndsAtAThousand) {
  Connect();
  RankingListScene* s = Open();
  ASSERT_NE(s, nullptr);
  // 23 does not divide 1000: the page starting at 989 would reach 1012, so only its first 11
  // entries fit and the list is closed at the limit.
  for (int first = 0; first < 1005; first += 23) {
    ASSERT_EQ(NextRequest(), MSG_CTOS_Rank) << first;
    EXPECT_EQ(RequestInt(1), std::min(first, 1000));
    // No page claims to be the last, so the end flag can only come from the limit.
    Deliver(KillPage(first, 23, false));
    if (g_PlayerInfo.m_Rank.m_bKillEnd) break;
  }
  EXPECT_EQ(g_PlayerInfo.m_Rank.m_nKillCount, 1000);
  EXPECT_EQ(g_PlayerInfo.m_Rank.m_bKillEnd, 1);
  EXPECT_TRUE(NoRequest());
  EXPECT_TRUE(RowShown(s, 999));
}

TEST_F(RankingSceneTest, BackButtonAndBackKeyReturnToTheMainScreen) {
  g_PlayerInfo.m_Rank.m_bKillEnd = 1;
  // Both ways back run in one test, and the base screen is put back after each so that the second
  // opening starts from the same place.
  for (bool key : {false, true}) {
    ASSERT_NE(Open(), nullptr);
    LeaveBack(key);
    EXPECT_EQ(Mng().m_pRankingListScene, nullptr) << key;
    EXPECT_NE(Mng().m_pMainScene, nullptr) << key;
    RunBaseScreen();
  }
}

}  // namespace
}  // namespace screentest
