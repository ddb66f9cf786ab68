// The map and the travel screen: the area list with the current area
// disabled and scrolled into view, the stamina check, the tap-or-drag rule,
// the countdown, both arrival orders, each kind met on arrival, a repeated
// confirmation, and refusals that lead back to the main screen.
#include "screens/game/MapScene.h"
#include "screens/game/MoveScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchTrapScene.h"
#include "tests/screens/MainScreenFixture.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Plays the map and travel screens through touches, stepped frames and message bodies over the
// loopback connection. SetUp leaves a logged-in session; OpenMap then reaches the map by way of
// the main screen, while OpenTravel starts the travel screen directly for a chosen area. Outcomes
// are read from the scene pointers in Mng(), the tip, g_PlayerInfo and the next request at the
// peer. That state is shared, so loops set what they depend on at the start of a pass and end on a
// screen from which the next pass can start. Scene pointers are read after stepping, because a
// scene change lands on a later frame.
class MapTravelTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so the failure has
    // to be looked for here before the session is used.
    if (HasFatalFailure()) return;
    // Connect also reads off the login request, so the first NextRequest of a test sees a request
    // that the test itself caused.
    Connect();
  }

  // Uses the main screen that is up, or brings one up when another screen is running, and then
  // opens the map through its move handler. Rows and labels taken from an earlier map must be
  // fetched again afterwards.
  MapScene* OpenMap() {
    MainScene* main = Mng().m_pMainScene ? Mng().m_pMainScene : ShowMain();
    if (!main) return nullptr;
    main->onMove(nullptr);
    Step(2);
    return Mng().m_pMapScene;
  }
  // Keeps the order of the button array and leaves out empty slots, so an index equals an area ID
  // only while there are no gaps. The first test checks that through the row tags.
  static std::vector<eng::ImageMenuItem*> Rows(MapScene* map) {
    std::vector<eng::ImageMenuItem*> rows;
    for (auto& b : map->m_pMapList->m_MapBtn)
      if (b.m_pItem) rows.push_back(b.m_pItem);
    return rows;
  }
  static eng::Vec2 Centre(const eng::Node* n) { return eng::test::HeadlessEngine::worldCentre(n); }
  // A row inside the window other than the current area's.
  static eng::ImageMenuItem* VisibleOtherRow(MapScene* map) {
    // The list can hold rows scrolled out of sight, so a row counts only when its centre lies in
    // the window. The tighter limits of 200 and 800 also leave room for the 60-point drag, which
    // ends below 860.
    const eng::Rect window({0, MapScene::kViewBottom}, {640, MapScene::kViewHeight});
    for (eng::ImageMenuItem* row : Rows(map))
      if (row->isEnabled() && window.containsPoint(Centre(row)) && Centre(row).y < 800 && Centre(row).y > 200)
        return row;
    return nullptr;
  }
  // Lines in the log.
  static int LogLines() {
    int n = 0;
    // The comparison adds 1 or 0, so entries with a negative type are not counted.
    for (const auto& line : g_PlayerInfo.m_ChatText) n += line.m_nType >= 0;
    return n;
  }
  TipWnd* Tip() const { return Mng().m_pTipWnd; }
  // Gives an empty string when there is no tip or no label, so a comparison fails with a message
  // instead of reading through null.
  std::string TipString() const { return Tip() && Tip()->m_pTextLabel ? Tip()->m_pTextLabel->getString() : ""; }
  // Presses OK, which also runs what the tip stands for: the travel question sends the move, and
  // the stamina tip leads to the main screen. Without a tip only the two frames run.
  void CloseTip() {
    if (Tip()) Tip()->onOK(nullptr);
    Step(2);
  }

  // The destination is stored before the scene is created. This path skips the map's stamina check
  // and question and sends no move request, so tests deliver the server's answer without reading a
  // request first.
  MoveScene* OpenTravel(int destination) {
    g_PlayerInfo.m_nMoveMapID = destination;
    Director()->replaceScene(MoveScene::scene());
    Step();
    return Mng().m_pMoveScene;
  }
};

