#include "model/PlayerInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/LibMngData.h"
#include "engine/Services.h"
#include "model/ServerText.h"
#include "net/CBombMessage.h"
#include "services/AppServices.h"

PlayerInfo g_PlayerInfo;

namespace {

const char* Text(const char* key) { return Services().GetText(key); }

const char* ItemName(int id) {
  const char* n = Services().LibData().m_ItemDataLib.GetItemName(id);
  return n ? n : "";
}

const char* MonsterName(int id) {
  const char* n = Services().LibData().m_MonsterDataLib.GetMonName(id);
  return n ? n : "";
}

void Skip(CByteData& d, int ints) {
  for (int i = 0; i < ints; ++i) d.GetInt();
}

}  // namespace

PlayerInfo::PlayerInfo() {
  srand48(time(nullptr));
  Clear();
}

void PlayerInfo::Clear() {
  m_nMoveMapID = 0;
  ClearDropItem();
  for (auto& c : m_ChatText) c.Clear();
  m_SentChat.clear();
  m_nDoctorTime = 0;
  m_nDelBagIndex = -1;
  m_nDelItemID = -1;
  m_nDelEquipID = -1;
  m_bServerGGShown = 0;
}

void PlayerInfo::ClearDropItem() {
  for (auto& d : m_DropItem) d.Clear();
}

void PlayerInfo::Build() {
  Clear();
  m_Rank.Clear();
  m_BagInfo.Clear();
}

void PlayerInfo::SetDeadForever() {
  Clear();
  m_BagInfo.Clear();
}

void PlayerInfo::SetAcountDBID(uint32_t id) {
  if (id != UINT32_MAX) m_Attr.m_nAcountDBID = id;
}

void PlayerInfo::SetAcount(const char* name) { CopyServerText(m_Attr.m_szAcount, name); }

int PlayerInfo::GetAcountLen() const {
  return static_cast<int>(strnlen(m_Attr.m_szAcount, sizeof m_Attr.m_szAcount));
}

void PlayerInfo::onRecPlayerList(CBombMessage&) {}

void PlayerInfo::onRecPlayerInfo(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  SDBCommunityAttr& a = m_Attr;
  a.m_nRoleID = d.GetDWORD();
  ReadServerText(d, a.m_szRoleName, 32);
  d.GetInt();
  a.m_nGold = d.GetDWORD();
  a.m_nKillNub = d.GetDWORD();
  a.m_nLifeTime = d.GetDWORD();
  a.m_nLV = d.GetInt();
  Skip(d, 5);
  a.m_nPic = d.GetInt();
  a.m_nSex = d.GetInt();
  ReadServerText(d, a.m_szLastWords, 64);
  a.m_nMapID = d.GetInt();
  a.m_nTiLi = d.GetInt();
  a.m_nTiLiMax = d.GetInt();
  a.m_nExp = d.GetDWORD();
  a.m_nHP = d.GetInt();
  Skip(d, 8);
  for (auto& w : a.m_WeaponProficiency) {
    w.m_nLV = d.GetInt();
    w.m_nExp = d.GetDWORD();
  }
  a.m_nKillRank = d.GetInt();
  a.m_nLifeRank = d.GetInt();
  a.m_nState = d.GetInt();
  a.m_nBufferTime = d.GetInt();
  a.m_nBufferID = d.GetInt();
  a.m_nReviveCount = d.GetInt();
  d.GetInt();
  a.m_nGetGoldOneDay = d.GetInt();
  a.m_nHelpStep = d.GetInt();
  a.m_nWXGold = d.GetInt();
  Skip(d, 2);
  a.m_DeadTime.m_nType = d.GetInt();
  a.m_DeadTime.m_Date.m_nDate = static_cast<int32_t>(d.GetDWORD());
  a.m_DeadTime.m_Date.m_nTime = static_cast<int32_t>(d.GetDWORD());
  ReadServerText(d, a.m_DeadTime.m_szName, 32);
  a.m_nBagAddNub = std::clamp(d.GetInt(), 0, kMaxBagAddNub);
}

void PlayerInfo::onRecPlayerAttackInfo(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  SAttackInfo& i = m_Attr.m_AttackInfo;
  i.m_nMaxHP = d.GetInt();
  i.m_nAttack = d.GetInt();
  i.m_nFanYu = d.GetInt();
  i.m_nHit = d.GetInt();
  i.m_nMiss = d.GetInt();
  i.m_nAttackBack = d.GetInt();
  i.m_nAttackAdd = d.GetInt();
  i.m_nAttackDel = d.GetInt();
}

void PlayerInfo::onRecWeaponLV(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  const int kind = d.GetInt();
  const int level = d.GetInt();
  const uint32_t exp = d.GetDWORD();
  if (kind >= 0 && kind < MAX_WEAPON_KIND) m_Attr.m_WeaponProficiency[static_cast<size_t>(kind)] = {level, exp};
}

