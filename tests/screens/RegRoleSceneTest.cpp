// Role creation: the screen as it opens, random names (surname first) and
// last words, sex, the portrait picker and its grid, the checks before the
// create request, the request on the wire, each result, the keyboard lift
// and the way back.
#include "tests/screens/EntryFlowFixture.h"

#include <cstdlib>

#include "data/NameRandData.h"
#include "engine/Sprite.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/entry/RolePicLayer.h"
#include "screens/entry/RolePicList.h"
#include "screens/entry/StoryScene.h"
#include "widgets/CMTextField.h"
#include "widgets/MyMenu.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

// Works the role creation screen as a player would, by taps on fixed points and on menu items, and
// checks the fields, the picker, the tips and the bytes sent. Tests that expect a request, or
// prove that none was sent, call OpenSession first so that m_Peer can stand in for the server; the
// rest run without a connection. Scene changes show in the pointers kept by Mng(), the keyboard in
// Keys(), and the name tables in g_pNameRandData, which exists only while the screen does. Taps on
// the screen's own points assume that it is not lifted by the keyboard.
constexpr eng::Vec2 kNameFieldPoint{100, 580};
constexpr eng::Vec2 kDescFieldPoint{100, 220};
// Belongs to neither field, so a tap here puts the keyboard away.
constexpr eng::Vec2 kEmptyPoint{600, 700};
// In the name field, left of the picker's window.
constexpr eng::Vec2 kNameFieldEdge{52, 580};

// Finds buttons by caption or through the screen's getters, so most tests do not depend on where a
// button is drawn.
class RegRoleSceneTest : public EntryScreenTest {
 protected:
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; tests assert on
  // the returned pointer before using it.
  RegRoleScene* Open() {
    Show(RegRoleScene::scene());
    RegRoleScene* screen = Mng().m_pRegRoleScene;
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  // Items without a caption are passed over, and the first match wins. With no match the result is
  // null, which Press reports as a failure.
  static eng::ImageMenuItem* ButtonWith(const std::string& caption) {
    for (auto* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* label = UiBuild::CaptionOf(item); label && label->getString() == caption) return item;
    return nullptr;
  }
  // Does not advance a frame after the tap. Tests step for themselves where a layer or a scene has
  // to be gone before they look.
  void Press(eng::Node* item) {
    ASSERT_NE(item, nullptr);
    m_Engine.tapNode(item);
  }
  void Create() { Press(ButtonWith(T("btn_create_role"))); }
  // Opens the picker, scrolls to the portrait and taps it.
  void Choose(RegRoleScene* screen, int n) {
    // An open picker is kept, so a test may open and scroll it first and choose afterwards.
    if (!screen->GetPicker()) Press(screen->GetPicButton());
    RolePicLayer* picker = screen->GetPicker();
    ASSERT_NE(picker, nullptr);
    ListScrollView* view = picker->GetScrollView();
    // The tag is the portrait's number, counted from 1.
    eng::Node* item = picker->GetList()->GetMenu()->getChildByTag(n);
    ASSERT_NE(item, nullptr);
    // The row's top edge at the top of the window.
    const float top = item->getPositionY() + item->getContentSize().height * item->getScaleY();
    // Portraits further down have a lower top and need a larger offset. The cap keeps the last
    // rows from being scrolled past the end of the list; they then show lower in the window and
    // can still be tapped.
    const float offset = std::min(RolePicList::kTop - top, view->minContainerOffset().y);
    view->setContentOffset({0, offset});
    Press(item);
  }
  static void SetNames(NameRandData& data, std::initializer_list<const char*> surnames,
                       std::initializer_list<const char*> given) {
    // The count doubles as the write index: reset to 0, it ends as the number of names given, so
    // older rows beyond it are no longer drawn from.
    data.m_nNameXCount = 0;
    for (const char* s : surnames)
      std::memcpy(data.m_NameX[static_cast<size_t>(data.m_nNameXCount++)].m_szName, s,
                  std::min(std::strlen(s), sizeof(SNameX::m_szName)));
    data.m_nNameMCount = 0;
    for (const char* g : given) {
      SNameM& row = data.m_NameM[static_cast<size_t>(data.m_nNameMCount++)];
      // The copy below brings no terminator, so the row is emptied before a shorter name is
      // written over an older one.
      row.Clear();
      std::memcpy(row.m_szName, g, std::min(std::strlen(g), sizeof row.m_szName));
    }
  }
};

TEST_F(RegRoleSceneTest, OpensWithARandomNameRandomLastWordsAndManChosen) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(g_pNameRandData, nullptr);
  EXPECT_TRUE(g_pNameRandData->IsBuild());
  EXPECT_FALSE(screen->GetNameField()->getString().empty());
  EXPECT_FALSE(screen->GetDescField()->getString().empty());
  // 0 is the man and 1 the woman, the same values that go out in the create request.
  EXPECT_EQ(screen->GetSex(), 0);
  EXPECT_FALSE(screen->GetManButton()->isEnabled()) << "the chosen sex shows its disabled picture";
  EXPECT_TRUE(screen->GetWomanButton()->isEnabled());
  // -1 means that no portrait has been chosen, and creation is refused while it stands.
  EXPECT_EQ(screen->GetPicNub(), -1);

