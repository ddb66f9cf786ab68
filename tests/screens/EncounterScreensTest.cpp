// The item and trap encounters: the item's name and description by kind,
// slot and count, the situation text, pick and back, the pick answers; the
// trap's story searched or arrived, alive or dead, and the way to the death
// screen; and both screens opened by the encounter kind from the server.
#include <functional>

#include "engine/Services.h"
#include "screens/game/DeadScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchTrapScene.h"
#include "tests/screens/MainScreenFixture.h"
#include "widgets/LoadingLayer.h"
#include "widgets/StoryLine.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Puts item and trap encounters in front of the player and checks the texts, buttons, sounds and
// messages that follow. Most tests write the record into the global g_PlayerInfo with SetItem or
// SetTrap, then Open the matching scene, which reads it; the record therefore has to come first.
// The later tests deliver server messages instead and let the client pick the scene. Items come
// from the packaged table, looked up by their properties, so no real item number is fixed here.
// Scenes are left through onBack or a button before the next one opens.
const ItemDataLib& Items() { return g_MainApp.m_LibMngData.m_ItemDataLib; }

// The first item of the packaged table that fits.
const SItemData* FindItem(const std::function<bool(const SItemData&)>& fits) {
  // Table order decides, so the same table gives the same item on every run. Null entries are
  // passed over, and null comes back when nothing fits.
  for (int i = 0; i < Items().m_nItemCount; ++i)
    if (const SItemData* d = Items().GetItemByIndex(i); d && fits(*d)) return d;
  return nullptr;
}
// Type 1 combined with the slot. The tests use slots 0, 2 and 4 because the description labels the
// value differently for these three.
const SItemData* Equipment(int slot) {
  return FindItem([slot](const SItemData& d) { return d.m_nType == 1 && d.m_nEquipPos == slot; });
}
const SItemData* Medicine() {
  return FindItem([](const SItemData& d) { return d.m_nType == 3; });
}
// Chosen by the first value alone, without looking at the type. SetTrap dereferences the result,
// so the table must hold such an item.
const SItemData* TrapItem() {
  return FindItem([](const SItemData& d) { return d.m_nValue1[0] == 4; });
}

class EncounterScreensTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so without this check Connect
    // would run on a half-built fixture.
    if (HasFatalFailure()) return;
    Connect();
  }

  // Move 0 means found by searching, 1 met on arrival. The default value 12 is the number the
  // expected descriptions spell out, so changing it breaks those texts.
  static void SetItem(int id, int count, int move = 0, int value = 12, int colour = 2) {
    STouchItemData& t = g_PlayerInfo.m_TouchItem;
    t.Clear();
    t.m_nMove = move;
    t.m_nItemID = id;
    t.m_nCount = count;
    t.m_nColor = colour;
    t.m_nValue = value;
  }
  // Sets the trap record only. Whether the player died is read from m_Attr.m_nState, which the
  // caller sets separately.
  static void SetTrap(int damage, int move = 0) {
    STouchTrap& t = g_PlayerInfo.m_TouchTrap;
    t.Clear();
    t.m_nMove = move;
    t.m_nItemID = TrapItem()->m_nID;
    std::snprintf(t.m_szName, sizeof t.m_szName, "Hunter");
    t.m_nDamage = damage;
  }
  // The slot is taken by reference and read after the step, so the caller gets the new scene and
  // not the one the slot held at the call.
  template <class T>
  T* Open(const ScreenRef<T>& slot) {
    Director()->replaceScene(T::scene());
    Step();
    return slot;
  }
  // Hidden buttons are passed over, so null means either that no button has this caption or that
  // it is not shown.
  eng::ImageMenuItem* Button(const std::string& caption) {
    for (eng::ImageMenuItem* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* l = UiBuild::CaptionOf(item); l && l->getString() == caption && Shown(item)) return item;
    return nullptr;
  }
  // Taps the button's centre on the screen instead of calling its handler. The assertion ends only
  // this helper; the calling test runs on after a missing button.
  void Press(const std::string& caption) {
    eng::ImageMenuItem* b = Button(caption);
    ASSERT_NE(b, nullptr) << caption;
    Tap(eng::test::HeadlessEngine::worldCentre(b));
    Step();
  }
  // Story lines carry no tag, so they are known by shape: a child at x 62 whose first own child is
  // a label. The size test must stay ahead of front(), which needs a non-empty list. Moving the
  // text column means changing 62 here.
  static std::vector<std::string> StoryLines(eng::Node* screen) {
    std::vector<std::string> lines;
    for (eng::Node* child : screen->getChildren())
      if (child->getChildren().size() && dynamic_cast<eng::Label*>(child->getChildren().front()) &&
          child->getPosition().x == 62)
        lines.push_back(StoryLine::LineText(child));
    return lines;
  }
  std::string TipString() const {
    return Mng().m_pTipWnd && Mng().m_pTipWnd->m_pTextLabel ? Mng().m_pTipWnd->m_pTextLabel->getString() : "";
  }
  // Area 2 and its 42 people must agree with the map state in place when a test starts; nothing
  // here sets them.
  static std::string Arrival() {
    return Text("attack_move") + " " + UiBuild::AreaName(2) + "(42" + Text("text_ren") + ")";
  }
};