TEST_F(MapTravelTest, EveryAreaWithItsCountAndTheCurrentOneDisabled) {
  MapScene* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const MapDataLib& areas = g_MainApp.m_LibMngData.m_MapDataLib;
  const auto rows = Rows(map);
  ASSERT_EQ(static_cast<int>(rows.size()), areas.m_nMapCount);
  for (int i = 0; i < areas.m_nMapCount; ++i) {
    eng::ImageMenuItem* row = rows[static_cast<size_t>(i)];
    EXPECT_EQ(row->getTag(), i);
    // FillRole puts the role in area 2, so row 2 is the one that is disabled.
    EXPECT_EQ(row->isEnabled(), i != 2) << i;
    // Rows go down the list 108 points apart: row 0 at 652, row 1 at 544, row 2 at 436.
    EXPECT_EQ(row->getPosition(), eng::Vec2(8, 652 - 108 * i));
    const std::string count = std::to_string(g_PlayerInfo.m_nScenePlayerNub[static_cast<size_t>(i)]);
    EXPECT_EQ(UiBuild::CaptionOf(row)->getString(),
              std::string(areas.GetMapNameByID(i)) + " (" + count + Text("text_ren") + ")");
  }
  EXPECT_TRUE(ShownLabel(Text("text_move")));

  // The current area's row does nothing when pressed.
  Tap(Centre(rows[2]));
  EXPECT_EQ(Tip(), nullptr);
}

// By 652 - 108 * i, row 10 lies at -428 and row 19 at -1400. The offsets 823 and 1400 lift them to
// 395 and 0, while row 0 needs no scrolling.
TEST_F(MapTravelTest, TheCurrentAreaIsScrolledNearTheTop) {
  const struct {
    int area;
    float offset;
  } cases[] = {{0, 0}, {10, 823}, {19, 1400}};
  for (const auto& k : cases) {
    g_PlayerInfo.m_Attr.m_nMapID = k.area;
    MapScene* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->m_pScrollView->getContentOffset().y, k.offset) << k.area;
    const float y = Centre(Rows(map)[static_cast<size_t>(k.area)]).y;
    EXPECT_GT(y, MapScene::kViewBottom) << "inside the window";
    EXPECT_LT(y, MapScene::kViewBottom + MapScene::kViewHeight);
    // Back to the main screen, so that the next pass opens a new map that scrolls for its own
    // area.
    map->onBack(nullptr);
    Step(2);
  }
}

TEST_F(MapTravelTest, StaminaDecidesBetweenConfirmationAndRefusal) {
  // The two sides of the limit: 9 is refused and 10 is enough. The refusal goes first because it
  // ends on the main screen, from which the next pass opens the map.
  for (const int tili : {9, 10}) {
    g_PlayerInfo.m_Attr.m_nTiLi = tili;
    // No row has the tag -1, so a destination stored by mistake would show.
    g_PlayerInfo.m_nMoveMapID = -1;
    MapScene* map = OpenMap();
    ASSERT_NE(map, nullptr);
    eng::ImageMenuItem* row = VisibleOtherRow(map);
    ASSERT_NE(row, nullptr);
    const int area = row->getTag();  // the row goes with the map screen when the tip closes
    Tap(Centre(row));
    ASSERT_NE(Tip(), nullptr) << tili;
    if (tili == 9) {
      EXPECT_EQ(Tip()->getType(), TipWnd::TIP_NO_TILI);
      EXPECT_EQ(TipString(), Text("tip_tili_no"));
      EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, -1) << "nothing stored";
      CloseTip();
      EXPECT_NE(Mng().m_pMainScene, nullptr) << "the tip leads back to the main screen";
      EXPECT_TRUE(NoRequest());
    } else {
      EXPECT_EQ(Tip()->getType(), TipWnd::TIP_MOVE);
      EXPECT_EQ(TipString(), Text("tip_move_ok"));
      EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, area);
      CloseTip();
      ASSERT_EQ(NextRequest(), MSG_CTOS_Move);
      EXPECT_EQ(RequestInt(0), area);
      EXPECT_NE(Mng().m_pMoveScene, nullptr);
    }
  }
}

