/*
 * Opens the server link when an account sender needs it, sends requests as framed bodies and turns
 * incoming messages into model updates, events and tips. Outgoing data runs from a sender through
 * SendRequest to SendBody; incoming messages are taken by TickEx, which DispatchAll and
 * OnReceiveMessage pass to a Msg_STOC_ handler. The flag m_bBuild ties the halves together:
 * BuildEx sets it, ReleaseEx drops it, and TickEx does nothing without it. Account senders go
 * through OpenSession first, while the others need a link that is already up.
 */
#include "session/SocketMng.h"

#include <algorithm>
#include <cstring>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/FrameWake.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "events/EventHub.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "net/MsgRead.h"
#include "session/SessionUi.h"

using namespace session_ui;
using events::Publish;

SocketMng::SocketMng() {
  Clear();
  // Lines reach the chat log from the handlers and the screens alike.
  PlayerInfo::SetChatListener([](int index) { Publish(events::ChatLineAdded{index}); });
  // An answer shows in the frame that starts when it comes, not a frame later.
  SetOnReceived([] { eng::FrameWake::instance().notify(); });
}

// The threads stop with the base; the pump must have been released by then
// (ReleaseEx), as the director may already be gone at exit.
SocketMng::~SocketMng() = default;

int SocketMng::ConnectServer() {
  const ServerListDataLib& list = Services().LibData().m_ServerListDataLib;
  const int sel = Mng().m_nSelServer;
  if (sel >= 0 && sel < list.m_nServerCount && sel < MAX_SERVER_LIST) {
    const SServerList& entry = list.m_ServerList[static_cast<size_t>(sel)];
    // Read before Connect, since afterwards a fresh link and an old one look alike. Only a fresh
    // dial records the address; with a link already up, the recorded one stays, so
    // IsLinkToSelServer compares with the server really dialled.
    const bool dial = !IsConnect();
    if (Connect(entry.m_szIP, entry.m_nPort)) {
      if (dial) {
        m_strLinkIP = entry.m_szIP;
        m_nLinkPort = entry.m_nPort;
      }
      return 1;
    }
  }
  // Both an index outside the list and a failed Connect end here. The loading layer comes down
  // too, because Msg_CTOS_Login_JY and Msg_CTOS_Login_FB put it up before connecting.
  Tip("tip_server_no", ETipType::TIP_SERVER_NO, [] { Publish(events::FreshLandingNeeded{}); });
  HideLoading();
  return -1;
}

int SocketMng::BuildEx() {
  // OpenSession calls this on each account request, so a session already running must not start
  // its threads or schedule its tick a second time.
  if (m_bBuild) return 0;
  Build();
  if (!m_bRunTick) AddRunTick();
  m_bBuild = true;
  return 1;
}

void SocketMng::AddRunTick() {
  // Every frame, so an answer is handled in the first frame after it came.
  eng::Director::instance()->getScheduler()->schedule(this, &SocketMng::TickEx, 0);
  m_bRunTick = true;
}

// m_bBuild drops first, so a nested call returns at once. Clear comes last: it resets m_bRunTick,
// and running it earlier would skip the unschedule and leave the tick on the scheduler.
void SocketMng::ReleaseEx() {
  if (!m_bBuild) return;
  m_bBuild = false;
  Release();
  if (m_bRunTick) eng::Director::instance()->getScheduler()->unschedule(this, &SocketMng::TickEx);
  Clear();
}

// Resets the fields only and stops nothing, so a running session has to end through ReleaseEx.
void SocketMng::Clear() {
  m_bBuild = false;
  m_bRunTick = false;
  m_bLogOn = false;
  m_strLinkIP.clear();
  m_nLinkPort = 0;
}

