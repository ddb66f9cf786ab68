#pragma once
// The game's session with the server: connects on the first account request,
// pumps received messages onto the main thread, and offers one sender per
// client-to-server message (Msg_CTOS_<name>, IDs in net/MsgCatalogue.h).
// The world, item and shop senders live in GameTrans.cpp.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/MsgCatalogue.h"
#include "net/MsgCodec.h"
#include "net/NetClient.h"

class SocketMng : public NetClient {
 public:
  SocketMng();
  ~SocketMng() override;

  // The pump's dispatch: by message ID, the read position at the payload.
  // An ID outside the catalogue shows the wrong-ID tip.
  virtual void OnReceiveMessage(CBombMessage& msg, unsigned long id);

  // Connects to the chosen server-list entry (the scene manager's
  // m_nSelServer): 1, or -1 after the "tip_server_no" tip.
  int ConnectServer();
  // Threads and pump; 0 when already built, else 1.
  int BuildEx();
  // The pump on the director's scheduler, every frame.
  void AddRunTick();
  // Stops the threads, closes the socket, unschedules the pump.
  void ReleaseEx();
  void Clear();
  int IsConnectEx() { return IsConnect() ? 1 : -1; }
  bool IsBuild() const { return m_bBuild; }
  bool IsRunTick() const { return m_bRunTick; }

  // The pump: hands every message received since the last call to its
  // handler, in order, then notices a lost connection (LoseLink). What
  // arrived before the loss is handled first. While a scene change waits
  // for the next frame, it waits too.
  void TickEx(float dt);

  // A request behind the loading layer went unanswered past its deadline:
  // the session ends as on a loss, with the landing screen's notice.
  void OnRequestTimeout();
  // Seconds a request may wait behind the loading layer: the user setting
  // "RequestTimeout", kDefaultRequestTimeout when absent or not positive.
  static float GetRequestTimeout();
  static constexpr int kDefaultRequestTimeout = 20;

  // True from a login answer that lets the player in (a role, or none yet)
  // until the session ends.
  bool IsLogOn() const { return m_bLogOn; }

  // One handler per server-to-client message: Msg_STOC_<name>(msg).
#define LW_DECLARE_STOC_HANDLER(id, name, body) void Msg_STOC_##name(CBombMessage& msg);
  LW_STOC_MESSAGES(LW_DECLARE_STOC_HANDLER)
#undef LW_DECLARE_STOC_HANDLER

  // Senders. Each returns 1 when the request was queued, 0 when it was not
  // sent (no connection, or it cannot fit one frame); the account senders
  // (A) connect first and return -1 when the server cannot be reached.
  // Texts are sent as at most `len` bytes and never past their terminator,
  // with the length field matching the bytes sent.

  // Account and entry.
  int Msg_CTOS_UserLogOn(int acountLen, int passLen, const char* acount, const char* pass);      // (A)
  int Msg_CTOS_User_Register(int acountLen, int passLen, const char* acount, const char* pass);  // (A)
  int Msg_CTOS_MacAddr_UserLogOn(int len, const char* deviceID);                                // (A)
  int Msg_CTOS_Get_Pass(int len, const char* acount);                                           // (A)
  int Msg_CTOS_Login_JY(const char* first, const char* second);                                 // (A)
  int Msg_CTOS_Login_FB(int len, const char* text);                                             // (A)
  int Msg_CTOS_Player_Create_Info(int pic, int sex, int nameLen, int wordsLen, const char* name,
                                  const char* lastWords);
  int Msg_CTOS_Player_Info();
  int Msg_CTOS_ADDGameConnect();
  int Msg_CTOS_GetPlayerList();
  int Msg_CTOS_Quit();
  int Msg_CTOS_Leave();

  // World, encounter and combat.
  int Msg_CTOS_Move(int mapID);
  int Msg_CTOS_Map_Search();
  int Msg_CTOS_Touch_Item_Pick();
  int Msg_CTOS_Touch_Attack();
  int Msg_CTOS_Cancel_Attack();
  int Msg_CTOS_Drop_Item_Pick(int index);
  int Msg_CTOS_Doctor();
  int Msg_CTOS_State(int state);
  int Msg_CTOS_Revive();
  int Msg_CTOS_Player_Dead_Forever();
  int Msg_CTOS_Attack_List(int state);
  int Msg_CTOS_Scene_Player_Nub();

  // Items, shop and social.
  int Msg_CTOS_Item_Del(int bagIndex, int itemID, int count);
  int Msg_CTOS_Item_User(int bagIndex);
  int Msg_CTOS_Equip_Culture(int bagIndex);
  int Msg_CTOS_Equip_Syn(int itemID, int tier);
  int Msg_CTOS_Chat(int len, const char* text);
  int Msg_CTOS_Rank(int list, int held);
  int Msg_CTOS_Buy_Shop(int shopID);
  int Msg_CTOS_Buy_Gold(int len, const char* key);
  int Msg_CTOS_Get_Gold_OneDay();
  int Msg_CTOS_Bag_AddNub();
  int Msg_CTOS_Libao(int len, const char* code);
  int Msg_CTOS_Promote_Bind(int len, const char* code);
  int Msg_CTOS_WX_Send(int kind);
  int Msg_CTOS_Help_Item_Use();
  int Msg_CTOS_Help_Equip_Use();
  int Msg_CTOS_Player_Bag();
  int Msg_CTOS_IAP_GoldID(const char* text);
  int Msg_CTOS_IAP(int len, const char* text, int extra);

 private:
  // At most `len` bytes of `text`, stopping at its terminator.
  static std::string TextArg(const char* text, int len);
  // Every sender: the request's body laid out as the catalogue describes it.
  template <uint32_t Id>
  int SendRequest(const body::BodyOfT<Id>& b = {}) {
    return SendBody(body::Encode<Id>(b));
  }
  int SendBody(const wire::BodyWriter& w);
  // ConnectServer then BuildEx; false when the server cannot be reached. A
  // session open to another server than the chosen one is ended first.
  bool OpenSession();
  // Whether the open connection goes to the chosen server-list entry.
  bool IsLinkToSelServer() const;
  // Hands every taken message to its handler, oldest first.
  void DispatchAll();
  // The connection is gone. Before the player has logged in and with no
  // request pending, the session only ends: the player stays where they are
  // and the next account request connects again. Otherwise (or with
  // `notice`) back to the landing screen, which shows its lost-connection tip.
  void LoseLink(bool notice);

  bool m_bBuild = false;
  bool m_bRunTick = false;
  bool m_bLogOn = false;
  std::string m_strLinkIP;  // where the open connection was dialled
  int m_nLinkPort = 0;
};
