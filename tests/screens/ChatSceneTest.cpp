// The chat screen: the channel tabs over the log, sending a line (refused
// without gold or text), the field's byte limit, the keyboard lift, lines
// from others drawn as they arrive, and the way back.
#include "tests/screens/MainScreenFixture.h"

#include "engine/Keyboard.h"
#include "engine/Services.h"
#include "screens/social/ChatScene.h"
#include "widgets/CMTextField.h"
#include "widgets/ChatList.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Each test fills g_PlayerInfo, opens the screen with Open(), then acts by taps or delivered
// messages. Results are read from the screen's own widgets and from the model, so a test sees both
// what was stored and what was drawn.
class ChatSceneTest : public GameScreenTest {
 protected:
  eng::Keyboard* Keys() { return Director()->getKeyboard(); }
  // The step after replaceScene gives the new screen a frame to be built before its widgets are
  // used. The result may be null, so callers assert on it first.
  ChatScene* Open() {
    Director()->replaceScene(ChatScene::scene());
    Step();
    return Mng().m_pChatScene;
  }
  // ASSERT_NE in a void helper leaves only the helper, not the test. A null node is thus reported
  // without being tapped, but the test's later lines still run.
  void Press(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    m_Engine.tapNode(node);
    Step();
  }
  void Type(ChatScene* chat, const std::string& text) { TypeInto(chat->m_pTextField, text); }
  std::string TipText() {
    TipWnd* tip = Mng().m_pTipWnd;
    // The placeholder turns a missing tip into a readable mismatch instead of a null dereference.
    return tip ? tip->m_pTextLabel->getString() : "<no tip>";
  }
  // The log lines the list shows, oldest first.
  std::vector<std::string> ShownLines(ChatScene* chat) {
    std::vector<std::string> out;
    // Entries without a label, or with a hidden one, are skipped, so a filtered-out line counts as
    // absent even while the log still holds it.
    for (const SChat& line : chat->m_pChatList->m_Chat)
      if (line.m_pLabel && Shown(line.m_pLabel)) out.push_back(line.m_pLabel->getString());
    return out;
  }
};

TEST_F(ChatSceneTest, TabsFilterTheLogByChannel) {
  // The two channels are interleaved so that a filter which lost the order, or merely cut off one
  // end of the log, would show.
  g_PlayerInfo.AddChat(1, 1, "world one");
  g_PlayerInfo.AddChat(2, 0, "system one");
  g_PlayerInfo.AddChat(1, 1, "world two");
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(ShownLines(chat), (std::vector<std::string>{"world one", "system one", "world two"}));
  EXPECT_FALSE(chat->m_pTypeItem[0]->isEnabled()) << "all is current";

  // Tab 0 is current on opening and its button is disabled, so the round starts at 2 and comes
  // back to 0 last. That way each press lands on a button that is enabled at that moment.
  struct Case {
    int tab;
    std::vector<std::string> lines;
  } cases[] = {{2, {"system one"}}, {1, {"world one", "world two"}}, {0, {"world one", "system one", "world two"}}};
  for (const Case& c : cases) {
    Press(chat->m_pTypeItem[static_cast<size_t>(c.tab)]);
    EXPECT_EQ(chat->m_nChatType, c.tab);
    EXPECT_EQ(ShownLines(chat), c.lines) << c.tab;
    // The current tab's button is the disabled one: after tab 2, buttons 0 and 1 can be pressed
    // and button 2 cannot.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(chat->m_pTypeItem[static_cast<size_t>(k)]->isEnabled(), k != c.tab);
  }
}