void SocketMng::TickEx(float) {
  if (!m_bBuild) return;
  // A screen change asked for in this frame lands at the start of the next:
  // handlers then act on the screen that shows, not on the one going away.
  if (eng::Director::instance()->hasPendingScene()) return;
  const bool lost = IsConnectEx() != 1;
  // Once lost, the threads stop first, so that everything the receive thread
  // cut before the loss is in the queue when it is taken.
  if (lost) StopThreads();
  TakeReceived();
  DispatchAll();
  // The loss was noted before dispatching. If a handler ended the session meanwhile, m_bBuild is
  // false and the loss is not announced for a session already over.
  if (lost && m_bBuild) LoseLink(false);
}

void SocketMng::DispatchAll() {
  while (!m_DispatchQueue.empty()) {
    // Taken off the queue first: a handler may end the session, which
    // empties the queue.
    CBombMessage msg;
    msg.Clear();
    msg = m_DispatchQueue.front();
    m_DispatchQueue.pop_front();
    // Reading the ID moves the read position past it, which is where the handlers start reading.
    const uint32_t id = msg.m_ByteData.GetDWORD();
    OnReceiveMessage(msg, id);
  }
}

void SocketMng::LoseLink(bool notice) {
  // Must be worked out before ReleaseEx, whose Clear resets m_bLogOn. For example, a logged-on
  // player who loses the link would otherwise count as not logged on and could get no notice.
  const bool quiet = !notice && !m_bLogOn && !Mng().m_pLoadingLayer;
  ReleaseEx();
  if (quiet) return;
  Mng().m_nLinkState = -1;
  // A return of 0 is taken as nobody having handled the loss; the landing screen is then requested
  // and the player model rebuilt here.
  if (Publish(events::ConnectionLost{}) == 0) {
    Publish(events::LandingNeeded{});
    g_PlayerInfo.Build();
  }
}

void SocketMng::OnRequestTimeout() {
  eng::Log("SocketMng: no answer within %.0f s, session ended", static_cast<double>(GetRequestTimeout()));
  LoseLink(true);
}

float SocketMng::GetRequestTimeout() {
  const int seconds = eng::Services::settings().getInt("RequestTimeout", kDefaultRequestTimeout);
  return static_cast<float>(seconds > 0 ? seconds : kDefaultRequestTimeout);
}

void SocketMng::OnReceiveMessage(CBombMessage& msg, unsigned long id) {
  switch (id) {
#define LW_DISPATCH_STOC(msgId, name, body) \
  case msgId:                               \
    Msg_STOC_##name(msg);                   \
    return;
    // Expands to one case per catalogue entry, so a new entry needs its Msg_STOC_ handler defined,
    // and two entries with the same ID do not compile.
    LW_STOC_MESSAGES(LW_DISPATCH_STOC)
#undef LW_DISPATCH_STOC
    default:
      break;
  }
  char text[128];
  std::snprintf(text, sizeof text, "OnReceiveMessage but dwMsgID is wrong MsgID[%ld]", static_cast<long>(id));
  TipText(text);
  HideLoading();
}

// With "abc", a len of 10 gives 3 bytes and a len of 2 gives "ab"; null text or a len of 0 or less
// gives an empty string. The sign test comes first because a negative len would turn into a huge
// size_t.
std::string SocketMng::TextArg(const char* text, int len) {
  if (text == nullptr || len <= 0) return {};
  return {text, strnlen(text, static_cast<size_t>(len))};
}

int SocketMng::SendBody(const wire::BodyWriter& w) {
  if (!IsConnect()) return 0;
  const auto bytes = w.body();
  CBombMessage msg;
  if (!w.ok() || !msg.m_ByteData.Add(bytes.data(), static_cast<int>(bytes.size()))) {
    // Copies at most 4 bytes for the log line; a 2-byte body fills two of them and the rest stay
    // 0.
    uint32_t id = 0;
    std::memcpy(&id, bytes.data(), std::min<size_t>(bytes.size(), sizeof id));
    eng::Log("SocketMng: message %u does not fit a frame, not sent", id);
    return 0;
  }
  OnSendMessage(msg);
  return 1;
}