TEST_F(EncounterScreensTest, ItemNameAndDescriptionByKindSlotAndCount) {
  const SItemData* sword = Equipment(0);
  const SItemData* coat = Equipment(2);
  const SItemData* ring = Equipment(4);
  const SItemData* drug = Medicine();
  ASSERT_TRUE(sword && coat && ring && drug);
  const std::string durability = Text("text_naijiu");
  // The sword's text reads label, ": 12", then durability from m_nValue2[0], a line break and the
  // table's description. The ring differs by a percent sign after the 12. Medicine shows neither
  // value nor durability, but its name gains the count, as in "(3)".
  const struct {
    const SItemData* item;
    int count;
    std::string name, desc;
  } cases[] = {
      {sword, 1, sword->m_szName,
       Text("attrib_attack") + ": 12  " + durability + std::to_string(sword->m_nValue2[0]) + "\r\n" + sword->m_szDesc},
      {coat, 1, coat->m_szName,
       Text("attrib_fanyu") + ": 12  " + durability + std::to_string(coat->m_nValue2[0]) + "\r\n" + coat->m_szDesc},
      {ring, 1, ring->m_szName,
       Text("text_attack_add") + ": 12%  " + durability + std::to_string(ring->m_nValue2[0]) + "\r\n" + ring->m_szDesc},
      {drug, 3, std::string(drug->m_szName) + "(3)", Text("text_xiaoguo") + drug->m_szDesc},
  };
  for (const auto& k : cases) {
    SetItem(k.item->m_nID, k.count);
    TouchItemScene* screen = Open(Mng().m_pTouchItemScene);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_pNameLabel->getString(), k.name);
    EXPECT_EQ(screen->m_pDescLabel->getString(), k.desc);
    EXPECT_EQ(screen->m_pTypeLabel->getString(),
              Text("attack_search") + "\r\n" + Text("attack_touch_item") + "\r\n" + Text("attack_you_do"));
    // No assertion box may appear for a known item, the counterpart of the unknown-item test.
    EXPECT_TRUE(m_pBox->shown().empty());
    screen->onBack(nullptr);
    Step(2);
  }
}