  // Layout: background, title, fields and buttons where the screen puts them.
  eng::Sprite* bk = m_Engine.findSprite("jscj_di.png");
  ASSERT_NE(bk, nullptr);
  EXPECT_FLOAT_EQ(bk->getScale(), 2);
  eng::Label* title = m_Engine.findLabel(T("role_register"));
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->getPositionY(), 890);
  // The position is the title's left edge, so half the width is added to find the middle of the
  // 640-wide screen; half a unit is allowed for rounding.
  EXPECT_NEAR(title->getPositionX() + title->getContentSize().width / 2, 320, 0.5f);
  EXPECT_EQ(screen->GetNameField()->getPosition(), eng::Vec2(48, 562));
  EXPECT_EQ(screen->GetNameField()->getLimitNum(), 15);
  EXPECT_EQ(screen->GetDescField()->getLimitNum(), 60);
  EXPECT_TRUE(screen->GetDescField()->GetMutiLine());
  EXPECT_EQ(screen->GetManButton()->getPosition(), eng::Vec2(138, 352));
  EXPECT_EQ(screen->GetWomanButton()->getPosition(), eng::Vec2(402, 352));
  eng::ImageMenuItem* pic = screen->GetPicButton();
  EXPECT_FLOAT_EQ(pic->getScale(), 2);
  EXPECT_FLOAT_EQ(pic->getBoundingBox().getMinY(), 718);
  EXPECT_FLOAT_EQ(pic->getBoundingBox().getMidX(), 320);
  eng::Label* man = m_Engine.findLabel(T("btn_man"));
  ASSERT_NE(man, nullptr);
  EXPECT_LT(man->getPositionX(), screen->GetManButton()->getBoundingBox().getMidX());
  EXPECT_EQ(screen->GetMenu()->getChildren().size(), 7u);

  // Leaving drops the tables; entering again reads the files again.
  RunBaseScreen();
  EXPECT_EQ(g_pNameRandData, nullptr);
  EXPECT_EQ(Mng().m_pRegRoleScene, nullptr);
  // The first visit's tables are gone by now, so a built table here must come from a fresh load.
  Open();
  ASSERT_NE(g_pNameRandData, nullptr);
  EXPECT_TRUE(g_pNameRandData->IsBuild());
}