// Address and port must both match, so the same host on another port counts as another server. An
// index out of range gives false, which makes OpenSession end a running session.
bool SocketMng::IsLinkToSelServer() const {
  const ServerListDataLib& list = Services().LibData().m_ServerListDataLib;
  const int sel = Mng().m_nSelServer;
  if (sel < 0 || sel >= list.m_nServerCount || sel >= MAX_SERVER_LIST) return false;
  const SServerList& entry = list.m_ServerList[static_cast<size_t>(sel)];
  return m_strLinkIP == entry.m_szIP && m_nLinkPort == entry.m_nPort;
}

bool SocketMng::OpenSession() {
  // Ending the old session first lets ConnectServer dial anew and record the new address. This
  // goes straight to ReleaseEx, so no ConnectionLost is published.
  if (m_bBuild && !IsLinkToSelServer()) ReleaseEx();
  if (ConnectServer() != 1) return false;
  BuildEx();
  return true;
}

// Account and entry.

int SocketMng::Msg_CTOS_UserLogOn(int acountLen, int passLen, const char* acount, const char* pass) {
  if (!OpenSession()) return -1;
  return SendRequest<MSG_CTOS_UserLogOn>({TextArg(acount, acountLen), TextArg(pass, passLen)});
}

int SocketMng::Msg_CTOS_User_Register(int acountLen, int passLen, const char* acount, const char* pass) {
  if (!OpenSession()) return -1;
  return SendRequest<MSG_CTOS_User_Register>({TextArg(acount, acountLen), TextArg(pass, passLen)});
}

int SocketMng::Msg_CTOS_MacAddr_UserLogOn(int len, const char* deviceID) {
  if (!OpenSession()) return -1;
  return SendRequest<MSG_CTOS_MacAddr_UserLogOn>({TextArg(deviceID, len)});
}

int SocketMng::Msg_CTOS_Get_Pass(int len, const char* acount) {
  if (!OpenSession()) return -1;
  return SendRequest<MSG_CTOS_Get_Pass>({TextArg(acount, len)});
}

int SocketMng::Msg_CTOS_Login_JY(const char* first, const char* second) {
  // Shown before connecting; while it is up, LoseLink treats a lost link as an interrupted request
  // and does not stay quiet.
  Mng().onShowLoading();
  if (!OpenSession()) return -1;
  // No lengths are passed in, so each text is capped at kFrameMaxBody. Two texts that together
  // exceed a frame are refused in SendBody, which returns 0.
  return SendRequest<MSG_CTOS_Login_JY>(
      {TextArg(first, kFrameMaxBody), TextArg(second, kFrameMaxBody)});
}

int SocketMng::Msg_CTOS_Login_FB(int len, const char* text) {
  Mng().onShowLoading();
  if (!OpenSession()) return -1;
  return SendRequest<MSG_CTOS_Login_FB>({TextArg(text, len)});
}

int SocketMng::Msg_CTOS_Player_Create_Info(int pic, int sex, int nameLen, int wordsLen, const char* name,
                                           const char* lastWords) {
  // Does not open a session: without a link SendBody returns 0 and no tip appears.
  return SendRequest<MSG_CTOS_Player_Create_Info>(
      {pic, sex, TextArg(name, nameLen), TextArg(lastWords, wordsLen)});
}

int SocketMng::Msg_CTOS_Player_Info() { return SendRequest<MSG_CTOS_Player_Info>(); }
int SocketMng::Msg_CTOS_ADDGameConnect() { return SendRequest<MSG_CTOS_ADDGameConnect>(); }
int SocketMng::Msg_CTOS_GetPlayerList() { return SendRequest<MSG_CTOS_GetPlayerList>(); }
int SocketMng::Msg_CTOS_Quit() { return SendRequest<MSG_CTOS_Quit>(); }
int SocketMng::Msg_CTOS_Leave() { return SendRequest<MSG_CTOS_Leave>(); }

// Account and entry answers.

void SocketMng::Msg_STOC_AddGameConnect_Result(CBombMessage& msg) {
  if (ReadBody<MSG_STOC_AddGameConnect_Result>(msg).value != 1) Tip("tip_server_full");
}