TEST_F(MapTravelTest, CancelOfTheQuestionsStaysOrLeadsBackAndOkWakesASleepingRole) {
  // With 9 Cancel ends on the main screen, with 10 on the map. The order matters, since the code
  // after the loop goes on from that open map with stamina 10 and the role still asleep.
  for (const int tili : {9, 10}) {
    SCOPED_TRACE(tili);
    g_PlayerInfo.m_Attr.m_nTiLi = tili;
    g_PlayerInfo.m_Attr.m_nState = 2;
    MapScene* map = OpenMap();
    ASSERT_NE(map, nullptr);
    Tap(Centre(VisibleOtherRow(map)));
    ASSERT_NE(Tip(), nullptr);
    Tip()->onCancal(nullptr);
    Step(2);
    EXPECT_TRUE(NoRequest());
    EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 2);
    // Refused for stamina Cancel leads back too; the travel question stays.
    EXPECT_EQ(Mng().m_pMainScene != nullptr, tili == 9);
    EXPECT_EQ(Mng().m_pMapScene != nullptr, tili == 10);
  }
  Tap(Centre(VisibleOtherRow(Mng().m_pMapScene)));
  CloseTip();
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 0) << "woken before it travels";
  // Requests are read in the order they were sent, so these two reads also prove that the wake-up
  // goes out before the move.
  ASSERT_EQ(NextRequest(), MSG_CTOS_State);
  EXPECT_EQ(RequestInt(0), 0);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Move);
  EXPECT_NE(Mng().m_pMoveScene, nullptr);
}

TEST_F(MapTravelTest, TheListIsClippedBelowTheTitleBanner) {
  // Area 0 opens the list without any scrolling, which is the rest position measured below.
  g_PlayerInfo.m_Attr.m_nMapID = 0;
  MapScene* map = OpenMap();
  ASSERT_NE(map, nullptr);
  eng::Sprite* title = m_Engine.findSprite("shijie_up.png");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(map->m_pScrollView->clipsChildren());
  const eng::Rect clip = map->m_pScrollView->clipRectInWorld();
  EXPECT_LE(clip.getMaxY(), WorldBox(title).getMinY()) << "no row shows over or under the banner";
  const eng::Rect first = WorldBox(Rows(map)[0]);
  EXPECT_LE(first.getMaxY(), clip.getMaxY()) << "at rest the first row shows whole";
  EXPECT_GE(first.getMinY(), clip.getMinY());
  // Up to 24 points may lie between the top of the first row and the top of the clip.
  EXPECT_GE(first.getMaxY(), clip.getMaxY() - 24) << "and near the top";
}

TEST_F(MapTravelTest, AFingerThatTravelsScrollsAndChoosesNothing) {
  MapScene* map = OpenMap();
  ASSERT_NE(map, nullptr);
  eng::ImageMenuItem* row = VisibleOtherRow(map);
  ASSERT_NE(row, nullptr);
  // Within the slop a press is still a tap; beyond it the list only scrolls.
  const eng::Vec2 start = Centre(row);
  m_Engine.touchDown(start, 1);
  m_Engine.touchMove(start + eng::Vec2(0, 15), 1);
  m_Engine.touchUp(start + eng::Vec2(0, 15), 1);
  ASSERT_NE(Tip(), nullptr) << "15 points: a tap";
  CloseTip();  // type 1: the travel is sent
  ASSERT_EQ(NextRequest(), MSG_CTOS_Move);

  // The travel screen has replaced the earlier map, so both the map and the row are looked up
  // anew.
  map = OpenMap();
  ASSERT_NE(map, nullptr);
  row = VisibleOtherRow(map);
  const float before = map->m_pScrollView->getContentOffset().y;
  const eng::Vec2 from = Centre(row);
  m_Engine.touchDown(from, 1);
  // The first move, 25 points from the start, already breaks the tap; the second carries the drag
  // on to 60.
  m_Engine.touchMove(from + eng::Vec2(0, 25), 1);
  m_Engine.touchMove(from + eng::Vec2(0, 60), 1);
  m_Engine.touchUp(from + eng::Vec2(0, 60), 1);
  StepFor(0.5f);
  EXPECT_EQ(Tip(), nullptr) << "a drag chooses nothing: " << TipString();
  EXPECT_FALSE(row->isSelected());
  EXPECT_NE(map->m_pScrollView->getContentOffset().y, before) << "it scrolled";
  EXPECT_TRUE(NoRequest());
}

