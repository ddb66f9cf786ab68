#pragma once
// The client's whole model of the signed-in player, written by the server's
// messages and read by every game screen. Main thread only.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "model/PlayerBagInfo.h"
#include "model/PlayerRank.h"
#include "model/SChatText.h"
#include "model/SDBCommunityAttr.h"
#include "model/TouchData.h"

class CBombMessage;

enum { MAX_DROP_ITEM = 5, MAX_CHAT_TEXT = 30, MAX_SCENE_NUB = 20, MAX_GG_PAGE = 10, MAX_GG_LINE = 10 };

// One line of a server announcement.
struct SServerGG {
  char m_szText[256];
  SServerGG() { Clear(); }
  void Clear() { std::memset(m_szText, 0, sizeof m_szText); }
};

class PlayerInfo {
 public:
  PlayerInfo();
  void Clear();
  void ClearDropItem();
  // Back to a fresh player: on a lost session and on logging out.
  void Build();
  void SetDeadForever();

  void SetAcountDBID(uint32_t id);
  uint32_t GetAcountDBID() const { return m_Attr.m_nAcountDBID; }
  void SetAcount(const char* name);
  const char* GetAcount() const { return m_Attr.m_szAcount; }
  int GetAcountLen() const;

  void onRecPlayerList(CBombMessage& msg);
  void onRecPlayerInfo(CBombMessage& msg);
  void onRecPlayerAttackInfo(CBombMessage& msg);
  void onRecWeaponLV(CBombMessage& msg);
  void onRecScenePlayerNub(CBombMessage& msg);
  void onRecDeadTime(CBombMessage& msg);
  void onRecServerGG(CBombMessage& msg);
  // Returns true when the free gold was granted (the shop redraws then).
  bool onRecGetGoldOneDay(int result, uint32_t gold);

  void onRecTouchItem(CBombMessage& msg);
  void onRecTouchMonster(CBombMessage& msg);
  void onRecTouchAttack(CBombMessage& msg);
  void onRecTouchTrap(CBombMessage& msg);
  void onRecDropItem(CBombMessage& msg);

  // Formats a chat message by its kind and appends it to the log.
  void onRecChat(CBombMessage& msg);
  // Appends a log line, dropping the oldest when the log is full; returns the
  // new line's index, or -1 when the whole log moved.
  int AddChat(int type, int kind, const char* text);
  // The player's own line, logged as it is sent and remembered until the
  // server could refuse it.
  void AddOwnChat(const char* text);
  // The server refused the newest own line: it leaves the log.
  void TakeBackOwnChat();
  // Told of every change to the log: the new line's index, or -1 when the
  // lines moved. The session sets it and publishes the change; the model
  // knows no screen.
  static void SetChatListener(void (*listener)(int index)) { s_pChatListener = listener; }
  // Other players' chat lines are said when speech is on, unless this
  // setting is 0.
  static constexpr const char* kSpeakChatSetting = "speak_chat";

  void SetBuffer(int id, int seconds);
  // Revived: state 0, full hit points, one more revival, and the client's
  // own charge of GetReviveCost() taken off the gold (never below 0; the
  // server's true gold follows).
  void SetRevive();
  // The gold the client itself asks for a revival: 10 x (count + 1), a
  // negative count taken as 0.
  int64_t GetReviveCost() const;
  // The player count of an area; 0 for an id outside the table.
  int ScenePlayerNubAt(int mapID) const;

  // One second of the game tick; each returns true when its countdown moved,
  // so the caller can refresh the screen that shows it.
  bool TickDoctorTime();
  bool TickBufferTime();

  SDBCommunityAttr m_Attr;
  PlayerBagInfo m_BagInfo;
  PlayerRank m_Rank;
  int32_t m_nMoveMapID = 0;
  STouchItemData m_TouchItem;
  STouchMonster m_TouchMonster;
  STouchAttack m_TouchAttack;
  STouchTrap m_TouchTrap;
  std::array<SDropItem, MAX_DROP_ITEM> m_DropItem;
  std::array<SChatText, MAX_CHAT_TEXT> m_ChatText;
  // Own lines as sent, newest last (at most MAX_CHAT_TEXT).
  std::deque<std::string> m_SentChat;
  int32_t m_nDoctorTime = 0;
  std::array<int32_t, MAX_SCENE_NUB> m_nScenePlayerNub{};
  int32_t m_nDelBagIndex = -1;
  // What the drop confirmation was asked about: the slot's item and record.
  int32_t m_nDelItemID = -1;
  int32_t m_nDelEquipID = -1;
  std::array<std::array<SServerGG, MAX_GG_LINE>, MAX_GG_PAGE> m_ServerGG;
  int32_t m_bServerGGShown = 0;

 private:
  // Tells the chat listener: the new line's index, or -1.
  void NotifyChat(int index);
  static inline void (*s_pChatListener)(int index) = nullptr;
};

extern PlayerInfo g_PlayerInfo;