TEST_F(RegRoleSceneTest, ARandomNameIsTheSurnameThenTheGivenName) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(g_pNameRandData, nullptr);
  // A surname filling its whole field has no terminator: read within it.
  SetNames(*g_pNameRandData, {"Zhao", "Qian", "SunSunSu"}, {"a", "bb", "ccc", "dddd", "eeeee"});
  const char* const surnames[] = {"Zhao", "Qian", "SunSunSu"};
  const char* const given[] = {"a", "bb", "ccc", "dddd", "eeeee"};
  // Draws the expected names in advance from a known seed. The same seed is set again before the
  // button is pressed, so the screen's draws repeat these.
  srand48(4242);
  std::vector<std::string> expected;
  for (int i = 0; i < 2; ++i) {
    // The surname's number is drawn before the given name's, two draws per name. Swapping these
    // lines would pair the numbers with the wrong tables.
    const long x = lrand48();
    const long m = lrand48();
    // The remainder picks the row: a draw of 7 gives surname 7 % 3 = 1, "Qian", and given name 7 %
    // 5 = 2, "ccc".
    expected.push_back(std::string(surnames[x % 3]) + given[m % 5]);
  }
  // This has to follow Open, which uses up draws of its own for the first name and last words.
  srand48(4242);
  eng::ImageMenuItem* rand = nullptr;
  // The random-name button is recognised by its position, so moving it in the layout means
  // changing this point as well.
  for (auto* item : FindAll<eng::ImageMenuItem>())
    if (item->getPosition() == eng::Vec2(450, 546)) rand = item;
  ASSERT_NE(rand, nullptr);
  for (const std::string& name : expected) {
    Press(rand);
    EXPECT_EQ(screen->GetNameField()->getString(), name);
  }
  // Seeds from the clock again, so that the fixed sequence does not carry over into later tests.
  srand48(static_cast<long>(time(nullptr)));
}

TEST_F(RegRoleSceneTest, ChecksComeInOrderAndSendNothing) {
  OpenSession();
  // In the first case both texts are empty and the name's tip is expected, which shows that the
  // name is checked before the last words.
  struct Case {
    const char* name;
    const char* words;
    int pic;
    const char* tip;
  } cases[] = {
      {"", "", 5, "tip_name_no"},
      {"", "bye", 5, "tip_name_no"},
      {"Ann", "", 5, "tip_role_dead_say"},
      {"Ann", "bye", -1, "tip_pic_no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    // A new screen for every case, so a portrait chosen in one does not count in the next.
    RegRoleScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->GetNameField()->setInpuntText(c.name);
    screen->GetDescField()->setInpuntText(c.words);
    // The last case leaves the portrait at its initial -1 instead of setting it.
    if (c.pic > 0) screen->SetPic(c.pic);
    Create();
    EXPECT_EQ(TipText(), T(c.tip));
    EXPECT_EQ(TipType(), 0);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(screen->GetNameField()->getString(), c.name) << "fields keep their contents";
    CloseTip();
    RunBaseScreen();
  }
  // One look at the end covers all four cases: a request sent by any of them would be waiting at
  // the peer.
  EXPECT_TRUE(m_Peer.Silent(std::chrono::milliseconds(50)));
}

TEST_F(RegRoleSceneTest, ThePortraitGridHoldsSixtyEightTaggedPortraitsInThreeColumns) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  Press(screen->GetPicButton());
  RolePicLayer* picker = screen->GetPicker();
  ASSERT_NE(picker, nullptr);
  // The screen's own menu is off while the picker is open, so its buttons cannot be pressed
  // through the layer.
  EXPECT_FALSE(screen->GetMenu()->isEnabled());
  EXPECT_EQ(picker->getOpacity(), 130);
  ASSERT_NE(m_Engine.findSprite("gonggao.png"), nullptr);

  ListScrollView* view = picker->GetScrollView();
  // The window of 522 by 722 is centred on (320, 480), which puts its lower left corner at (59,
  // 119).
  EXPECT_EQ(view->getPosition(), eng::Vec2(320 - 261, 480 - 361));
  EXPECT_EQ(view->getViewSize(), eng::Size(522, 722));
  // 68 portraits in three columns need 23 rows, 22 full ones and a last one of two, at 160 each:
  // 3680.
  EXPECT_EQ(view->getContentSize(), eng::Size(522, 160 * 23));
  EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 0));
  RolePicList* list = picker->GetList();
  EXPECT_FLOAT_EQ(list->GetHeight(), 3680);
  const auto& items = list->GetMenu()->getChildren();
  ASSERT_EQ(items.size(), 68u);
  for (int i = 0; i < 68; ++i) {
    auto* item = dynamic_cast<eng::ImageMenuItem*>(list->GetMenu()->getChildByTag(i + 1));
    ASSERT_NE(item, nullptr) << i;
    // The position is the lower left corner, hence the + 1 on the row. The last portrait, i = 67,
    // is in column 1 of row 22 and lies at (216, 712 - 160 * 23) = (216, -2968).
    EXPECT_EQ(item->getPosition(), eng::Vec2(36 + 180 * (i % 3), 712 - 160 * (i / 3 + 1))) << i;
    // The base scale is what the item returns to after a press, so it is checked apart from the
    // current scale.
    EXPECT_FLOAT_EQ(item->getBaseScaleX(), 2);
    EXPECT_FLOAT_EQ(item->getBaseScaleY(), 2);
    EXPECT_FLOAT_EQ(item->getScaleX(), 2) << "shown at twice the picture's size";
    auto* image = dynamic_cast<eng::Sprite*>(item->getNormalImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFrameName(), "r_" + std::to_string(i + 1) + ".PNG");
  }
  // A second press of the portrait button cannot open a second picker.
  screen->onPic(nullptr);
  EXPECT_EQ(FindAll<RolePicLayer>().size(), 1u);
}