TEST_F(MapTravelTest, BackButtonAndBackKeyReturnToTheMainScreen) {
  MapScene* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // The back button is the first child of the map's menu.
  eng::Node* back = map->m_pMenu->getChildren().front();
  Tap(Centre(back));
  Step();
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_EQ(Mng().m_pMapScene, nullptr);
  ASSERT_NE(OpenMap(), nullptr);
  m_Engine.backKey();
  Step(2);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_TRUE(NoRequest());
}

TEST_F(MapTravelTest, TheCountdownShowsFiveToZeroThenWaitsForTheServer) {
  MoveScene* move = OpenTravel(7);
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(ShownLabel(UiBuild::AreaName(7)));
  // Each pass reads the label before its second runs, so "5" is checked at the start and "0" after
  // five seconds. The loop ends at six.
  for (const char* shown : {"5", "4", "3", "2", "1", "0"}) {
    EXPECT_EQ(move->m_pTimeLabel->getString(), shown);
    StepFor(1.0f);
  }
  StepFor(1.0f);
  EXPECT_EQ(move->m_nMoveNub, 1) << "the countdown is one of the two conditions";
  EXPECT_EQ(Mng().m_pMoveScene, move) << "no confirmation yet";
}

TEST_F(MapTravelTest, AMoveNeverAnsweredEndsTheSessionAtTheDeadline) {
  // Set before the travel screen opens. With a limit of 8 seconds, the checks fall at 7.5, still
  // waiting, and at 8.5, ended.
  m_pSettings->setInt("RequestTimeout", 8);
  ASSERT_NE(OpenTravel(7), nullptr);
  StepFor(7.5f);
  EXPECT_NE(Mng().m_pMoveScene, nullptr) << "still waiting";
  StepFor(1.0f);
  Step(2);
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(TipString(), Text("tip_server_del"));
}

TEST_F(MapTravelTest, AnAnsweredMoveHasNoDeadline) {
  m_pSettings->setInt("RequestTimeout", 8);
  // Confirmed: the arrival screen stays past the deadline.
  ASSERT_NE(OpenTravel(7), nullptr);
  // Kind 3 means nothing was met, so the arrival is the main screen. The move body holds the
  // result, 1 for confirmed, and then the area.
  Deliver({Body(MSG_STOC_Touch_Type, {3, 1}), Body(MSG_STOC_Player_Move, {1, 7})});
  StepFor(10.0f);
  EXPECT_TRUE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  // Refused: its tip waits for the player as long as it takes.
  ASSERT_NE(OpenTravel(8), nullptr);
  Deliver(Body(MSG_STOC_Player_Move, {-1, 8}));
  StepFor(10.0f);
  EXPECT_TRUE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_EQ(TipString(), Text("tip_move_error"));
}

TEST_F(MapTravelTest, ArrivalOpensAtTheLaterOfCountdownAndConfirmation) {
  // Early confirmation: the arrival waits for the countdown (about six seconds).
  ASSERT_NE(OpenTravel(7), nullptr);
  StepFor(1.0f);
  Deliver({Body(MSG_STOC_Touch_Type, {3, 1}), Body(MSG_STOC_Player_Move, {1, 7})});
  // The area changes with the confirmation, not with the arrival, which is still some seconds
  // away.
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nMapID, 7);
  // About 5.1 seconds have now passed, counting the frames that Deliver ran; the next 1.5 bring it
  // to about 6.6, past the end of the countdown.
  StepFor(4.0f);
  EXPECT_NE(Mng().m_pMoveScene, nullptr) << "still counting";
  StepFor(1.5f);
  Step();
  EXPECT_NE(Mng().m_pMainScene, nullptr);

  // Late confirmation: the arrival opens at once on it.
  ASSERT_NE(OpenTravel(8), nullptr);
  StepFor(10.0f);
  EXPECT_NE(Mng().m_pMoveScene, nullptr);
  Deliver({Body(MSG_STOC_Touch_Type, {3, 1}), Body(MSG_STOC_Player_Move, {1, 8})});
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_EQ(Mng().m_pMoveScene, nullptr);
}