TEST_F(ChatSceneTest, SendingNeedsGoldThenTextAndLogsTheOwnLine) {
  Connect();
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  eng::MenuItem* send = CaptionedItem("btn_send");
  ASSERT_NE(send, nullptr);

  // With an empty field and no gold both refusals apply, so the tip that appears shows which check
  // runs first.
  g_PlayerInfo.m_Attr.m_nGold = 0;
  Press(send);
  EXPECT_EQ(TipText(), Text("tip_chat_error")) << "no gold comes first, even with no text";
  // The tip is taken down between attempts; otherwise the next TipText() could read the old one
  // and pass without a new refusal.
  Mng().onHideTipWnd();
  Type(chat, "hello");
  Press(send);
  EXPECT_EQ(TipText(), Text("tip_chat_error"));
  EXPECT_EQ(chat->m_pTextField->getString(), "hello") << "the text stays";
  EXPECT_TRUE(NoRequest());
  Mng().onHideTipWnd();

  g_PlayerInfo.m_Attr.m_nGold = 5;
  // The refused send left "hello" in the field. It is emptied here so that, with gold present, the
  // missing text is the one reason left to refuse.
  chat->m_pTextField->setInpuntText("");
  Press(send);
  EXPECT_EQ(TipText(), Text("tip_chat_full"));
  EXPECT_TRUE(NoRequest());
  Mng().onHideTipWnd();

  Type(chat, "hello");
  Press(send);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Chat);
  EXPECT_EQ(m_LastRequest, lwtest::Body(MSG_CTOS_Chat).I(5).T("hello").b);
  // Only a line that was sent empties the field; the refusal above kept its text for another try.
  EXPECT_EQ(chat->m_pTextField->getString(), "");
  // No answer has been delivered yet, so the own line is logged at the moment of sending. A later
  // refusal has to take it out again.
  const SChatText& own = g_PlayerInfo.m_ChatText[0];
  EXPECT_EQ(std::string(own.m_szText), "[" + Text("text_chat") + "]:hello");
  EXPECT_EQ(own.m_nType, 1);
  EXPECT_EQ(own.m_nKind, 1);
  EXPECT_EQ(ShownLines(chat).back(), own.m_szText);
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr) << "a chat line waits for nothing";
}