TEST_F(EncounterScreensTest, TheItemAndTheTrapAreSaidAsTheyAreRead) {
  auto speech = std::make_shared<eng::RecordingSpeech>();
  // Installed before the scene opens, because the lines are spoken while it comes up.
  eng::Services::setSpeech(speech);
  const SItemData* drug = Medicine();
  ASSERT_NE(drug, nullptr);
  SetItem(drug->m_nID, 3);
  TouchItemScene* item = Open(Mng().m_pTouchItemScene);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(speech->lines(), (std::vector<std::string>{item->m_pTypeLabel->getString(), item->m_pNameLabel->getString(),
                                                       item->m_pDescLabel->getString()}));
  // Cleared before leaving the item screen, so the exact comparison further down also fails if the
  // way back says something.
  speech->clear();
  item->onBack(nullptr);
  Step(2);

  g_PlayerInfo.m_TouchTrap.Clear();
  // Only the damage is filled in; the trap and its setter stay blank, yet the situation, trap and
  // damage lines must still appear, hence at least three.
  g_PlayerInfo.m_TouchTrap.m_nDamage = 7;
  TouchTrapScene* trap = Open(Mng().m_pTouchTrapScene);
  ASSERT_NE(trap, nullptr);
  ASSERT_GE(StoryLines(trap).size(), 3u);
  EXPECT_EQ(speech->lines(), StoryLines(trap)) << "every line of the trap, at once";
  // Compared as a whole list, so a sound from the item screen earlier in this test would fail here
  // too.
  EXPECT_EQ(m_pMusic->effects(), std::vector<std::string>{"sfx_hit.wav"}) << "the damage line sounds";
}

TEST_F(EncounterScreensTest, AnUnknownItemShowsTheAssertionBoxAndEmptyTexts) {
  SetItem(424242, 1);
  TouchItemScene* screen = Open(Mng().m_pTouchItemScene);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(m_pBox->shown().size(), 1u);
  EXPECT_EQ(screen->m_pNameLabel->getString(), "");
  EXPECT_NE(Button(Text("btn_pick")), nullptr) << "the screen carries on";
  screen->onBack(nullptr);
  Step(2);
}

TEST_F(EncounterScreensTest, MetOnArrivalTheSituationNamesTheArea) {
  SetItem(Equipment(0)->m_nID, 1, 1);
  TouchItemScene* screen = Open(Mng().m_pTouchItemScene);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->m_pTypeLabel->getString(),
            Arrival() + "\r\n" + Text("attack_touch_item") + "\r\n" + Text("attack_you_do"));
  // An area the map does not have names nothing and counts nobody.
  screen->onBack(nullptr);
  Step(2);
  g_PlayerInfo.m_Attr.m_nMapID = 77;
  screen = Open(Mng().m_pTouchItemScene);
  // The three extra characters are a space, the bracket and the 0. With an empty area name nothing
  // stands between space and bracket; what follows the 0 is not compared.
  EXPECT_EQ(screen->m_pTypeLabel->getString().substr(0, Text("attack_move").size() + 3),
            Text("attack_move") + " (0");
  screen->onBack(nullptr);
  Step(2);
}

TEST_F(EncounterScreensTest, PickSendsAndTheAnswerDecides) {
  SetItem(Medicine()->m_nID, 1);
  const struct {
    // The order matters: the two refusals leave the item screen open for the next round, while 1
    // leads to the main screen and so comes last.
    int result;
    const char* tip;  // null: back on the main screen
  } cases[] = {{-1, "tip_bag_full"}, {0, "tip_pick_error"}, {1, nullptr}};
  for (const auto& k : cases) {
    if (!Mng().m_pTouchItemScene) {
      ASSERT_NE(Open(Mng().m_pTouchItemScene), nullptr);
    }
    Press(Text("btn_pick"));
    EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
    ASSERT_EQ(NextRequest(), MSG_CTOS_Touch_Item_Pick);
    Deliver(Body(MSG_STOC_Touch_Item_Pick_Result, {k.result}));
    EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
    if (k.tip) {
      EXPECT_EQ(TipString(), Text(k.tip));
      EXPECT_NE(Mng().m_pTouchItemScene, nullptr) << "the item stays offered";
      // Closes the tip so that the next round can press the button again and reads a fresh text.
      Mng().m_pTipWnd->onOK(nullptr);
      Step();
    } else {
      EXPECT_NE(Mng().m_pMainScene, nullptr);
    }
  }
}

