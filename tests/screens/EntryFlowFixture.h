#pragma once
// Shared by the tests of the account, role-creation, story and enter-game
// screens: the application fixture plus a loopback peer standing in for the
// server (entry 0 of the server list, chosen), in-memory protected
// credentials, and helpers to open a screen, read the tip window and the
// requests on the wire, and deliver answers through the session pump.
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "engine/Credentials.h"
#include "engine/Keyboard.h"
#include "net/MsgCatalogue.h"
#include "tests/screens/AppScreenFixture.h"
#include "tests/support/game/LoopbackPeer.h"
#include "tests/support/game/SessionSupport.h"
#include "widgets/TipWnd.h"

namespace screentest {

// Reads a request body in order: the message ID, int32 fields, raw texts.
class WireReader {
 public:
  explicit WireReader(lwtest::Bytes body) : m_Body(std::move(body)) {}
  uint32_t Id() { return static_cast<uint32_t>(Int()); }
  int32_t Int() {
    int32_t v = 0;
    if (m_nAt + 4 <= m_Body.size()) std::memcpy(&v, m_Body.data() + m_nAt, 4);
    m_nAt += 4;
    return v;
  }
  std::string Text(int32_t len) {
    if (len < 0 || m_nAt + static_cast<size_t>(len) > m_Body.size()) return "<out of body>";
    std::string s(reinterpret_cast<const char*>(m_Body.data() + m_nAt), static_cast<size_t>(len));
    m_nAt += static_cast<size_t>(len);
    return s;
  }
  bool AtEnd() const { return m_nAt == m_Body.size(); }

 private:
  lwtest::Bytes m_Body;
  size_t m_nAt = 0;
};

class EntryScreenTest : public AppScreenTest {
 protected:
  void SetUp() override {
    AppScreenTest::SetUp();
    m_pCredentials = std::make_shared<eng::MemoryCredentialStore>();
    eng::Services::setCredentials(m_pCredentials);
    m_Server.emplace(m_Peer.Port());
  }

  void TearDown() override {
    g_MainApp.m_SocketMng.ReleaseEx();
    m_Server.reset();
    Mng().m_bBackLanding = false;
    Mng().m_nLinkState = 0;
    AppScreenTest::TearDown();
  }

  // Replaces the running scene and steps until the new screen is built.
  void Show(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    Director()->replaceScene(scene);
    Step(2);
  }

  std::string TipText() const {
    TipWnd* tip = Mng().m_pTipWnd;
    return tip && tip->m_pTextLabel ? tip->m_pTextLabel->getString() : "";
  }
  int TipType() const {
    TipWnd* tip = Mng().m_pTipWnd;
    return tip ? tip->getType() : -100;
  }
  // The text of a key, as a tip shows it.
  static std::string T(const char* key) { return Mng().GetText(key); }
  void CloseTip() {
    Mng().onHideTipWnd();
    Step();
  }
  bool Loading() const { return Mng().m_pLoadingLayer.get() != nullptr; }

  // The next request the peer received.
  std::optional<WireReader> NextRequest() {
    std::optional<lwtest::Bytes> body = m_Peer.NextBody();
    if (!body) return std::nullopt;
    return WireReader(std::move(*body));
  }
  // No request reached the peer (not even a connection).
  bool NothingSent() { return !m_Peer.Accept(std::chrono::milliseconds(50)) || m_Peer.Silent(std::chrono::milliseconds(50)); }

  // Sends answers and steps until the session pump has handled them and the
  // scene changes they asked for have landed.
  void Deliver(std::initializer_list<lwtest::Bytes> bodies) {
    ASSERT_TRUE(m_Peer.SendBodies(std::vector<lwtest::Bytes>(bodies)));
    SocketMng& session = g_MainApp.m_SocketMng;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (session.GetRecvQueueNub() < static_cast<int>(bodies.size()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(session.GetRecvQueueNub(), static_cast<int>(bodies.size()));
    StepFor(0.1f);
    Step(2);
  }
  void DeliverResult(uint32_t id, int32_t result) { Deliver({lwtest::LoopbackPeer::MakeBody(id, {result})}); }

  // Steps the pump until the session has noticed the peer went away.
  void WaitForLoss() {
    for (int i = 0; i < 200 && g_MainApp.m_SocketMng.IsBuild(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      StepFor(0.1f);
    }
    Step(2);
  }

  // Opens the session as a device login would, and takes that request.
  void OpenSession() {
    ASSERT_EQ(g_MainApp.m_SocketMng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
    ASSERT_TRUE(m_Peer.NextBody());
  }

  eng::Keyboard* Keys() { return Director()->getKeyboard(); }
  // As a player fills a field: a tap on it, the text, Enter, and the wait
  // while the screen slides back down.
  void Fill(eng::Vec2 point, const std::string& text) {
    Tap(point);
    m_Engine.typeText(text);
    m_Engine.typeText("\n");
    StepFor(Keys()->animationDuration() + 0.05f);
  }
  // A port where nothing listens.
  static uint16_t DeadPort() {
    lwtest::LoopbackPeer gone;
    return gone.Port();
  }

  lwtest::LoopbackPeer m_Peer;
  std::optional<lwtest::ScopedLoopbackServer> m_Server;
  std::shared_ptr<eng::MemoryCredentialStore> m_pCredentials;
};

}  // namespace screentest