void PlayerInfo::onRecScenePlayerNub(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  const int n = d.GetInt();
  for (int i = 0; i < n && i < MAX_SCENE_NUB; ++i) {
    const int count = d.GetInt();
    const int64_t shown = static_cast<int64_t>(count) + lrand48() % 130;
    m_nScenePlayerNub[static_cast<size_t>(i)] = static_cast<int32_t>(std::min<int64_t>(shown, INT32_MAX));
  }
}

void PlayerInfo::onRecDeadTime(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  SAttackDeadTime& t = m_Attr.m_DeadTime;
  t.Clear();
  t.m_nType = d.GetInt();
  t.m_Date.m_nDate = static_cast<int32_t>(d.GetDWORD());
  t.m_Date.m_nTime = static_cast<int32_t>(d.GetDWORD());
  const int len = d.GetInt();
  ReadServerText(d, t.m_szName, len);
  m_Attr.m_nState = 1;
}

void PlayerInfo::onRecServerGG(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  const int page = d.GetInt();
  const int line = d.GetInt();
  const int len = d.GetInt();
  if (page >= 0 && page < MAX_GG_PAGE && line >= 0 && line < MAX_GG_LINE) {
    ReadServerText(d, m_ServerGG[static_cast<size_t>(page)][static_cast<size_t>(line)].m_szText, len);
  } else if (len > 0) {
    d.GetStr(nullptr, len, true, 0);  // consumed and dropped
  }
}

bool PlayerInfo::onRecGetGoldOneDay(int result, uint32_t gold) {
  if (result <= 0) return false;
  if (m_Attr.m_nGetGoldOneDay > INT32_MIN) --m_Attr.m_nGetGoldOneDay;
  m_Attr.m_nGold = gold;
  return true;
}

void PlayerInfo::onRecTouchItem(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  STouchItemData& t = m_TouchItem;
  t.Clear();
  t.m_nMove = d.GetInt();
  t.m_nItemID = d.GetInt();
  t.m_nCount = d.GetInt();
  t.m_nUnused1 = d.GetInt();
  t.m_nColor = d.GetInt();
  t.m_nUnused2 = d.GetInt();
  t.m_nValue = d.GetInt();
}

void PlayerInfo::onRecTouchMonster(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  STouchMonster& t = m_TouchMonster;
  t.Clear();
  // A new encounter: nothing of the last fight's exchange or spoils carries over.
  m_TouchAttack.Clear();
  ClearDropItem();
  t.m_nMove = d.GetInt();
  t.m_nPlayer = d.GetInt();
  t.m_nAmbush = d.GetInt();
  t.m_nPic = d.GetInt();
  ReadServerText(d, t.m_szName, 32);
  ReadServerText(d, t.m_szWeapon, 32);
  t.m_nWeaponColor = d.GetInt();
  t.m_nHP = d.GetInt();
  t.m_nMaxHP = d.GetInt();
  t.m_nLV = d.GetInt();
}

void PlayerInfo::onRecTouchAttack(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  STouchAttack& t = m_TouchAttack;
  t.Clear();
  t.m_nUnused = d.GetInt();
  t.m_nDamage = d.GetInt();
  t.m_nDead = d.GetInt();
  t.m_nBack = d.GetInt();
  t.m_nBackSuc = d.GetInt();
  t.m_nBackDamage = d.GetInt();
  t.m_nBackDead = d.GetInt();
  t.m_nExp = d.GetInt();
}

void PlayerInfo::onRecTouchTrap(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  STouchTrap& t = m_TouchTrap;
  t.Clear();
  t.m_nMove = d.GetInt();
  t.m_nItemID = d.GetInt();
  ReadServerText(d, t.m_szName, 32);
  t.m_nDamage = d.GetInt();
}

void PlayerInfo::onRecDropItem(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  ClearDropItem();
  const int n = d.GetInt();
  // Read every entry announced while a field is left; keep the first five.
  for (int k = 0; k < n && d.GetSize() - d.GetPos() >= 4; ++k) {
    SDropItem e;
    e.m_nItemID = d.GetInt();
    e.m_nCount = d.GetInt();
    e.m_nColor = d.GetInt();
    e.m_nDurability = d.GetInt();
    e.m_nUnused1 = d.GetInt();
    e.m_nUnused2 = d.GetInt();
    for (auto& p : e.m_AddProperty) {
      p.m_nType = d.GetInt();
      p.m_nValue = d.GetInt();
    }
    if (k < MAX_DROP_ITEM) m_DropItem[static_cast<size_t>(k)] = e;
  }
}