TEST_F(EncounterScreensTest, BackAndTheBackKeyLeaveTheItemSendingNothing) {
  SetItem(Medicine()->m_nID, 1);
  ASSERT_NE(Open(Mng().m_pTouchItemScene), nullptr);
  Press(Text("btn_back"));
  Step();
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  ASSERT_NE(Open(Mng().m_pTouchItemScene), nullptr);
  m_Engine.backKey();
  Step(2);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  // Checked once at the end, so it covers both the button and the back key.
  EXPECT_TRUE(NoRequest());
}

TEST_F(EncounterScreensTest, TrapStorySearchedOrArrivedAliveOrDead) {
  const std::string name = TrapItem()->m_szName;
  const std::string trapLine = Text("text_you_touch") + " Hunter " + Text("text_set") + " " + name;
  // Move picks the first line, searched or arrived; state 1 appends the death line as a fourth.
  // The damage of 30 is the same throughout, so it is not what decides between alive and dead.
  const struct {
    int move, state;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 0, {Text("attack_search"), trapLine, Text("text_you_damage") + " 30 " + Text("attack_damage")}},
      {1, 0, {Arrival(), trapLine, Text("text_you_damage") + " 30 " + Text("attack_damage")}},
      {0, 1,
       {Text("attack_search"), trapLine, Text("text_you_damage") + " 30 " + Text("attack_damage"),
        Text("attack_you_dead")}},
  };
  for (const auto& k : cases) {
    SetTrap(30, k.move);
    g_PlayerInfo.m_Attr.m_nState = k.state;
    TouchTrapScene* screen = Open(Mng().m_pTouchTrapScene);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(StoryLines(screen), k.lines);
    EXPECT_TRUE(ShownLabel(name)) << "the trap's name under its picture";
    EXPECT_NE(Button(Text("btn_back")), nullptr) << "the back button stays";
    EXPECT_EQ(Button(Text("btn_no_dead")) != nullptr, k.state == 1);
    screen->onBack(nullptr);
    Step(2);
  }
}

TEST_F(EncounterScreensTest, ADeadlyTrapLeadsToTheDeathScreen) {
  SetTrap(500);
  // The death button depends on this state, not on the 500 points of damage above.
  g_PlayerInfo.m_Attr.m_nState = 1;
  ASSERT_NE(Open(Mng().m_pTouchTrapScene), nullptr);
  Press(Text("btn_no_dead"));
  Step();
  EXPECT_NE(Mng().m_pDeadScene, nullptr);
  EXPECT_EQ(Mng().m_pTouchTrapScene, nullptr);
  EXPECT_TRUE(NoRequest());
}