TEST_F(ChatSceneTest, ARefusedLineLeavesTheLogAndTheTipSaysWhy) {
  Connect();
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  eng::MenuItem* send = CaptionedItem("btn_send");
  ASSERT_NE(send, nullptr);
  // The loop sends two lines per case, ten in all, and each has to get past the gold check.
  g_PlayerInfo.m_Attr.m_nGold = 153;
  const std::string own = "[" + Text("text_chat") + "]:";

  // An empty body counts as -1, and a code without a tip of its own, such as 77, falls back to the
  // same tip as -3.
  struct Case {
    std::vector<int32_t> code;  // none: a server that sends no reason
    std::string key;
  } cases[] = {{{}, "tip_chat_error"},
               {{-1}, "tip_chat_error"},
               {{-2}, "tip_chat_fast"},
               {{-3}, "tip_chat_refused"},
               {{77}, "tip_chat_refused"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The log and m_SentChat are emptied together, so no own line of the previous case can be
    // taken for one of this case. It also makes the slot numbers start at 0 again.
    for (auto& line : g_PlayerInfo.m_ChatText) line.Clear();
    g_PlayerInfo.m_SentChat.clear();
    Type(chat, "first");
    Press(send);
    // Another player's line goes between the two own lines, so the log holds "first", Rook's line
    // and "second" in slots 0, 1 and 2.
    Deliver(lwtest::Body(MSG_STOC_Chat).I(1).I(1).I(0).I(0).F("Rook", 32).F("hi", 64).b);
    Type(chat, "second");
    Press(send);
    lwtest::Body refusal(MSG_STOC_Chat_Error);
    for (int32_t v : c.code) refusal.I(v);
    Deliver(refusal.b);
    EXPECT_EQ(TipText(), Text(c.key.c_str()));
    EXPECT_EQ(ShownLines(chat), (std::vector<std::string>{own + "first", "[Rook]:[hi]"}))
        << "only the newest own line goes";
    // Slot 2 held "second"; a type of -1 marks it as empty again.
    EXPECT_EQ(g_PlayerInfo.m_ChatText[2].m_nType, -1);
    Mng().onHideTipWnd();
  }
  // The last case left "first" and Rook's line. The first refusal removes "first"; the second
  // finds no own line and must not fall back to the newest line of someone else.
  Deliver(lwtest::Body(MSG_STOC_Chat_Error).I(-2).b);
  Deliver(lwtest::Body(MSG_STOC_Chat_Error).I(-2).b);
  EXPECT_EQ(ShownLines(chat), (std::vector<std::string>{"[Rook]:[hi]"}))
      << "a refusal with no own line left takes nothing else";
}

TEST_F(ChatSceneTest, TheFieldTakesFortyFiveBytes) {
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  std::string sixteen;
  // Sixteen characters of three bytes make 48 bytes, three over the limit, so exactly the last
  // character is dropped: 45 / 3 = 15.
  for (int k = 0; k < 16; ++k) sixteen += "字";
  Type(chat, sixteen);
  EXPECT_EQ(chat->m_pTextField->getString(), sixteen.substr(0, 45)) << "fifteen three-byte characters";
}

TEST_F(ChatSceneTest, LinesFromOthersAreDrawnAsTheyArrive) {
  Connect();
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  // A channel tab is made current first, so the arriving line has to pass the filter and be drawn
  // without the list being reopened.
  Press(chat->m_pTypeItem[1]);
  Deliver(lwtest::Body(MSG_STOC_Chat).I(1).I(1).I(0).I(0).F("Rook", 32).F("anyone here?", 64).b);
  EXPECT_EQ(ShownLines(chat), (std::vector<std::string>{"[Rook]:[anyone here?]"}));
  // Nothing was sent in this test, yet the refusal still brings its tip: the tip does not depend
  // on finding an own line to remove.
  Deliver(lwtest::Body(MSG_STOC_Chat_Error).b);
  EXPECT_EQ(TipText(), Text("tip_chat_error"));
}

TEST_F(ChatSceneTest, OthersLinesAndTipsAreSaidUnlessChatSpeechIsOff) {
  // The recorder is in place before the screen opens. As the spoken lines are compared exactly,
  // opening the screen must itself say nothing.
  auto speech = std::make_shared<eng::RecordingSpeech>();
  eng::Services::setSpeech(speech);
  Connect();
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  Deliver(lwtest::Body(MSG_STOC_Chat).I(1).I(1).I(0).I(0).F("Rook", 32).F("anyone here?", 64).b);
  Deliver(lwtest::Body(MSG_STOC_Chat_Error).b);
  EXPECT_EQ(speech->lines(), (std::vector<std::string>{"[Rook]:[anyone here?]", Text("tip_chat_error")}));
  speech->clear();
  Mng().onHideTipWnd();
  // The setting is changed while the screen is open, so it has to be read when a line arrives and
  // not once at the build.
  eng::Services::settings().setInt(PlayerInfo::kSpeakChatSetting, 0);
  Deliver(lwtest::Body(MSG_STOC_Chat).I(1).I(1).I(0).I(0).F("Rook", 32).F("still here?", 64).b);
  EXPECT_EQ(speech->lines(), std::vector<std::string>{}) << "chat speech switched off";
  EXPECT_EQ(ShownLines(chat).back(), "[Rook]:[still here?]") << "the line is still shown";
  // The settings are reached through static eng::Services, not through the fixture, so the value
  // is put back for whatever runs next.
  eng::Services::settings().setInt(PlayerInfo::kSpeakChatSetting, 1);
}

TEST_F(ChatSceneTest, TheKeyboardLiftsTheWholeScreenAboveIt) {
  ChatScene* chat = Open();
  ASSERT_NE(chat, nullptr);
  m_Engine.tapNode(chat->m_pTextField);
  ASSERT_EQ(Keys()->attachedClient(), chat->m_pTextField);
  // The lift follows the keyboard's slide; the extra 0.05 seconds makes sure the last frame of it
  // has run before positions are compared.
  StepFor(Keys()->animationDuration() + 0.05f);
  const eng::Rect k = Keys()->keyboardRect();
  // The screen's offset equals the keyboard's top edge, its origin plus its height, and it is
  // applied to the scene itself, not to the field alone.
  EXPECT_EQ(chat->getPosition(), eng::Vec2(0, k.origin.y + k.size.height));
  // A tap away from the field closes the keyboard, and the screen has to come back to exactly
  // zero.
  m_Engine.tap({320, 700});
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(chat->getPosition(), eng::Vec2(0, 0));
}

TEST_F(ChatSceneTest, BackButtonAndBackKeyReturnToTheMainScreen) {
  // Both ways out are run through the same checks, each from a newly opened screen.
  for (bool key : {false, true}) {
    ASSERT_NE(Open(), nullptr);
    LeaveBack(key);
    EXPECT_EQ(Mng().m_pChatScene, nullptr) << key;
    EXPECT_NE(Mng().m_pMainScene, nullptr) << key;
    RunBaseScreen();
  }
}

}  // namespace
}  // namespace screentest
