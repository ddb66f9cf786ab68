// The world, encounter, item, shop and social senders of SocketMng.
#include "net/MsgCatalogue.h"
#include "net/SocketMng.h"

// World, encounter and combat.

int SocketMng::Msg_CTOS_Move(int mapID) { return SendMsg(MSG_CTOS_Move, {mapID}); }
// Where a message has no arguments the list is empty and the ID alone carries the request. The
// result of SendMsg is returned unchanged, here as in the other senders.
int SocketMng::Msg_CTOS_Map_Search() { return SendMsg(MSG_CTOS_Map_Search, {}); }
int SocketMng::Msg_CTOS_Touch_Item_Pick() { return SendMsg(MSG_CTOS_Touch_Item_Pick, {}); }
int SocketMng::Msg_CTOS_Touch_Attack() { return SendMsg(MSG_CTOS_Touch_Attack, {}); }
int SocketMng::Msg_CTOS_Cancel_Attack() { return SendMsg(MSG_CTOS_Cancel_Attack, {}); }
// The index is passed on unchanged, so the caller has to choose a valid one.
int SocketMng::Msg_CTOS_Drop_Item_Pick(int index) { return SendMsg(MSG_CTOS_Drop_Item_Pick, {index}); }
int SocketMng::Msg_CTOS_Doctor() { return SendMsg(MSG_CTOS_Doctor, {}); }
int SocketMng::Msg_CTOS_State(int state) { return SendMsg(MSG_CTOS_State, {state}); }
int SocketMng::Msg_CTOS_Revive() { return SendMsg(MSG_CTOS_Revive, {}); }
int SocketMng::Msg_CTOS_Player_Dead_Forever() { return SendMsg(MSG_CTOS_Player_Dead_Forever, {}); }
// The prefix matters: MSG_CTOS_Attack_List is 920173, while the server's message of the same name
// is 920174.
int SocketMng::Msg_CTOS_Attack_List(int state) { return SendMsg(MSG_CTOS_Attack_List, {state}); }
int SocketMng::Msg_CTOS_Scene_Player_Nub() { return SendMsg(MSG_CTOS_Scene_Player_Nub, {}); }

// Items, shop and social.

int SocketMng::Msg_CTOS_Item_Del(int bagIndex, int itemID, int count) {
  // All three values are ints, so swapping two of them would still compile; keep the order slot,
  // item, count.
  return SendMsg(MSG_CTOS_Item_Del, {bagIndex, itemID, count});
}
// Only the slot is named here, unlike Msg_CTOS_Item_Del, which also gives the item ID and count.
int SocketMng::Msg_CTOS_Item_User(int bagIndex) { return SendMsg(MSG_CTOS_Item_User, {bagIndex}); }
int SocketMng::Msg_CTOS_Equip_Culture(int bagIndex) { return SendMsg(MSG_CTOS_Equip_Culture, {bagIndex}); }
int SocketMng::Msg_CTOS_Equip_Syn(int itemID, int tier) { return SendMsg(MSG_CTOS_Equip_Syn, {itemID, tier}); }

int SocketMng::Msg_CTOS_Chat(int len, const char* text) {
  const auto t = TextArg(text, len);
  // The length comes from t and not from len, so that the number always matches the text passed
  // with it. If len is 20 and t holds 12 bytes, 12 is sent.
  return SendMsg(MSG_CTOS_Chat, {static_cast<int>(t.size())}, {t});
}

int SocketMng::Msg_CTOS_Rank(int list, int held) { return SendMsg(MSG_CTOS_Rank, {list, held}); }
int SocketMng::Msg_CTOS_Buy_Shop(int shopID) { return SendMsg(MSG_CTOS_Buy_Shop, {shopID}); }

int SocketMng::Msg_CTOS_Buy_Gold(int len, const char* key) {
  const auto k = TextArg(key, len);
  // As in Msg_CTOS_Chat, the size of the prepared text goes out, not the caller's len.
  return SendMsg(MSG_CTOS_Buy_Gold, {static_cast<int>(k.size())}, {k});
}

int SocketMng::Msg_CTOS_Get_Gold_OneDay() { return SendMsg(MSG_CTOS_Get_Gold_OneDay, {}); }
int SocketMng::Msg_CTOS_Bag_AddNub() { return SendMsg(MSG_CTOS_Bag_AddNub, {}); }

int SocketMng::Msg_CTOS_Libao(int len, const char* code) {
  const auto c = TextArg(code, len);
  return SendMsg(MSG_CTOS_Libao, {static_cast<int>(c.size())}, {c});
}

int SocketMng::Msg_CTOS_Promote_Bind(int len, const char* code) {
  const auto c = TextArg(code, len);
  // Takes the same arguments as Msg_CTOS_Libao, so only the message ID separates the two requests.
  return SendMsg(MSG_CTOS_Promote_Bind, {static_cast<int>(c.size())}, {c});
}

int SocketMng::Msg_CTOS_WX_Send(int kind) { return SendMsg(MSG_CTOS_WX_Send, {kind}); }
int SocketMng::Msg_CTOS_Help_Item_Use() { return SendMsg(MSG_CTOS_Help_Item_Use, {}); }
int SocketMng::Msg_CTOS_Help_Equip_Use() { return SendMsg(MSG_CTOS_Help_Equip_Use, {}); }
int SocketMng::Msg_CTOS_Player_Bag() { return SendMsg(MSG_CTOS_Player_Bag, {}); }

int SocketMng::Msg_CTOS_IAP_GoldID(const char* text) {
  // The caller gives no length, so the largest frame body, 968 bytes, is passed as the limit.
  const auto t = TextArg(text, kFrameMaxBody);
  return SendMsg(MSG_CTOS_IAP_GoldID, {static_cast<int>(t.size())}, {t});
}

int SocketMng::Msg_CTOS_IAP(int len, const char* text, int extra) {
  const auto t = TextArg(text, len);
  // The numbers and the text travel in separate lists, so extra directly follows the length here,
  // although it comes after the text in the parameters.
  return SendMsg(MSG_CTOS_IAP, {static_cast<int>(t.size()), extra}, {t});
}