void PlayerInfo::onRecChat(CBombMessage& msg) {
  CByteData& d = msg.m_ByteData;
  const int type = d.GetInt();
  const int kind = d.GetInt();
  const int first = d.GetInt();
  const int second = d.GetInt();
  char name[32] = {};
  char text[64] = {};
  if (kind == 1 || kind == 2 || kind == 3 || (kind == 4 && second < 1)) ReadServerText(d, name, 32);
  if (kind == 1 || kind == 2) ReadServerText(d, text, 64);

  char line[128] = {};
  switch (kind) {
    case 8:
      FormatLine(line, "%s %d!", Text("chat_level_up"), m_Attr.m_nLV);
      break;
    case 7:
      if (second > 1)
        FormatLine(line, "%s [%s][%d]", Text("chat_item_add"), ItemName(first), second);
      else
        FormatLine(line, "%s [%s]", Text("chat_item_add"), ItemName(first));
      break;
    case 6:
      FormatLine(line, "%s", Text("chat_revive"));
      break;
    case 5:
      FormatLine(line, "%s", Text("chat_dead"));
      break;
    case 4: {
      // A monster (second value > 0) by its id, a player by the name sent.
      const char* who = second > 0 ? MonsterName(second) : name;
      if (first != 0)
        FormatLine(line, "[%s]%s", who, Text("chat_attack_back"));
      else if (second > 0)
        FormatLine(line, "%s[%s]%s!", Text("chat_attack_1"), who, Text("chat_attack_2"));
      else
        FormatLine(line, "%s[%s]%s", Text("chat_attack_1"), who, Text("chat_attack_2"));
      break;
    }
    case 3:
      FormatLine(line, "[%s]%s[%s]!", name, Text("chat_item_syn"), ItemName(first));
      break;
    case 2:
      FormatLine(line, "[%s][%s]%s,%s[%s]", Text("chat_xitong"), name, Text("text_state_sw"),
                    Text("chat_say"), text);
      break;
    case 1:
      FormatLine(line, "[%s]:[%s]", name, text);
      if (eng::Services::settings().getInt(kSpeakChatSetting, 1) == 1) eng::Services::speech().say(line);
      break;
    default:
      break;
  }
  AddChat(type, kind, line);
}

int PlayerInfo::AddChat(int type, int kind, const char* text) {
  int index = -1;
  for (size_t i = 0; i < m_ChatText.size(); ++i) {
    if (m_ChatText[i].m_nType < 0) {
      index = static_cast<int>(i);
      break;
    }
  }
  SChatText* line;
  if (index >= 0) {
    line = &m_ChatText[static_cast<size_t>(index)];
  } else {
    for (size_t i = 0; i + 1 < m_ChatText.size(); ++i) m_ChatText[i] = m_ChatText[i + 1];
    line = &m_ChatText.back();
    line->Clear();
  }
  line->m_nType = type;
  line->m_nKind = kind;
  CopyServerText(line->m_szText, text);
  NotifyChat(index);
  return index;
}

void PlayerInfo::NotifyChat(int index) {
  if (s_pChatListener) s_pChatListener(index);
}

void PlayerInfo::AddOwnChat(const char* text) {
  const int index = AddChat(1, 1, text);
  if (m_SentChat.size() == MAX_CHAT_TEXT) m_SentChat.pop_front();
  m_SentChat.emplace_back(index >= 0 ? m_ChatText[static_cast<size_t>(index)].m_szText : m_ChatText.back().m_szText);
}

void PlayerInfo::TakeBackOwnChat() {
  if (m_SentChat.empty()) return;
  const std::string refused = std::move(m_SentChat.back());
  m_SentChat.pop_back();
  for (size_t i = m_ChatText.size(); i-- > 0;) {
    const SChatText& line = m_ChatText[i];
    if (line.m_nType != 1 || line.m_nKind != 1 || refused != line.m_szText) continue;
    for (size_t k = i; k + 1 < m_ChatText.size(); ++k) m_ChatText[k] = m_ChatText[k + 1];
    m_ChatText.back().Clear();
    NotifyChat(-1);
    return;
  }
}

void PlayerInfo::SetBuffer(int id, int seconds) {
  m_Attr.m_nBufferID = id;
  m_Attr.m_nBufferTime = seconds;
}

int PlayerInfo::ScenePlayerNubAt(int mapID) const {
  return mapID >= 0 && mapID < MAX_SCENE_NUB ? m_nScenePlayerNub[static_cast<size_t>(mapID)] : 0;
}

int64_t PlayerInfo::GetReviveCost() const { return 10 * (std::max<int64_t>(m_Attr.m_nReviveCount, 0) + 1); }

void PlayerInfo::SetRevive() {
  m_Attr.m_nState = 0;
  const int64_t gold = static_cast<int64_t>(m_Attr.m_nGold) - GetReviveCost();
  m_Attr.m_nGold = static_cast<uint32_t>(std::max<int64_t>(gold, 0));
  m_Attr.m_nHP = m_Attr.m_AttackInfo.m_nMaxHP;
  if (m_Attr.m_nReviveCount < INT32_MAX) ++m_Attr.m_nReviveCount;
}

bool PlayerInfo::TickDoctorTime() {
  if (m_nDoctorTime < 0) return false;
  --m_nDoctorTime;
  return true;
}

bool PlayerInfo::TickBufferTime() {
  if (m_Attr.m_nBufferTime <= 0) return false;
  --m_Attr.m_nBufferTime;
  return true;
}