TEST_F(RegRoleSceneTest, APickedPortraitReplacesTheEmptyPictureAndClosesThePicker) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  Press(screen->GetPicButton());
  ASSERT_NE(screen->GetPicker(), nullptr);

  // While the picker is open a tap outside the grid reaches nothing below.
  Tap(kNameFieldEdge);
  // The tapped point, x = 52, is inside the name field, which starts at 48, and outside the
  // picker's window, which starts at 59. Without the layer in between, the keyboard would attach
  // here.
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  EXPECT_NE(screen->GetPicker(), nullptr) << "only a choice closes the picker";

  // A drag that starts on a portrait scrolls the grid and picks nothing.
  ListScrollView* view = screen->GetPicker()->GetScrollView();
  // It ends on the same portrait, which moved up with the finger.
  m_Engine.touchDown({159, 300});
  // Moves in steps of 30 as a finger would, 300 in all, so that the view takes the touch for a
  // drag and not for a tap.
  for (int y = 300; y <= 600; y += 30) m_Engine.touchMove({159, static_cast<float>(y)});
  m_Engine.touchUp({159, 600});
  EXPECT_GT(view->getContentOffset().y, 100);
  EXPECT_NE(screen->GetPicker(), nullptr);
  EXPECT_EQ(screen->GetPicNub(), -1);
  // Gives any scrolling left over from the drag time to end before Choose sets an offset of its
  // own.
  StepFor(1);

  // The last portrait is the hardest to reach, as it needs the list scrolled to its end.
  Choose(screen, 68);
  // The picker is looked for only after a step, when the choice has taken it off the screen.
  Step();
  EXPECT_EQ(screen->GetPicker(), nullptr);
  EXPECT_TRUE(FindAll<RolePicLayer>().empty());
  EXPECT_EQ(screen->GetPicNub(), 68);
  EXPECT_TRUE(screen->GetMenu()->isEnabled());
  auto* image = dynamic_cast<eng::Sprite*>(screen->GetPicButton()->getNormalImage());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getFrameName(), "r_68.PNG");
  EXPECT_FLOAT_EQ(screen->GetPicButton()->getBaseScaleX(), 2);

  // A portrait number without a frame: the assertion box, the number kept,
  // the picture unchanged.
  screen->SetPic(99);
  ASSERT_EQ(m_pBox->shown().size(), 1u);
  EXPECT_EQ(m_pBox->shown()[0].title, "Assert error");
  // The text names the spot of the assertion in the screen's source, so edits above SetPic's check
  // there change the string expected here.
  EXPECT_EQ(m_pBox->shown()[0].text, "screens/entry/RegRoleScene function:SetPic line:366");
  EXPECT_EQ(screen->GetPicNub(), 99);
  image = dynamic_cast<eng::Sprite*>(screen->GetPicButton()->getNormalImage());
  EXPECT_EQ(image->getFrameName(), "r_68.PNG");
}