TEST_F(EncounterScreensTest, TheServerOpensEachEncounterAfterItsRecord) {
  ShowMain();
  // A search that finds an item: the record, then the kind; a plain replace.
  Deliver({Body(MSG_STOC_Touch_Item, {0, Medicine()->m_nID, 2, 0, 1, -1, 0}), Body(MSG_STOC_Touch_Type, {1, 0})});
  ASSERT_NE(Mng().m_pTouchItemScene, nullptr);
  // The 2 comes from the third number of the delivered record, the count.
  EXPECT_EQ(Mng().m_pTouchItemScene->m_pNameLabel->getString(), std::string(Medicine()->m_szName) + "(2)");

  // A deadly trap: its record, hit points, the death time, then the kind,
  // through the 2.2-second rotating zoom.
  lwtest::Bytes trap = Body(MSG_STOC_Touch_Trap, {0, TrapItem()->m_nID});
  // The body so far is 12 bytes: the message ID and two numbers. The name takes a fixed 32 bytes
  // from offset 12, padded with zeros, and the damage follows at offset 44.
  trap.resize(trap.size() + 32, 0);
  std::memcpy(trap.data() + 12, "Hunter", 6);
  for (int32_t v : {99}) trap.insert(trap.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
  // The closing 6 is the length of the name appended next; the two have to change together.
  lwtest::Bytes death = Body(MSG_STOC_Player_Dead_Time, {0, 20261225, 120000, 6});
  death.insert(death.end(), {'H', 'u', 'n', 't', 'e', 'r'});
  Deliver({trap, Body(MSG_STOC_Player_HP, {0}), death, Body(MSG_STOC_Touch_Type, {2, 0})});
  // Outlasts the 2.2-second zoom by 0.3 seconds; checked sooner, the trap screen might not be in
  // place yet.
  StepFor(2.5f);
  Step();
  TouchTrapScene* screen = Mng().m_pTouchTrapScene;
  ASSERT_NE(screen, nullptr);
  // The test never sets the player's state itself, so a fourth line shows that the delivered
  // messages marked the player dead.
  EXPECT_EQ(StoryLines(screen).size(), 4u) << "the death line";
  EXPECT_NE(Button(Text("btn_no_dead")), nullptr);
  EXPECT_EQ(g_PlayerInfo.m_TouchTrap.m_nDamage, 99);
}

// The answers that end a request: each hides the loading layer, and only
// the codes with a text show a tip.
TEST_F(EncounterScreensTest, RefusedSearchesAndAttacksSayWhyOrNothing) {
  ShowMain();
  Connect();
  struct Case {
    lwtest::Bytes answer;
    const char* tip;  // null: no tip
  } cases[] = {
      {Body(MSG_STOC_Map_Search_Error, {-1}), "tip_tili_no"},
      {Body(MSG_STOC_Map_Search_Error, {-2}), nullptr},
      {Body(MSG_STOC_Attack_Player_Error, {-2}), "tip_attack_player_no"},
      {Body(MSG_STOC_Attack_Player_Error, {-3}), "tip_attack_player_scene"},
      {Body(MSG_STOC_Attack_Player_Error, {-4}), "tip_attack_player_dead"},
      {Body(MSG_STOC_Attack_Player_Error, {-5}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip ? c.tip : "no tip");
    // Raised by hand, as no request is sent here; it gives the answer a loading layer to take
    // down.
    Mng().onShowLoading();
    Step();
    ASSERT_NE(Mng().m_pLoadingLayer.get(), nullptr);
    Deliver(c.answer);
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
    if (c.tip) {
      EXPECT_EQ(TipString(), Text(c.tip));
      // A tip left open would make a following case without a tip fail.
      Mng().onHideTipWnd();
    } else {
      EXPECT_EQ(Mng().m_pTipWnd, nullptr) << "the loading layer only goes";
    }
    EXPECT_NE(Mng().m_pMainScene, nullptr);
  }
}

// 920126 outside a travel: "nothing" met on arrival opens the combat screen;
// an item while the item screen shows opens no second one.
TEST_F(EncounterScreensTest, EncounterKindsOutsideATravel) {
  ShowMain();
  Connect();
  Deliver(Body(MSG_STOC_Touch_Type, {3, 1}));
  StepFor(2.5f);
  Step();
  EXPECT_NE(Mng().m_pTouchMonsterScene, nullptr) << "kind 3 on arrival, no travel screen";
  EXPECT_EQ(Mng().m_pTipWnd, nullptr) << "not the nothing-found tip";

  Deliver({Body(MSG_STOC_Touch_Item, {0, Medicine()->m_nID, 2, 0, 1, -1, 0}), Body(MSG_STOC_Touch_Type, {1, 0})});
  TouchItemScene* item = Mng().m_pTouchItemScene;
  ASSERT_NE(item, nullptr);
  // The repeated message must change no screen, so the vanishing loading layer is the visible sign
  // that it was handled.
  Mng().onShowLoading();
  Step();
  Deliver(Body(MSG_STOC_Touch_Type, {1, 0}));
  Step(2);
  EXPECT_EQ(Mng().m_pTouchItemScene, item) << "the same screen stays";
  // The slot could still point at the first screen while another sat in the tree, so the tree is
  // counted as well.
  EXPECT_EQ(FindAll<TouchItemScene>().size(), 1u);
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
}

}  // namespace
}  // namespace screentest
