/*
 * Turns the client's requests into messages on the connection inherited from NetClient. Login,
 * registration and password requests first go through OpenSession, which connects if needed; the
 * others need a connection that is already up. All of them end in SendMsg, which lays out the body
 * and hands it to the send queue. A result of 1 therefore means queued, not delivered or answered.
 */
#include "net/SocketMng.h"

#include <cstring>

#include "engine/Log.h"
#include "net/MsgCatalogue.h"

SocketMng::SocketMng() { Clear(); }

// Does nothing when no session was built; the NetClient destructor still joins the threads and
// closes the socket.
SocketMng::~SocketMng() { ReleaseEx(); }

void SocketMng::OnReceiveMessage(CBombMessage&, unsigned long) {}

void SocketMng::SetServerAddr(const char* ip, int port) {
  m_strServerIP = ip ? ip : "";
  m_nServerPort = port;
}

int SocketMng::ConnectServer() {
  // Connect returns true at once when the connection is already up, so calling this again is
  // cheap.
  if (Connect(m_strServerIP.c_str(), m_nServerPort)) return 1;
  eng::Log("SocketMng::ConnectServer cannot reach %s:%d", m_strServerIP.c_str(), m_nServerPort);
  return -1;
}

int SocketMng::BuildEx() {
  // 0 means already built, which is no failure; OpenSession ignores the result for that reason.
  if (m_bBuild) return 0;
  Build();
  if (!m_bRunTick) AddRunTick();
  m_bBuild = true;
  return 1;
}

void SocketMng::AddRunTick() { m_bRunTick = true; }

void SocketMng::ReleaseEx() {
  if (!m_bBuild) return;
  m_bBuild = false;
  Release();
  Clear();
}

void SocketMng::Clear() {
  m_bBuild = false;
  m_bRunTick = false;
}

// The view points into the caller's text, which must outlive it. It ends at the first zero byte or
// at len, whichever comes first: "abc" gives 3 characters with len 10 and 2 with len 2.
std::string_view SocketMng::TextArg(const char* text, int len) {
  if (text == nullptr || len <= 0) return {};
  return {text, strnlen(text, static_cast<size_t>(len))};
}

int SocketMng::SendMsg(uint32_t id, std::initializer_list<int> ints, std::initializer_list<std::string_view> texts) {
  if (!IsConnect()) return 0;
  CBombMessage msg;
  // The body is the id, then the integers, then the texts. Account "bob" with password "pw12" goes
  // out as id, 3, 4 and the two texts, the lengths coming first.
  bool fits = msg.m_ByteData.Add(static_cast<unsigned long>(id));
  // After the first Add that fails, nothing more is added, and the incomplete message is dropped
  // below.
  for (int v : ints) fits = fits && msg.m_ByteData.Add(v);
  for (std::string_view t : texts) fits = fits && msg.m_ByteData.Add(t.data(), static_cast<int>(t.size()), true);
  if (!fits || msg.m_ByteData.GetSize() > kFrameMaxBody) {
    eng::Log("SocketMng: message %u does not fit a frame, not sent", id);
    return 0;
  }
  OnSendMessage(msg);
  return 1;
}

bool SocketMng::OpenSession() {
  if (ConnectServer() != 1) return false;
  // Follows the connect because the network threads work on the socket it opened.
  BuildEx();
  return true;
}

// Account and entry.

int SocketMng::Msg_CTOS_UserLogOn(int acountLen, int passLen, const char* acount, const char* pass) {
  // -1 means no connection could be made, while 0 from SendMsg means the message was not queued.
  if (!OpenSession()) return -1;
  const auto a = TextArg(acount, acountLen), p = TextArg(pass, passLen);
  // The lengths sent are those of the cut texts, not the caller's numbers, so they match the bytes
  // that follow.
  return SendMsg(MSG_CTOS_UserLogOn, {static_cast<int>(a.size()), static_cast<int>(p.size())}, {a, p});
}

int SocketMng::Msg_CTOS_User_Register(int acountLen, int passLen, const char* acount, const char* pass) {
  if (!OpenSession()) return -1;
  const auto a = TextArg(acount, acountLen), p = TextArg(pass, passLen);
  return SendMsg(MSG_CTOS_User_Register, {static_cast<int>(a.size()), static_cast<int>(p.size())}, {a, p});
}

int SocketMng::Msg_CTOS_MacAddr_UserLogOn(int len, const char* deviceID) {
  if (!OpenSession()) return -1;
  const auto d = TextArg(deviceID, len);
  return SendMsg(MSG_CTOS_MacAddr_UserLogOn, {static_cast<int>(d.size())}, {d});
}

int SocketMng::Msg_CTOS_Get_Pass(int len, const char* acount) {
  if (!OpenSession()) return -1;
  const auto a = TextArg(acount, len);
  return SendMsg(MSG_CTOS_Get_Pass, {static_cast<int>(a.size())}, {a});
}

int SocketMng::Msg_CTOS_Login_JY(const char* first, const char* second) {
  if (!OpenSession()) return -1;
  // The caller gives no lengths here, so the frame limit bounds the scan; SendMsg still checks the
  // size of the whole body.
  const auto a = TextArg(first, kFrameMaxBody), b = TextArg(second, kFrameMaxBody);
  return SendMsg(MSG_CTOS_Login_JY, {static_cast<int>(a.size()), static_cast<int>(b.size())}, {a, b});
}

int SocketMng::Msg_CTOS_Login_FB(int len, const char* text) {
  if (!OpenSession()) return -1;
  const auto t = TextArg(text, len);
  return SendMsg(MSG_CTOS_Login_FB, {static_cast<int>(t.size())}, {t});
}

int SocketMng::Msg_CTOS_Player_Create_Info(int pic, int sex, int nameLen, int wordsLen, const char* name,
                                           const char* lastWords) {
  // No session is opened here: without a connection SendMsg returns 0 and the request is lost.
  const auto n = TextArg(name, nameLen), w = TextArg(lastWords, wordsLen);
  return SendMsg(MSG_CTOS_Player_Create_Info, {pic, sex, static_cast<int>(n.size()), static_cast<int>(w.size())},
                 {n, w});
}

int SocketMng::Msg_CTOS_Player_Info() { return SendMsg(MSG_CTOS_Player_Info, {}); }
int SocketMng::Msg_CTOS_ADDGameConnect() { return SendMsg(MSG_CTOS_ADDGameConnect, {}); }
int SocketMng::Msg_CTOS_GetPlayerList() { return SendMsg(MSG_CTOS_GetPlayerList, {}); }
int SocketMng::Msg_CTOS_Quit() { return SendMsg(MSG_CTOS_Quit, {}); }
int SocketMng::Msg_CTOS_Leave() { return SendMsg(MSG_CTOS_Leave, {}); }