TEST_F(RegRoleSceneTest, CreateSendsPortraitSexAndBothTextsThenFollowsTheResult) {
  OpenSession();
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  Choose(screen, 68);
  // Both buttons are pressed in turn, so the 0 sent later is the result of a choice and not just
  // the starting value.
  Press(screen->GetWomanButton());
  EXPECT_EQ(screen->GetSex(), 1);
  Press(screen->GetManButton());
  EXPECT_EQ(screen->GetSex(), 0);
  const std::string name = screen->GetNameField()->getString();
  // Two characters of three UTF-8 bytes each and six plain ones: 8 characters but 12 bytes. The
  // length on the wire has to be the 12.
  const std::string words = "\xe5\x86\x8d\xe8\xa7\x81 world";
  screen->GetDescField()->setInpuntText(words);
  Create();
  EXPECT_TRUE(Loading());
  std::optional<WireReader> req = NextRequest();
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Id(), MSG_CTOS_Player_Create_Info);
  EXPECT_EQ(req->Int(), 68);
  EXPECT_EQ(req->Int(), 0);
  // Both lengths come before both texts, so they have to be read first, name then last words, for
  // the texts to be cut at the right place.
  const int nameLen = req->Int(), wordsLen = req->Int();
  EXPECT_EQ(nameLen, static_cast<int>(name.size()));
  EXPECT_EQ(wordsLen, static_cast<int>(words.size()));
  EXPECT_EQ(req->Text(nameLen), name);
  EXPECT_EQ(req->Text(wordsLen), words);
  // Nothing follows the second text, neither terminators nor padding.
  EXPECT_TRUE(req->AtEnd());

  struct Case {
    // Result -2 has no tip of its own: the loading layer still goes, the tip text stays empty and
    // the player remains on this screen.
    int result;
    const char* tip;
  } refusals[] = {{-1, "tip_name_error"}, {0, "tip_server_error"}, {-2, nullptr}};
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.result);
    // Each result takes the loading layer away, so it is put back by hand every round; otherwise
    // its absence below would prove nothing.
    Mng().onShowLoading();
    DeliverResult(MSG_STOC_Player_Create_Result, c.result);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(TipText(), c.tip ? T(c.tip) : "");
    EXPECT_NE(Mng().m_pRegRoleScene, nullptr);
    CloseTip();
  }
  // A positive result means that the role exists, and the story follows.
  DeliverResult(MSG_STOC_Player_Create_Result, 3);
  EXPECT_EQ(Mng().m_pRegRoleScene, nullptr);
  EXPECT_NE(Mng().m_pStoryScene, nullptr);
}

TEST_F(RegRoleSceneTest, NoConnectionLeavesNoLoadingLayerBehind) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The opening already filled in both texts, so with a portrait set all checks pass and the
  // button gets as far as sending, which has no connection here.
  screen->SetPic(3);
  Create();
  EXPECT_FALSE(Loading());
}