void SocketMng::Msg_STOC_UserRegister_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_UserRegister_Result>(msg).value;
  if (Publish(events::AccountRegistered{result}) > 0) return;
  eng::LogVerbose("SocketMng::Msg_STOC_UserRegister_Result but g_MainApp.m_SceneMng.m_pRegAccountScene == NULL");
}

void SocketMng::Msg_STOC_UserLogOn_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_UserLogOn_Result>(msg).value;
  HideLoading();
  // m_bLogOn is set before publishing, so listeners already see the player as logged on. Result -4
  // also counts as logged on, but with a role still to be made. A value with no branch, such as
  // -5, only takes the loading layer down.
  if (result >= 1) {
    m_bLogOn = true;
    Publish(events::LoggedOn{});
  } else if (result == -4) {
    m_bLogOn = true;
    Publish(events::RoleNeeded{});
  } else if (result == -1) {
    Tip("tip_acount_no");
  } else if (result == -2) {
    Tip("tip_pass_error");
  } else if (result == -3) {
    Tip("tip_acount_enter");
  } else if (result == 0) {
    Tip("tip_server_error");
  }
}

void SocketMng::Msg_STOC_Player_Create(CBombMessage&) {
  HideLoading();
  m_bLogOn = true;
  Publish(events::RoleNeeded{});
}

void SocketMng::Msg_STOC_Player_Create_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Player_Create_Result>(msg).value;
  HideLoading();
  if (result >= 1) {
    Publish(events::RoleCreated{});
  } else if (result == -1) {
    Tip("tip_name_error");
  } else if (result == 0) {
    Tip("tip_server_error");
  }
}

void SocketMng::Msg_STOC_Player_List(CBombMessage& msg) {
  HideLoading();
  g_PlayerInfo.onRecPlayerList(msg);
}

void SocketMng::Msg_STOC_Player_Info(CBombMessage& msg) { g_PlayerInfo.onRecPlayerInfo(msg); }

void SocketMng::Msg_STOC_Player_AttackInfo(CBombMessage& msg) {
  // The model is updated first, so listeners to the event read the new values.
  g_PlayerInfo.onRecPlayerAttackInfo(msg);
  Publish(events::AttackInfoChanged{});
}

void SocketMng::Msg_STOC_Player_EnterGame(CBombMessage&) {
  Mng().onEnterGame();
  Publish(events::EnteredWorld{g_PlayerInfo.m_Attr.m_nState == 1});
}

void SocketMng::Msg_STOC_Get_Pass_Result(CBombMessage& msg) {
  const int result = ReadBody<MSG_STOC_Get_Pass_Result>(msg).value;
  HideLoading();
  if (result > 0) {
    Tip("tip_get_pass");
    // Set only for a positive result; 0 and negative results share one tip and leave it alone.
    Mng().SetPassTime();
  } else {
    Tip("tip_acount_no");
  }
}

void SocketMng::Msg_STOC_Login_JY_Error(CBombMessage& msg) {
  const int code = ReadBody<MSG_STOC_Login_JY_Error>(msg).value;
  HideLoading();
  TipWithCode("tip_login_jy_error", code);
}

// Player records parsed by the model.

void SocketMng::Msg_STOC_Weapon_LV(CBombMessage& msg) {
  g_PlayerInfo.onRecWeaponLV(msg);
  Publish(events::WeaponLevelChanged{});
}
void SocketMng::Msg_STOC_Scene_Player_Nub(CBombMessage& msg) { g_PlayerInfo.onRecScenePlayerNub(msg); }
void SocketMng::Msg_STOC_Server_GG(CBombMessage& msg) { g_PlayerInfo.onRecServerGG(msg); }

void SocketMng::Msg_STOC_Player_Dead_Time(CBombMessage& msg) {
  g_PlayerInfo.onRecDeadTime(msg);
  // The record is stored whatever its type, but only type 3 announces the role's death.
  if (g_PlayerInfo.m_Attr.m_DeadTime.m_nType == 3) Publish(events::RoleDied{});
}
