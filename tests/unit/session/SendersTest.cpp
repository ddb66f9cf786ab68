/*
 * Calls the request senders of SocketMng and compares the bytes a loopback peer receives with
 * bodies built in the test. A table pairs one call with one expected body; the Senders fixture
 * opens a session, and the first test sends each entry, reads it back and looks up its ID in the
 * message catalogue. Further tests cover text lengths, the largest body, and senders called
 * without a session, where the account requests connect by themselves and the others tried do not.
 * The last test checks the catalogue that the lookups depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "net/MsgCatalogue.h"
#include "session/SocketMng.h"
#include "tests/support/game/LoopbackPeer.h"
#include "tests/support/game/SessionSupport.h"

using lwtest::Body;
using lwtest::Bytes;
using lwtest::LoopbackPeer;

namespace {

// One row of the table. The name must equal the catalogue's m_strName for the message, because the
// test compares the two; expect is the whole body, with the message ID in front.
struct SenderCase {
  const char* name;
  std::function<int(SocketMng&)> send;
  Bytes expect;
};

// A new client request needs a row here, or the count check against kMsgCountCTOS fails. Text
// lengths count bytes, not characters: the two Chinese characters in Player_Create_Info take three
// UTF-8 bytes each, hence 6. Login_JY and IAP_GoldID get no length from the caller, so the sender
// measures the text itself ("uid" gives 3, "com.gold.6" gives 10).
std::vector<SenderCase> AllSenders() {
  return {
      // Account and entry.
      {"UserLogOn", [](SocketMng& m) { return m.Msg_CTOS_UserLogOn(5, 6, "alice", "secret"); },
       Body(910009).I(5).I(6).T("alice").T("secret").b},
      {"User_Register", [](SocketMng& m) { return m.Msg_CTOS_User_Register(3, 4, "bob", "pass"); },
       Body(910007).I(3).I(4).T("bob").T("pass").b},
      {"MacAddr_UserLogOn", [](SocketMng& m) { return m.Msg_CTOS_MacAddr_UserLogOn(8, "0123abcd"); },
       Body(920185).I(8).T("0123abcd").b},
      {"Get_Pass", [](SocketMng& m) { return m.Msg_CTOS_Get_Pass(5, "alice"); }, Body(920164).I(5).T("alice").b},
      {"Login_JY", [](SocketMng& m) { return m.Msg_CTOS_Login_JY("uid", "token9"); },
       Body(920190).I(3).I(6).T("uid").T("token9").b},
      {"Login_FB", [](SocketMng& m) { return m.Msg_CTOS_Login_FB(4, "fbid"); }, Body(920195).I(4).T("fbid").b},
      {"Player_Create_Info",
       [](SocketMng& m) { return m.Msg_CTOS_Player_Create_Info(7, 1, 6, 9, "\xE5\xBC\xA0\xE4\xB8\x89", "farewell!"); },
       Body(920103).I(7).I(1).I(6).I(9).T("\xE5\xBC\xA0\xE4\xB8\x89").T("farewell!").b},
      {"Player_Info", [](SocketMng& m) { return m.Msg_CTOS_Player_Info(); }, Body(920106).b},
      {"ADDGameConnect", [](SocketMng& m) { return m.Msg_CTOS_ADDGameConnect(); }, Body(910002).b},
      {"GetPlayerList", [](SocketMng& m) { return m.Msg_CTOS_GetPlayerList(); }, Body(920101).b},
      {"Quit", [](SocketMng& m) { return m.Msg_CTOS_Quit(); }, Body(910011).b},
      {"Leave", [](SocketMng& m) { return m.Msg_CTOS_Leave(); }, Body(910006).b},
      // World, encounter and combat.
      {"Move", [](SocketMng& m) { return m.Msg_CTOS_Move(13); }, Body(920133).I(13).b},
      {"Map_Search", [](SocketMng& m) { return m.Msg_CTOS_Map_Search(); }, Body(920124).b},
      {"Touch_Item_Pick", [](SocketMng& m) { return m.Msg_CTOS_Touch_Item_Pick(); }, Body(920128).b},
      {"Touch_Attack", [](SocketMng& m) { return m.Msg_CTOS_Touch_Attack(); }, Body(920132).b},
      {"Cancel_Attack", [](SocketMng& m) { return m.Msg_CTOS_Cancel_Attack(); }, Body(920198).b},
      {"Drop_Item_Pick", [](SocketMng& m) { return m.Msg_CTOS_Drop_Item_Pick(4); }, Body(920140).I(4).b},
      {"Doctor", [](SocketMng& m) { return m.Msg_CTOS_Doctor(); }, Body(920151).b},
      {"State", [](SocketMng& m) { return m.Msg_CTOS_State(2); }, Body(920152).I(2).b},
      {"Revive", [](SocketMng& m) { return m.Msg_CTOS_Revive(); }, Body(920157).b},
      {"Player_Dead_Forever", [](SocketMng& m) { return m.Msg_CTOS_Player_Dead_Forever(); }, Body(920160).b},
      {"Attack_List", [](SocketMng& m) { return m.Msg_CTOS_Attack_List(-1); }, Body(920173).I(-1).b},
      {"Scene_Player_Nub", [](SocketMng& m) { return m.Msg_CTOS_Scene_Player_Nub(); }, Body(920155).b},
      // Items, shop and social.
      {"Item_Del", [](SocketMng& m) { return m.Msg_CTOS_Item_Del(12, 3005, 2); }, Body(920116).I(12).I(3005).I(2).b},
      {"Item_User", [](SocketMng& m) { return m.Msg_CTOS_Item_User(49); }, Body(920119).I(49).b},
      {"Equip_Culture", [](SocketMng& m) { return m.Msg_CTOS_Equip_Culture(0); }, Body(920121).I(0).b},
      {"Equip_Syn", [](SocketMng& m) { return m.Msg_CTOS_Equip_Syn(1201, 3); }, Body(920144).I(1201).I(3).b},
      {"Chat", [](SocketMng& m) { return m.Msg_CTOS_Chat(5, "hello"); }, Body(920146).I(5).T("hello").b},
      {"Rank", [](SocketMng& m) { return m.Msg_CTOS_Rank(1, 20); }, Body(920149).I(1).I(20).b},
      {"Buy_Shop", [](SocketMng& m) { return m.Msg_CTOS_Buy_Shop(6); }, Body(920162).I(6).b},
      {"Buy_Gold", [](SocketMng& m) { return m.Msg_CTOS_Buy_Gold(13, "wpay.gold1030"); },
       Body(920165).I(13).T("wpay.gold1030").b},
      {"Get_Gold_OneDay", [](SocketMng& m) { return m.Msg_CTOS_Get_Gold_OneDay(); }, Body(920171).b},
      {"Bag_AddNub", [](SocketMng& m) { return m.Msg_CTOS_Bag_AddNub(); }, Body(920199).b},
      {"Libao", [](SocketMng& m) { return m.Msg_CTOS_Libao(8, "GIFT2024"); }, Body(920192).I(8).T("GIFT2024").b},
      {"Promote_Bind", [](SocketMng& m) { return m.Msg_CTOS_Promote_Bind(3, "P42"); }, Body(920196).I(3).T("P42").b},
      {"WX_Send", [](SocketMng& m) { return m.Msg_CTOS_WX_Send(2); }, Body(920183).I(2).b},
      {"Help_Item_Use", [](SocketMng& m) { return m.Msg_CTOS_Help_Item_Use(); }, Body(920176).b},
      {"Help_Equip_Use", [](SocketMng& m) { return m.Msg_CTOS_Help_Equip_Use(); }, Body(920178).b},
      {"Player_Bag", [](SocketMng& m) { return m.Msg_CTOS_Player_Bag(); }, Body(920111).b},
      {"IAP_GoldID", [](SocketMng& m) { return m.Msg_CTOS_IAP_GoldID("com.gold.6"); },
       Body(920187).I(10).T("com.gold.6").b},
      {"IAP", [](SocketMng& m) { return m.Msg_CTOS_IAP(7, "receipt", 99); }, Body(920188).I(7).I(99).T("receipt").b},
  };
}

// Copies the leading four bytes in host byte order; memcpy avoids a misaligned read. A body
// shorter than four bytes yields 0, an ID the catalogue does not hold, so the lookup after it
// fails cleanly.
uint32_t IdOf(const Bytes& body) {
  uint32_t id = 0;
  if (body.size() >= 4) std::memcpy(&id, body.data(), 4);
  return id;
}

// Member order matters: the server entry needs the port of a peer that already exists, and
// destruction in reverse order drops the session object before both.
struct Senders : ::testing::Test {
  LoopbackPeer peer;
  lwtest::ScopedLoopbackServer server{peer.Port()};
  SocketMng mng;
  void TearDown() override { mng.ReleaseEx(); }
  void SetUp() override {
    ASSERT_EQ(mng.ConnectServer(), 1);
    // BuildEx returns 1 when it sets the session up and 0 when one is already there; the end of
    // the first test relies on that difference.
    ASSERT_EQ(mng.BuildEx(), 1);
    ASSERT_TRUE(peer.Accept());
  }
};

}  // namespace

TEST_F(Senders, EveryRequestCarriesItsPayload) {
  // A set, so two rows for the same message count once and cannot hide a missing one.
  std::set<uint32_t> sent;
  for (const auto& c : AllSenders()) {
    EXPECT_EQ(c.send(mng), 1) << c.name;
    // Each body is read before the next request goes out, so a mismatch belongs to the row named
    // in the failure.
    const auto body = peer.NextBody();
    ASSERT_TRUE(body) << c.name;
    EXPECT_EQ(*body, c.expect) << c.name;
    const SMsgInfo* info = FindMsgInfo(IdOf(*body));
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->m_Dir, EMsgDir::CTOS) << c.name;
    EXPECT_EQ(info->m_strName, c.name);
    sent.insert(info->m_nID);
  }
  EXPECT_EQ(sent.size(), static_cast<size_t>(kMsgCountCTOS)) << "every request has a sender";
  EXPECT_EQ(mng.BuildEx(), 0) << "the account senders reused the session";
}

// The length on the wire is the smaller of the requested length and the real text length, and at
// least 0: 40 for "abc" becomes 3, 2 for "abcdef" sends "ab", and -5 or a null text sends length 0
// with no text. The -3 in the IAP row is an ordinary number, not a length, so it goes out
// unchanged.
TEST_F(Senders, TextsNeverPassTheirTerminatorAndLengthsMatch) {
  // An array of exactly four bytes, so a sender that trusted the length 40 would read beyond it.
  const char shortText[] = "abc";
  struct Case {
    std::function<int()> send;
    Bytes expect;
  };
  const std::vector<Case> cases = {
      {[&] { return mng.Msg_CTOS_Chat(40, shortText); }, Body(920146).I(3).T("abc").b},
      {[&] { return mng.Msg_CTOS_Chat(2, "abcdef"); }, Body(920146).I(2).T("ab").b},
      {[&] { return mng.Msg_CTOS_Chat(-5, "abc"); }, Body(920146).I(0).b},
      {[&] { return mng.Msg_CTOS_Libao(4, nullptr); }, Body(920192).I(0).b},
      {[&] { return mng.Msg_CTOS_UserLogOn(100, 100, "al", "pw"); }, Body(910009).I(2).I(2).T("al").T("pw").b},
      {[&] { return mng.Msg_CTOS_IAP(50, "r", -3); }, Body(920188).I(1).I(-3).T("r").b},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].send(), 1) << i;
    const auto body = peer.NextBody();
    ASSERT_TRUE(body) << i;
    EXPECT_EQ(*body, cases[i].expect) << i;
  }
}

TEST_F(Senders, RequestThatCannotFitAFrameIsNotSent) {
  std::vector<std::string> lines;
  // The sink refers to the local vector, so the previous one must be put back before this test
  // returns.
  auto previous = eng::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  const std::string longText(961, 'z');  // 4 + 4 + 961 = 969 bytes
  // One byte over the limit of 968, so the sender returns 0. The refused requests leave nothing
  // behind: the next body the peer reads is the 960-byte text.
  EXPECT_EQ(mng.Msg_CTOS_Chat(961, longText.c_str()), 0);
  const std::string hugeText(1200, 'z');
  EXPECT_EQ(mng.Msg_CTOS_Chat(1200, hugeText.c_str()), 0);
  eng::SetLogSink(previous);
  EXPECT_EQ(lines.size(), 2u);
  // The same 961-character string, cut by its length argument: 4 + 4 + 960 = 968.
  EXPECT_EQ(mng.Msg_CTOS_Chat(960, longText.c_str()), 1);  // exactly 968
  const auto body = peer.NextBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->size(), 968u);
}

// Ordinary requests do not open a connection. They return 0, and nothing is left in the send queue
// to go out on a later session.
TEST(SendersOffline, WithoutAConnectionNothingIsSent) {
  SocketMng mng;
  EXPECT_EQ(mng.Msg_CTOS_Map_Search(), 0);
  EXPECT_EQ(mng.Msg_CTOS_Move(3), 0);
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_EQ(mng.GetSendQueueNub(), 0);
}

TEST(SendersOffline, AccountSenderFailsWhenTheServerCannotBeReached) {
  int port;
  {
    // The inner block closes the listening peer and keeps only its port number, so the connection
    // attempts below find nobody there.
    LoopbackPeer gone;
    port = gone.Port();
  }
  lwtest::ScopedLoopbackServer server(static_cast<uint16_t>(port));
  SocketMng mng;
  // A failed connection gives -1, distinct from the 0 of a request that was merely not sent.
  EXPECT_EQ(mng.Msg_CTOS_UserLogOn(1, 1, "a", "b"), -1);
  EXPECT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), -1);
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_EQ(mng.IsConnectEx(), -1);
}

// There is no ConnectServer or BuildEx call here: the account sender does both, and its own body
// must be the first one the server sees.
TEST(SendersOffline, AccountSenderOpensTheSessionAndLoginIsTheFirstMessage) {
  LoopbackPeer peer;
  lwtest::ScopedLoopbackServer server(peer.Port());
  SocketMng mng;
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
  EXPECT_TRUE(mng.IsBuild());
  EXPECT_EQ(mng.IsConnectEx(), 1);
  const auto first = peer.NextBody();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, Body(920185).I(4).T("abcd").b);
  mng.ReleaseEx();
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_EQ(mng.IsConnectEx(), -1);
  EXPECT_TRUE(peer.ClientClosed());
}

// The total is the sum of both directions, so an entry missing on either side shows. A name alone
// does not identify a message: Player_Info is both request 920106 and answer 920107, told apart by
// m_Dir.
TEST(MsgCatalogue, NamesAndDirectionsAreComplete) {
  EXPECT_EQ(g_MsgCatalogue.size(), static_cast<size_t>(kMsgCountSTOC + kMsgCountCTOS));
  const SMsgInfo* info = FindMsgInfo(920107);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_strName, "Player_Info");
  EXPECT_EQ(info->m_Dir, EMsgDir::STOC);
  EXPECT_EQ(FindMsgInfo(920106)->m_Dir, EMsgDir::CTOS);
  EXPECT_EQ(FindMsgInfo(0), nullptr);
  // One past the Msg_Info ID checked below: an ID outside the catalogue gives null, not a
  // neighbouring entry.
  EXPECT_EQ(FindMsgInfo(920202), nullptr);
  EXPECT_EQ(MSG_STOC_Msg_Info, 920201u);
  EXPECT_EQ(MSG_CTOS_Bag_AddNub, 920199u);
}