TEST_F(RegRoleSceneTest, TheKeyboardLiftsTheScreenHigherForTheLastWords) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The order matters: a tap on the empty point lowers the screen again before the next field is
  // tapped at its unlifted place.
  struct Step {
    eng::Vec2 tap;
    float y;
    bool shown;
  } steps[] = {
      {kNameFieldPoint, 200, true},
      {kEmptyPoint, 0, false},
      {kDescFieldPoint, 400, true},
      {kEmptyPoint, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.y);
    Tap(s.tap);
    EXPECT_EQ(screen->IsKeyboardShown(), s.shown);
    // Waits slightly longer than the keyboard's own animation, so the position is read once the
    // lift has ended.
    StepFor(Keys()->animationDuration() + 0.05f);
    EXPECT_EQ(screen->getPosition(), eng::Vec2(0, s.y));
  }
  // Lifted for the name, the last-words field is reached where it is drawn.
  Tap(kNameFieldPoint);
  StepFor(Keys()->animationDuration() + 0.05f);
  ASSERT_EQ(screen->getPosition(), eng::Vec2(0, 200));
  Tap(kDescFieldPoint + eng::Vec2(0, 200));
  // The screen stands 200 higher here, so the field normally tapped at y = 220 was tapped at 420.
  // Going from field to field raises the screen from 200 to 400 without lowering it in between.
  EXPECT_EQ(Keys()->attachedClient(), screen->GetDescField());
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 400));
  Tap(kEmptyPoint);
  StepFor(Keys()->animationDuration() + 0.05f);
  // A button press leaves the keyboard as it was.
  Tap(kNameFieldPoint);
  Press(screen->GetWomanButton());
  // The press only changes the sex; the name field goes on receiving the typing.
  EXPECT_EQ(Keys()->attachedClient(), screen->GetNameField());
}

TEST_F(RegRoleSceneTest, BackAsksFirstThenReturnsToTheLandingScreen) {
  RegRoleScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  m_Engine.backKey();
  EXPECT_EQ(Mng().m_pTipWnd, nullptr) << "the back key is not taken here";

  Press(ButtonWith(T("btn_back")));
  EXPECT_EQ(TipText(), T("tip_reg_role_back"));
  // Type 2 is the box with both OK and Cancel, while the plain tips of the checks have type 0.
  EXPECT_EQ(TipType(), 2);
  // Lets the box finish appearing before one of its buttons is tapped.
  StepFor(0.4f);
  Tap({452, 300});  // Cancel
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  EXPECT_NE(Mng().m_pRegRoleScene, nullptr);

  Press(ButtonWith(T("btn_back")));
  StepFor(0.4f);
  Tap({176, 300});  // OK
  Step();
  EXPECT_EQ(Mng().m_pRegRoleScene, nullptr);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  RunBaseScreen();
}

TEST_F(RegRoleSceneTest, BackingOutEndsTheSessionSoTheNextLoginDialsAnew) {
  OpenSession();
  // The screen is reached here through the login's answer and not through Open, so the live
  // session is the one that backing out has to end.
  DeliverResult(MSG_STOC_UserLogOn_Result, -4);  // no role yet
  ASSERT_NE(Mng().m_pRegRoleScene, nullptr);
  Press(ButtonWith(T("btn_back")));
  StepFor(0.4f);
  Tap({176, 300});  // OK
  Step(2);
  ASSERT_NE(Mng().m_pLandingScene, nullptr);
  // Both ends are checked: the client's socket is no longer built, and the peer has seen the
  // connection close.
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_TRUE(m_Peer.ClientClosed()) << "the server sees the account go offline";
  // The next login comes over a new connection, as its first request.
  m_Peer.CloseClient();
  // The 4 is the length of the text that goes with it. The call returns 1 when the request could
  // be sent, which takes a new connection as the old one is gone.
  ASSERT_EQ(g_MainApp.m_SocketMng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
  std::optional<WireReader> req = NextRequest();
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Id(), static_cast<uint32_t>(MSG_CTOS_MacAddr_UserLogOn));
}

}  // namespace
}  // namespace screentest