TEST_F(MapTravelTest, EachKindOnArrivalOpensItsScreen) {
  // No body in this test brings an item, so the one for kind 1 is put in place beforehand.
  g_PlayerInfo.m_TouchItem.m_nItemID = 10001;
  const struct {
    int kind;  // -1: none came
    const char* screen;
  } cases[] = {{1, "item"}, {2, "trap"}, {3, "main"}, {4, "combat"}, {5, "combat"}, {-1, "combat"}};
  for (const auto& k : cases) {
    ASSERT_NE(OpenTravel(4), nullptr);
    // The countdown is over before the answer comes, so the arrival opens while Deliver runs its
    // frames.
    StepFor(6.5f);
    // Counted after the wait, so that only lines written by the arrival make a difference.
    const int lines = LogLines();
    std::vector<lwtest::Bytes> bodies;
    if (k.kind >= 0) bodies.push_back(Body(MSG_STOC_Touch_Type, {k.kind, 1}));
    bodies.push_back(Body(MSG_STOC_Player_Move, {1, 4}));
    Deliver(bodies);
    Step(2);
    // The first pointer that is set gives the name, with the encounter screens asked before the
    // main screen.
    const std::string screen = Mng().m_pTouchItemScene      ? "item"
                               : Mng().m_pTouchTrapScene    ? "trap"
                               : Mng().m_pTouchMonsterScene ? "combat"
                               : Mng().m_pMainScene         ? "main"
                                                            : "none";
    EXPECT_EQ(screen, k.screen) << k.kind;
    EXPECT_EQ(Mng().m_pMoveScene, nullptr);
    EXPECT_EQ(LogLines(), lines + (k.kind == 3 ? 1 : 0)) << "one log line for nothing met";
    EXPECT_TRUE(NoRequest()) << "the arrival is plain: nothing is sent";
  }
}

TEST_F(MapTravelTest, ASecondConfirmationOpensNothingMore) {
  ASSERT_NE(OpenTravel(4), nullptr);
  StepFor(6.5f);
  const int lines = LogLines();
  // All three bodies are queued before any frame runs, so the second confirmation follows directly
  // on the first.
  Deliver({Body(MSG_STOC_Touch_Type, {3, 1}), Body(MSG_STOC_Player_Move, {1, 4}),
           Body(MSG_STOC_Player_Move, {1, 4})});
  Step(2);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_EQ(LogLines(), lines + 1) << "one arrival, one line";
}

TEST_F(MapTravelTest, ARefusedOrImpossibleMoveLeadsBackToTheMainScreen) {
  // A refusal, then two confirmations for areas that do not exist, 25 and -3. All three must be
  // handled alike.
  for (const auto& answer : {std::vector<int32_t>{-1, 2}, std::vector<int32_t>{1, 25}, std::vector<int32_t>{1, -3}}) {
    ASSERT_NE(OpenTravel(4), nullptr);
    Deliver(Body(MSG_STOC_Player_Move, {answer[0], answer[1]}));
    EXPECT_EQ(g_PlayerInfo.m_Attr.m_nMapID, 2) << "the area does not change";
    ASSERT_NE(Tip(), nullptr);
    EXPECT_EQ(TipString(), Text("tip_move_error"));
    EXPECT_EQ(Tip()->getType(), TipWnd::TIP_NO_TILI) << "its buttons lead to the main screen";
    // Longer than the countdown of about six seconds, so its end alone must not open an arrival.
    StepFor(8.0f);
    EXPECT_NE(Mng().m_pMoveScene, nullptr) << "no arrival without a confirmation";
    CloseTip();
    EXPECT_NE(Mng().m_pMainScene, nullptr);
  }
  // Away from the travel screen the refusal is a plain tip.
  ShowMain();
  Deliver(Body(MSG_STOC_Player_Move, {-1, 2}));
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_NOTICE);
  CloseTip();
}

}  // namespace
}  // namespace screentest
