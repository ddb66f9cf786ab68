#pragma once
// Screen tests of the game screens: the application fixture, the game's
// sprite sheets, a role in the model, and the session connected to a
// loopback peer that reads the requests the screens send and sends the
// server's messages back through the real pump.
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "engine/Keyboard.h"
#include "engine/Label.h"
#include "net/MsgCatalogue.h"
#include "screens/game/MainScene.h"
#include "tests/screens/AppScreenFixture.h"
#include "tests/support/game/LoopbackPeer.h"
#include "tests/support/game/SessionSupport.h"
#include "widgets/UiBuild.h"

namespace screentest {

using namespace std::chrono_literals;

// A server message body: the ID, then int32 fields.
inline lwtest::Bytes Body(uint32_t id, std::initializer_list<int32_t> ints = {}) {
  return lwtest::LoopbackPeer::MakeBody(id, ints);
}

class GameScreenTest : public AppScreenTest {
 protected:
  void SetUp() override {
    AppScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Mng().onEnterGame();
    m_Server.emplace(m_Peer.Port());
    FillRole();
  }

  void TearDown() override {
    g_MainApp.m_SocketMng.ReleaseEx();
    Mng().m_bBackLanding = false;
    Mng().m_nLinkState = 0;
    m_Server.reset();
    AppScreenTest::TearDown();
  }

  // A living role of level 3 in area 2, not sleeping, no tutorial, the
  // announcements already offered.
  static void FillRole() {
    g_PlayerInfo.Build();
    SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
    std::snprintf(a.m_szRoleName, sizeof a.m_szRoleName, "Wanderer");
    a.m_nPic = 3;
    a.m_nLV = 3;
    a.m_nExp = 30;
    a.m_nHP = 60;
    a.m_AttackInfo.m_nMaxHP = 120;
    a.m_nTiLi = 25;
    a.m_nTiLiMax = 100;
    a.m_AttackInfo.m_nAttack = 17;
    a.m_AttackInfo.m_nFanYu = 9;
    a.m_nGold = 1234;
    a.m_nKillNub = 7;
    a.m_nLifeTime = 2 * 3600 - 1;
    a.m_nMapID = 2;
    a.m_nState = 0;
    a.m_nHelpStep = 0;
    a.m_nBufferTime = 0;
    a.m_nBufferID = -1;
    g_PlayerInfo.m_nScenePlayerNub[2] = 42;
    g_PlayerInfo.m_bServerGGShown = 1;
  }

  // The session logs in to the peer, as the landing screen does; the
  // login request is read off.
  void Connect() {
    ASSERT_EQ(g_MainApp.m_SocketMng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
    ASSERT_TRUE(m_Peer.NextBody());
  }

  // Replaces the running scene with the main screen and lets it build.
  MainScene* ShowMain() {
    Director()->replaceScene(MainScene::scene());
    Step();
    return Mng().m_pMainScene;
  }

  // The message ID of the next request the client sends; 0 when none comes.
  uint32_t NextRequest(std::chrono::milliseconds timeout = 2s) {
    auto body = m_Peer.NextBody(timeout);
    if (!body || body->size() < 4) return 0;
    uint32_t id;
    std::memcpy(&id, body->data(), 4);
    m_LastRequest = *body;
    return id;
  }
  // The int32 field `k` (after the ID) of the last request read.
  int32_t RequestInt(size_t k) const {
    int32_t v = 0;
    if (m_LastRequest.size() >= 8 + 4 * k) std::memcpy(&v, m_LastRequest.data() + 4 + 4 * k, 4);
    return v;
  }
  bool NoRequest() { return m_Peer.Silent(150ms); }

  // Sends the bodies and runs frames until the pump has handled them.
  void Deliver(const std::vector<lwtest::Bytes>& bodies) {
    ASSERT_TRUE(m_Peer.SendBodies(bodies));
    SocketMng& mng = g_MainApp.m_SocketMng;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (mng.GetRecvQueueNub() < static_cast<int>(bodies.size()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    ASSERT_EQ(mng.GetRecvQueueNub(), static_cast<int>(bodies.size()));
    StepFor(0.1f);
    Step();  // scene changes land at the start of the next frame
  }
  void Deliver(const lwtest::Bytes& body) { Deliver(std::vector<lwtest::Bytes>{body}); }

  static std::string Text(const char* key) { return UiBuild::Text(key); }
  bool Shown(const eng::Node* node) const { return node && m_Engine.isShown(node); }
  // The menu item whose caption shows the text of `key`, or null.
  eng::ImageMenuItem* CaptionedItem(const char* key) {
    for (auto* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* l = UiBuild::CaptionOf(item); l && l->getString() == Text(key)) return item;
    return nullptr;
  }
  // Leaves the running screen with its back button or the back key, and
  // lets the next screen come.
  void LeaveBack(bool withKey) {
    if (withKey) m_Engine.backKey();
    else if (eng::ImageMenuItem* back = CaptionedItem("btn_back")) m_Engine.tapNode(back);
    Step();
  }
  // Types into `field` one character at a time, as a keyboard does, opening
  // the keyboard on it first.
  void TypeInto(eng::Node* field, const std::string& text) {
    if (Director()->getKeyboard()->attachedClient() != dynamic_cast<eng::KeyboardClient*>(field))
      m_Engine.tapNode(field);
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      m_Engine.typeText(text.substr(i, n));
      i += n;
    }
  }
  // The topmost shown label with exactly this text, or null.
  eng::Label* ShownLabel(const std::string& text) {
    eng::Label* found = nullptr;
    for (eng::Label* l : FindAll<eng::Label>())
      if (l->getString() == text && Shown(l)) found = l;
    return found;
  }

  lwtest::LoopbackPeer m_Peer;
  std::optional<lwtest::ScopedLoopbackServer> m_Server;
  lwtest::Bytes m_LastRequest;
};

}  // namespace screentest
